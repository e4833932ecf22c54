/*
 * Checks the planet as a whole: how root patches are laid out on the cube faces and split into
 * children, how the per-level arrays are resized, and how terrain loading, modifier grids, events
 * and the overlay behave. Nearly all tests use a fixture at edit time, where generation applies
 * the meshes before it returns, so results can be read straight away. Patches are reached by their
 * index in the planet's list, which is their creation order. A log capture has to exist before the
 * call whose lines it checks. The last test builds its own engine, because the resources root is
 * an engine option.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/support/PlanetFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ImmediateGui.h"
#include "noise/TerrainResources.h"

using namespace planet;
using namespace planet::test;
using engine::Vec3;
using S = SurfacePosition;

namespace {

TEST(Planet, RootPatchesOfTwoSubdivisionsAreNamedInFaceOrder) {
    PlanetFixture f(false);
    f.planet->subdivisions = 2;
    int iterations = 0;
    // Stays true only if the list has grown by exactly one patch at each callback.
    bool existedAtEachCall = true;
    f.planet->Generate(
        [&] {
            // Counted before the comparison, so the first call expects one patch in the list and
            // the last expects 24.
            ++iterations;
            existedAtEachCall = existedAtEachCall && f.planet->surfaces.size() == static_cast<std::size_t>(iterations);
        },
        false);
    // Six faces with 2 x 2 patches each.
    ASSERT_EQ(f.planet->surfaces.size(), 24u);
    EXPECT_EQ(iterations, 24);
    EXPECT_TRUE(existedAtEachCall);
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        Surface& s = f.Root(i);
        EXPECT_EQ(s.object().name(), "Surface" + std::to_string(i));
        EXPECT_EQ(s.object().parent(), &f.planet->object());
        // The face changes fastest, then subX, then subY. Patch 15 has face 15 % 6 = 3, and 15 / 6
        // = 2 gives subX 2 % 2 = 0 and subY 2 / 2 = 1.
        EXPECT_EQ(static_cast<int>(s.surfacePosition), i % 6);
        EXPECT_EQ(s.subX, (i / 6) % 2);
        EXPECT_EQ(s.subY, (i / 6) / 2);
        EXPECT_EQ(s.lodLevel, 0);
    }
    EXPECT_EQ(f.Root(6).surfacePosition, S::TOP);
    EXPECT_EQ(f.Root(6).subX, 1);
    EXPECT_EQ(f.generated, 24);  // edit time: every mesh applied at once
}

TEST(Planet, CubeCornersOfOneSubdivisionFollowTheFaceTable) {
    PlanetFixture f(false);
    f.planet->SetUseLod(true);  // probe points are only set with level of detail on
    f.Generate();
    ASSERT_EQ(f.planet->surfaces.size(), 6u);
    struct Case {
        S face;
        Vec3 start, end, topRight, bottomLeft;
    };
    // Corners on the cube from -1 to 1. Start and end are diagonally opposite, and one coordinate
    // is the same in all four corners of a face: y = 1 for TOP, z = 1 for FRONT.
    const Case cases[] = {
        {S::TOP, {-1, 1, -1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, 1}},
        {S::FRONT, {-1, 1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, -1, 1}},
        {S::BOTTOM, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, -1}},
        {S::BACK, {1, 1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, -1, -1}},
        {S::LEFT, {-1, 1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, -1, -1}},
        {S::RIGHT, {1, 1, 1}, {1, -1, -1}, {1, 1, -1}, {1, -1, 1}},
    };
    const float r = f.planet->radius;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        Surface& s = f.Root(i);
        EXPECT_EQ(s.surfacePosition, c.face);
        // The start and end corners stay on the flat cube, while the three probe points below are
        // projected onto the sphere and scaled by the radius.
        EXPECT_EQ(s.topleft, c.start);
        EXPECT_EQ(s.bottomright, c.end);
        EXPECT_EQ(s.topRightCorner, Surface::SperifyPoint(c.topRight) * r);
        EXPECT_EQ(s.bottomLeftCorner, Surface::SperifyPoint(c.bottomLeft) * r);
        // The midpoint is averaged on the cube before projection. For TOP it is (0, 1, 0), which
        // lands at the height of the radius.
        EXPECT_EQ(s.middlePoint, Surface::SperifyPoint((c.start + c.end) / 2.0f) * r);
    }
}

TEST(Planet, ModifierAndTextureFramesOfRootsAndChildren) {
    PlanetFixture f(false);
    f.planet->subdivisions = 2;
    f.planet->modifierResolution = 128;
    f.Generate();
    Surface& root = f.Root(6);  // TOP at (1, 0)
    // A grid of 128 cells shared by two patches per side leaves 64 each, so the patch at subX 1
    // starts at cell 64 and the one at subY 0 starts at 0.
    EXPECT_EQ(root.modifierResolution, 64.0f);
    EXPECT_EQ(root.modifierStartX, 64.0f);
    EXPECT_EQ(root.modifierStartY, 0.0f);
    EXPECT_EQ(root.modifierMultiplier, 64.0f / 8.0f);
    // The texture frame follows the same split in units of the whole face: 1 / 2 wide, starting at
    // 1 * 0.5.
    EXPECT_EQ(root.uvResolution, 0.5f);
    EXPECT_EQ(root.uvStartX, 0.5f);
    root.CreateSubsurfaces();
    ASSERT_EQ(root.subSurfaces.size(), 4u);
    // Each child covers half of its parent's 64 cells per side. Child 3 starts at 64 + 1 * 32 = 96
    // in x and 0 + 1 * 32 = 32 in y, so the four together fill the parent's frame without overlap.
    const float expectX[4] = {64, 96, 64, 96}, expectY[4] = {0, 0, 32, 32};
    for (int k = 0; k < 4; ++k) {
        Surface& c = *root.subSurfaces[k].get();
        EXPECT_EQ(c.object().name(), "Subsurface");
        EXPECT_EQ(c.lodLevel, 1);
        EXPECT_EQ(c.subX, k % 2);
        EXPECT_EQ(c.subY, k / 2);
        EXPECT_EQ(c.modifierResolution, 32.0f);
        EXPECT_EQ(c.modifierStartX, expectX[k]);
        EXPECT_EQ(c.modifierStartY, expectY[k]);
        EXPECT_EQ(c.uvResolution, 0.25f);
    }
    // Children tile the parent: (1, 1) ends at the parent's end corner.
    EXPECT_EQ(root.subSurfaces[0]->topleft, root.topleft);
    EXPECT_EQ(root.subSurfaces[3]->bottomright, root.bottomright);
    // Edit time: the parent is hidden at once, the split never completes.
    EXPECT_FALSE(root.renderer()->enabled());
    // All four children have reported their meshes by the time CreateSubsurfaces returns.
    EXPECT_EQ(root.generatedCount(), 4);
}

// For a maximum level L there are L distances but L + 1 collider flags, since level 0 needs a flag
// too. Code that changes the level must keep these sizes in step.
TEST(Planet, MaxLodLevelRebuildsTheLevelArrays) {
    PlanetFixture f(false);
    Planet& p = *f.planet;
    p.lodDistances = {100.0f};
    p.generateColliders = {true, true};
    p.SetMaxLodLevel(4);
    // Missing distances are filled by halving the last known one: 100, 50, 25, 12.5.
    EXPECT_EQ(p.lodDistances, (std::vector<float>{100.0f, 50.0f, 25.0f, 12.5f}));
    // The two existing flags are kept and the new ones start false.
    EXPECT_EQ(p.generateColliders, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(p.disableCollidersOnSubdivision, std::vector<bool>(5, false));

    p.lodDistances = {7.0f};
    // The short array placed just above would be padded to four entries if the call did rebuild,
    // so its survival shows the early exit.
    p.SetMaxLodLevel(4);  // unchanged value: no array changes
    EXPECT_EQ(p.lodDistances, std::vector<float>{7.0f});

    p.lodDistances = {8.0f, 4.0f, 2.0f};
    p.generateColliders = {true, true, true, true, true};
    p.SetMaxLodLevel(2);
    EXPECT_EQ(p.lodDistances, (std::vector<float>{8.0f, 4.0f}));
    // Only the first L = 2 flags are carried over. The old array held true at index 2 as well, yet
    // that entry is reset.
    EXPECT_EQ(p.generateColliders, (std::vector<bool>{true, true, false}));  // index L starts false

    p.lodDistances.clear();
    p.SetMaxLodLevel(3);
    // With no earlier distance to halve, the new entries are zero.
    EXPECT_EQ(p.lodDistances, std::vector<float>(3, 0.0f));
}

TEST(Planet, UseLodCreatesMissingLevelArrays) {
    PlanetFixture f(false);
    Planet& p = *f.planet;
    p.SetMaxLodLevel(3);
    // Cleared after the level is set, because setting it rebuilds these arrays.
    p.lodDistances.clear();
    p.generateColliders.clear();
    p.disableCollidersOnSubdivision.clear();
    p.SetUseLod(true);
    EXPECT_TRUE(p.useLod());
    // Three distances and four flags, the sizes that belong to level 3.
    EXPECT_EQ(p.lodDistances, std::vector<float>(3, 0.0f));
    EXPECT_EQ(p.generateColliders, std::vector<bool>(4, false));
    EXPECT_EQ(p.disableCollidersOnSubdivision, std::vector<bool>(4, false));
    p.lodDistances = {5, 6, 7};
    // Switching off must not discard distances that were already set.
    p.SetUseLod(false);
    EXPECT_EQ(p.lodDistances, (std::vector<float>{5, 6, 7}));
}

TEST(Planet, QueuingTwiceKeepsOneEntry) {
    PlanetFixture f(false);
    f.Generate();
    // No frame runs in this test, so nothing is taken off the queue before it is read.
    f.planet->QueueForSubdivision(f.Root(2));
    f.planet->QueueForSubdivision(f.Root(0));
    f.planet->QueueForSubdivision(f.Root(2));
    // The repeated request neither adds an entry nor moves root 2 to the back: the first request
    // fixes its place.
    EXPECT_EQ(f.planet->SubdivisionQueue(), (std::vector<Surface*>{&f.Root(2), &f.Root(0)}));
}

TEST(Planet, MissingModuleFileIsLoggedAndLeavesPatchesUntouched) {
    PlanetFixture f(false);
    f.Generate();
    // Copied handles, because a count of six would look the same if the patches had been destroyed
    // and rebuilt. A rebuilt planet would leave these handles dead.
    std::vector<engine::Handle<Surface>> before = f.planet->surfaces;
    engine::LogCapture log;
    f.planet->Generate();  // loads terrainAsset, which is empty
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "TerrainModule file not found."));
    EXPECT_EQ(f.planet->Terrain(), nullptr);
    // One line comes from Generate and one from the Terrain call just above, so the count depends
    // on that call having been made first.
    EXPECT_EQ(log.Count("TerrainModule file not found."), 2u);  // reading Terrain loads again
    ASSERT_EQ(f.planet->surfaces.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(before[i]) << i;
}

TEST(Planet, NoiseLibraryLinesReachTheEngineLog) {
    PlanetFixture f(false);
    auto asset = std::make_shared<noise::TextAsset>();
    asset->path = "Terrains/Broken";
    // Bytes that do not parse as a terrain, so the noise library itself has something to report.
    asset->bytes = {1, 2, 3};
    f.planet->terrainAsset = asset;
    engine::LogCapture log;
    f.planet->LoadModule();
    // The noise library's line is matched by its beginning only, whereas the planet's own message
    // is checked separately below. Both are expected from one failed load.
    bool noiseLine = false;
    for (const auto& line : log.lines())
        noiseLine = noiseLine || line.rfind("Terrain Module file could not be loaded. ", 0) == 0;
    EXPECT_TRUE(noiseLine);
    EXPECT_TRUE(log.Contains("TerrainModule file not found."));
}

TEST(Planet, SurfacePointAtDisplacesByTheTerrainValue) {
    PlanetFixture f(false);
    const Vec3 pos(0, 10, 0);
    // The terrain is sampled in units of the radius, not at the world position.
    const Vec3 p = pos / f.planet->radius;
    const float n = Hills()->GetValue(p.x, p.y, p.z);
    // Displacement runs along the direction from the centre. With a terrain value of 0.5 and a
    // height variation of 0.1 the point moves out by a factor of 1.05. Exact comparison holds only
    // while the operations keep this order.
    EXPECT_EQ(f.planet->SurfacePointAt(pos), (p + (p * n) * f.planet->heightVariation) * f.planet->radius);

    // Without a tree there is no value to sample, so the point comes back unchanged and an error
    // is logged.
    f.planet->SetTerrain(std::make_shared<noise::TerrainModule>());  // a document without a tree
    engine::LogCapture log;
    EXPECT_EQ(f.planet->SurfacePointAt(pos), pos);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Planet: SurfacePointAt needs a loaded terrain module"));

    // With a file assigned but nothing loaded it does not load the file either.
    f.planet->SetTerrain(nullptr);
    auto asset = std::make_shared<noise::TextAsset>();
    asset->path = "Terrains/Broken";
    asset->bytes = {1, 2, 3};
    f.planet->terrainAsset = asset;
    engine::LogCapture quiet;
    EXPECT_EQ(f.planet->SurfacePointAt(pos), pos);
    // The whole list is compared, not just searched: an attempted load would add its own failure
    // lines and break the equality.
    EXPECT_EQ(quiet.lines(), std::vector<std::string>{"Planet: SurfacePointAt needs a loaded terrain module"});
}

TEST(Planet, AppliedMeshRaisesThePlanetEventThenThePatchEvent) {
    PlanetFixture f(false);
    f.Generate();
    Surface& s = f.Root(3);
    std::vector<std::string> order;
    // Subscribed after Generate, so the list records only the rebuild below. The address test
    // leaves out events from other patches.
    f.planet->SurfaceGenerated.Subscribe([&](Surface& x) {
        if (&x == &s) order.push_back("planet");
    });
    s.GenerationComplete.Subscribe([&](Surface& x) {
        if (&x == &s) order.push_back("patch");
    });
    s.GenerateMesh(4);
    // Planet listeners run before listeners of the patch, so code on the patch event can rely on
    // the planet-wide handlers having finished.
    EXPECT_EQ(order, (std::vector<std::string>{"planet", "patch"}));
    ASSERT_NE(s.mesh, nullptr);
    EXPECT_EQ(s.mesh->vertices.size(), SurfaceVertexCount(4));
    EXPECT_EQ(s.transform().position(), f.planet->transform().position());
}

TEST(Planet, ModifierQueriesOnAFaceOutsideTheSixAreLoggedNoOps) {
    PlanetFixture f(false);
    f.Generate();
    engine::LogCapture log;
    // The cast yields a value beyond the six faces, numbered 0 to 5, which a caller could also
    // produce from a bad index.
    const auto bad = static_cast<S>(7);
    EXPECT_EQ(f.planet->GetModifierAt(1, 1, bad), 0.0f);
    EXPECT_EQ(f.planet->GetBicubicInterpolatedModifierAt(1.5f, 1.5f, bad), 0.0f);
    EXPECT_EQ(f.planet->GetModifierArray(bad), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Planet: no modifier grid for face 7"));
    f.planet->CreateSurface(0, 1, 0, 2, 2, bad, 0, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Planet: CreateSurface for a face outside the six: 7"));
    // The refused CreateSurface must not leave a partly built patch in the list.
    EXPECT_EQ(f.planet->surfaces.size(), 6u);
}

TEST(Planet, GuiPassDrawsTheOverlayOnlyWhileSwitchedOn) {
    PlanetFixture f(false);
    const int savedW = engine::platform::Platform::ScreenWidth(), savedH = engine::platform::Platform::ScreenHeight();
    engine::platform::Platform::SetScreenSize(800, 600);
    {
        // Lives in an inner scope so that it is gone before the screen size is restored and before
        // the engine it refers to.
        engine::ui::ImmediateGui gui{f.engine};
        auto& cam = f.engine.scene().CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<engine::Camera>();  // at the origin, looking along +z
        f.Generate();
        // Done after Generate, once the roots exist, leaving root 1 as the only possible label.
        for (std::size_t i = 0; i < 6; ++i) f.Root(i).closestCorner = Vec3(0, 1000, 10);  // off screen
        f.Root(1).closestCorner = Vec3(0, 0, 10);                                         // the centre
        f.engine.Frame(0.02);
        // A patch is in view already, so the empty list proves the switch and not the position.
        EXPECT_TRUE(gui.recorder().Labels().empty());
        f.planet->SetDebugOverlay(true, false);
        f.engine.Frame(0.02);
        ASSERT_EQ(gui.recorder().Labels().size(), 1u);
        EXPECT_EQ(gui.recorder().Labels()[0].text, "LOD: 0");
        f.planet->SetDebugOverlay(true, true);
        f.Root(1).distance = 41.6f;
        f.engine.Frame(0.02);
        ASSERT_EQ(gui.recorder().Labels().size(), 1u);
        EXPECT_EQ(gui.recorder().Labels()[0].text, "0: 42");
    }
    engine::platform::Platform::SetScreenSize(savedW, savedH);
}

TEST(Planet, RegeneratingKeepsPaintedModifiers) {
    PlanetFixture f(false);
    f.Generate();
    // The flag is set by the first generation. The second one must leave the grids alone, or the
    // value written below would return to 0.
    EXPECT_TRUE(f.planet->modifiersInitialized);
    (*f.planet->modifiers.Writable(S::LEFT))[5] = 0.25f;
    f.Generate();
    EXPECT_EQ((*f.planet->GetModifierArray(S::LEFT))[5], 0.25f);
    EXPECT_EQ(f.planet->surfaces.size(), 6u);
    // Six and not twelve, with no frame in between: the old patches leave the planet during the
    // call.
    EXPECT_EQ(f.planet->object().childCount(), 6u);  // the old patches are gone
}

// A terrain whose macro nodes name other terrain files loads through the engine's resources root;
// a noise root set beforehand is kept.
TEST(Planet, MacroTerrainResolvesThroughTheEngineResourcesRoot) {
    struct Case {
        const char* presetRoot;  // the noise library's root before loading
        bool loads;
    };
    // A root of "." counts as not set and is replaced by the engine's. Another path is kept even
    // though it leads nowhere, so the nested terrain files cannot be found and the macro node
    // reports a failure.
    const Case cases[] = {{".", true}, {"/nonexistent-planet-resources", false}};
    const std::filesystem::path content(TG_CONTENT_DIR);
    std::string why;
    // Read through a full path, so this step does not depend on the library root that the cases
    // vary.
    auto bytes = noise::TerrainResources::ReadFile(content / "terrains/Composite.txt", why);
    ASSERT_TRUE(bytes) << why;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presetRoot);
        // Must precede the load, which decides from the current value whether to replace the root.
        noise::TerrainResources::SetRoot(c.presetRoot);
        engine::EngineOptions o = Headless(false);
        o.resourcesRoot = content;
        engine::Engine engine(o);
        Planet& planet = engine.scene().CreateObject("Planet").AddComponent<Planet>();
        auto asset = std::make_shared<noise::TextAsset>();
        asset->path = "terrains/Composite";
        asset->bytes = *bytes;
        planet.terrainAsset = asset;
        engine::LogCapture log;
        planet.LoadModule();
        bool macroFailed = false;
        for (const auto& line : log.lines())
            macroFailed = macroFailed || line.rfind("MacroNode: Terrain module could not be loaded from ", 0) == 0;
        EXPECT_EQ(macroFailed, !c.loads);
        // Checked after loading: the content folder in the first case, the preset path in the
        // second.
        EXPECT_EQ(noise::TerrainResources::Root(), std::filesystem::path(c.loads ? content : c.presetRoot));
        if (c.loads) {
            ASSERT_TRUE(planet.Terrain());
            ASSERT_TRUE(planet.Terrain()->module);
            // The sample lies on the unit sphere, as 0.36 + 0 + 0.64 = 1. A finite value shows
            // that the loaded tree can be evaluated, not merely that it exists.
            EXPECT_TRUE(std::isfinite(planet.Terrain()->module->GetValue(0.6f, 0.0f, 0.8f)));
        }
        // The root is shared by the whole process, so it goes back to "." for the next case and
        // for later tests.
        noise::TerrainResources::SetRoot(".");
    }
}

}  // namespace
