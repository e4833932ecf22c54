/*
 * Checks how a placement helper decorates a planet's surfaces with copies of a template object,
 * and how those copies are tracked and removed. A test adds a helper to the planet and generates;
 * for a surface of the chosen level the helper adds a SurfaceObjects component to that surface and
 * records it in its own list. Objects placed directly go to a second list with a clearing call of
 * its own. Helper settings must be in place before generation, because they are read while
 * surfaces are being produced. Tests that count copies exactly seed the shared random generator
 * first.
 */
#include <gtest/gtest.h>

#include "tests/support/PlanetFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Mesh.h"
#include "planet/PlacementHelper.h"
#include "planet/SurfaceObjects.h"

using namespace planet;
using engine::Vec3;
using planet::test::PlanetFixture;

namespace {

// The factory creates the object under the parent it is handed, so a copy is destroyed together
// with that parent.
engine::Template Tree() {
    return engine::Template("Tree", [](engine::Scene& s, engine::SceneObject* parent) -> engine::SceneObject& {
        return s.CreateObject("Tree", parent);
    });
}

// A helper on the planet that accepts every vertex.
PlacementHelper& EverywhereHelper(PlanetFixture& f) {
    // The planet link needs no assignment here: adding the component to the planet's own object is
    // enough, as the first test verifies. Call this before Generate, or the roots are produced
    // with no helper listening.
    auto& ph = f.planet->object().AddComponent<PlacementHelper>();
    ph.objectToPlace = Tree();
    // A draw of exactly 1 is still rejected at this chance, so exact counts need a seed whose
    // sequence has none.
    ph.objectChance = 1.0f;
    ph.minHeight = -1e9f;
    ph.maxHeight = 1e9f;
    ph.maxPolarity = 1e9f;  // polarity can pass 1 where the terrain is raised
    return ph;
}

// Sums over all SurfaceObjects components of the surface, because a second placement pass adds
// another component instead of extending the first. A component whose list is null counts as zero.
std::size_t CopiesOn(const Surface& s) {
    std::size_t n = 0;
    for (auto* so : s.object().GetComponents<SurfaceObjects>())
        n += so->surfaceObjects ? so->surfaceObjects->size() : 0;
    return n;
}

}  // namespace

TEST(PlacementHelper, DecoratesEveryGeneratedSurfaceOfItsLevel) {
    PlanetFixture f(false);
    auto& ph = EverywhereHelper(f);
    EXPECT_EQ(ph.planet.get(), f.planet);
    ph.scaleVariation = Vec3(1, 0, 0);
    engine::Random::InitState(3);
    f.Generate();
    ASSERT_EQ(ph.surfaceObjects.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const Surface& root = f.Root(i);
        // Entries follow generation order, so entry i belongs to root i.
        EXPECT_EQ(ph.surfaceObjects[i]->surface.get(), &root);
        EXPECT_EQ(CopiesOn(root), root.mesh->vertices.size());  // a draw of exactly 1 aside
        // Settings are copied to the surface's component.
        EXPECT_EQ(ph.surfaceObjects[i]->scaleVariation, Vec3(1, 0, 0));
        // A variation of 1 on x spreads the scale over 1 - 1 = 0 to 1 + 1 = 2, while a variation
        // of 0 leaves y at exactly 1.
        for (const auto& copy : *ph.surfaceObjects[i]->surfaceObjects) {
            const Vec3 s = copy->transform().localScale();
            EXPECT_GE(s.x, 0.0f);
            EXPECT_LE(s.x, 2.0f);
            EXPECT_EQ(s.y, 1.0f);
        }
    }
    EXPECT_TRUE(ph.objects.empty());
}

TEST(PlacementHelper, OtherLevelsAndSwitchedOffPlacementGetNothing) {
    for (int variant = 0; variant < 2; ++variant) {
        PlanetFixture f(false);
        auto& ph = EverywhereHelper(f);
        if (variant == 0)
            ph.lodLevel = 1;  // roots are level 0
        else
            ph.automaticPerVertexPlacement = false;
        f.Generate();
        EXPECT_TRUE(ph.surfaceObjects.empty());
        // The surfaces are checked as well as the helper's list, so a component that was added but
        // not recorded would still be noticed.
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(f.Root(i).object().GetComponent<SurfaceObjects>(), nullptr);
    }
}

TEST(PlacementHelper, GenerateObjectsAddsASecondSetAndClearingRemovesThem) {
    PlanetFixture f(false);
    auto& ph = EverywhereHelper(f);
    engine::Random::InitState(4);  // no draw of exactly 1 in this sequence
    f.Generate();
    // Read after Generate, since the root has no mesh to count before it.
    const std::size_t perRoot = f.Root(0).mesh->vertices.size();
    ph.GenerateObjects();
    // Six entries come from the generation events and six from the explicit call.
    ASSERT_EQ(ph.surfaceObjects.size(), 12u);
    EXPECT_EQ(CopiesOn(f.Root(0)), 2 * perRoot);
    EXPECT_EQ(f.Root(0).object().GetComponents<SurfaceObjects>().size(), 2u);

    // No frame runs between this call and the checks, so components and copies must be gone at
    // once.
    ph.ClearGeneratedObjects();
    EXPECT_TRUE(ph.surfaceObjects.empty());
    for (std::size_t i = 0; i < 6; ++i) {
        const engine::SceneObject& obj = f.Root(i).object();
        EXPECT_EQ(obj.GetComponent<SurfaceObjects>(), nullptr);
        // The two empty "Objects" containers stay.
        std::size_t containers = 0;
        for (const auto& child : obj.children()) {
            EXPECT_EQ(child->name(), "Objects");
            EXPECT_TRUE(child->children().empty());
            ++containers;
        }
        EXPECT_EQ(containers, 2u);
    }
}

TEST(PlacementHelper, DirectPlacementAndClearObjects) {
    PlanetFixture f(false);
    auto& ph = EverywhereHelper(f);
    ph.rotationVariation = Vec3(0, 90, 0);
    engine::SceneObject& parent = f.engine.scene().CreateObject("parent");
    // Placing directly needs no generated surface: Generate is not called in this test.
    ph.PlaceObject(&parent, Vec3(0, 0, 12), Vec3(0, 0, 1));
    ph.PlaceObject(nullptr, Vec3(3, 0, 0), Vec3(1, 0, 0));
    ASSERT_EQ(ph.objects.size(), 2u);
    const engine::Transform& a = ph.objects[0]->transform();
    EXPECT_EQ(a.parent(), &parent.transform());
    EXPECT_EQ(a.position(), Vec3(0, 0, 12));
    // Looking along +z already; the extra yaw lies in [-90, 90] and turns forward within that.
    const Vec3 fwd = a.forward();
    // Yaw turns about the y axis, so forward stays level. A yaw of 60 degrees gives z = cos 60 =
    // 0.5 and one of 90 gives about 0, hence the small negative tolerance on z.
    EXPECT_NEAR(fwd.y, 0.0f, 1e-5f);
    EXPECT_GE(fwd.z, -1e-5f);
    EXPECT_EQ(ph.objects[1]->transform().parent(), nullptr);

    // The first copy is a child of this object and goes with it, which leaves a dead handle in the
    // list and makes the reference a unusable from here on.
    f.engine.scene().DestroyImmediate(parent);  // destroyed elsewhere: skipped by ClearObjects
    // Taken before the list is emptied, so that the copy's destruction can still be observed
    // afterwards.
    const engine::Handle<engine::SceneObject> second = ph.objects[1];
    ph.ClearObjects();
    EXPECT_TRUE(ph.objects.empty());
    EXPECT_FALSE(second);
}

TEST(PlacementHelper, EmptyTemplateIsLoggedAndDrawsNothing) {
    PlanetFixture f(false);
    auto& ph = EverywhereHelper(f);
    ph.objectToPlace = engine::Template();
    engine::LogCapture log;
    engine::Random::InitState(99);
    f.Generate();
    ph.PlaceObject(nullptr, Vec3(0), Vec3(0, 1, 0));
    EXPECT_TRUE(ph.surfaceObjects.empty());
    EXPECT_TRUE(ph.objects.empty());
    // The value drawn after placement must equal the first value of a freshly seeded sequence. One
    // draw during placement would shift it.
    const float next = engine::Random::value();
    engine::Random::InitState(99);
    EXPECT_EQ(next, engine::Random::value());  // no draw was made
    const auto lines = log.lines();
    // One line for each of the six roots, which names the surface, and one for the direct call,
    // which has no surface to name.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "PlacementHelper: objectToPlace is empty, nothing placed on Surface0");
    EXPECT_EQ(lines[6], "PlacementHelper: objectToPlace is empty, nothing placed");
}

TEST(PlacementHelper, CopiesGoWithAMergedPatch) {
    PlanetFixture f(false);
    auto& ph = EverywhereHelper(f);
    ph.lodLevel = 1;
    f.Generate();
    Surface& root = f.Root(0);
    root.CreateSubsurfaces();
    ASSERT_EQ(ph.surfaceObjects.size(), 4u);
    // Handles rather than pointers: they turn false once their object is destroyed, so they can be
    // tested after the merge.
    std::vector<engine::Handle<engine::SceneObject>> copies;
    for (const auto& so : ph.surfaceObjects)
        for (const auto& c : *so->surfaceObjects) copies.push_back(c);
    ASSERT_FALSE(copies.empty());
    root.UnloadSubsurfaces();
    f.engine.Frame(0.02);  // deferred destruction, if any
    for (const auto& c : copies) EXPECT_FALSE(c);
    for (const auto& so : ph.surfaceObjects) EXPECT_FALSE(so);
    ph.ClearGeneratedObjects();  // dead entries are skipped
    EXPECT_TRUE(ph.surfaceObjects.empty());
}

TEST(PlacementHelper, InPlayChildrenOfASplitAreDecoratedAndAMergeTakesTheirCopies) {
    // Declared before the fixture so that it is destroyed after it.
    planet::test::InlinePool inlinePool;
    PlanetFixture f(true);
    auto& ph = EverywhereHelper(f);
    ph.lodLevel = 1;
    engine::SceneObject& viewer = f.engine.scene().CreateObject("Viewer");
    viewer.transform().SetPosition(Vec3(0, 11, 0));
    f.planet->lodTarget = &viewer;
    f.planet->SetUseLod(true);
    f.planet->lodDistances = {100.0f};
    f.planet->simultaneousSubdivisions = 6;
    engine::Random::InitState(5);  // no draw of exactly 1 in this sequence
    f.engine.Frame(0.02);          // first-enable step
    f.Generate();
    // Splits may finish over several frames. The loop stops as soon as all 24 children are
    // recorded and gives up after six frames.
    for (int i = 0; i < 6 && ph.surfaceObjects.size() < 24; ++i) f.engine.Frame(0.02);
    ASSERT_EQ(ph.surfaceObjects.size(), 24u);  // four children under each of the six roots
    std::vector<engine::Handle<engine::SceneObject>> copies;
    for (const auto& so : ph.surfaceObjects) {
        ASSERT_TRUE(so);
        EXPECT_EQ(so->surface->lodLevel, 1);
        EXPECT_EQ(so->surfaceObjects->size(), so->surface->mesh->vertices.size());
        copies.insert(copies.end(), so->surfaceObjects->begin(), so->surfaceObjects->end());
    }
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(f.Root(i).object().GetComponent<SurfaceObjects>(), nullptr);

    // The merge threshold is 2 x 100 = 200, far below a viewer height of 1000.
    viewer.transform().SetPosition(Vec3(0, 1000, 0));  // beyond twice the distance: every root merges
    f.engine.Frame(0.02);
    f.engine.Frame(0.02);
    for (const auto& c : copies) EXPECT_FALSE(c);
    for (const auto& so : ph.surfaceObjects) EXPECT_FALSE(so);
}

TEST(PlacementHelper, ADisabledHelperKeepsDecoratingAndEachEnablingSubscribesAgain) {
    PlanetFixture f(false);
    auto& ph = EverywhereHelper(f);
    ph.objectChance = 0.0f;  // components only, no copies
    ph.SetEnabled(false);
    f.Generate();
    EXPECT_EQ(ph.surfaceObjects.size(), 6u);
    ph.SetEnabled(true);
    f.Root(0).GenerateMesh(4);  // two subscriptions now: two more components on this root
    EXPECT_EQ(ph.surfaceObjects.size(), 8u);
    // Root 0 has one component from Generate and two from the rebuild, 1 + 2 = 3, and the total is
    // 6 + 2 = 8. Root 1 was not rebuilt and keeps its single one.
    EXPECT_EQ(f.Root(0).object().GetComponents<SurfaceObjects>().size(), 3u);
    EXPECT_EQ(f.Root(1).object().GetComponents<SurfaceObjects>().size(), 1u);
}
