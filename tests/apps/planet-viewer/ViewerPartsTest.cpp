/*
 * Tests the parts of the planet viewer without running the program: command line parsing, key
 * axes, face coordinates, scene building, the descent path, clip planes, the brush and the
 * on-screen display. The scene tests share one pattern: create a headless engine, point the
 * terrain resources at the content directory, build the planet scene and then work on the
 * components it returns. Input comes from a scripted source and takes effect when engine.Frame
 * runs, so key and mouse calls must come before the frame that is meant to see them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "apps/planet-viewer/BrushPainter.h"
#include "apps/planet-viewer/ClipPlanes.h"
#include "apps/planet-viewer/DescentPath.h"
#include "apps/planet-viewer/KeyAxes.h"
#include "apps/planet-viewer/PlanetScene.h"
#include "apps/planet-viewer/ViewerHud.h"
#include "apps/planet-viewer/ViewerOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "noise/TerrainResources.h"
#include "planet/FlyCamera.h"
#include "planet/FogController.h"
#include "planet/Planet.h"
#include "planet/SurfaceColor.h"
#include "planet/SurfaceGeometry.h"
#include "planet/ThreadScheduler.h"
#include "tests/support/HeadlessEngine.h"

using namespace planet_viewer;

namespace {

// Takes args by value because it puts a program name in front, the place where argv[0] belongs.
// The pointers are gathered after that insertion, since inserting may move the strings, and they
// stay valid until Parse returns.
ParseResult ParseArgs(std::vector<std::string> args, ViewerOptions& o) {
    args.insert(args.begin(), "planet-viewer");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return Parse(static_cast<int>(argv.size()), argv.data(), o);
}

engine::EngineOptions ContentEngine() { return testsupport::HeadlessOptions(false, TG_CONTENT_DIR); }

const std::string kContinents = std::string(TG_CONTENT_DIR) + "/terrains/Continents.txt";

}  // namespace

TEST(ViewerOptions, ParsesTheCommandLine) {
    ViewerOptions o;
    auto r = ParseArgs({"t.txt", "--headless", "--frames", "300", "--screenshot", "out.png", "--fly-to", "1.5",
                        "--size", "320x240", "--resources", "res", "--bench"},
                       o);
    // An empty exitCode means the program should go on; a value, even 0, means it should stop with
    // that code.
    ASSERT_FALSE(r.exitCode) << r.message;
    EXPECT_EQ(o.terrainFile, "t.txt");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 300);
    EXPECT_EQ(o.screenshot, "out.png");
    ASSERT_TRUE(o.flyTo);
    EXPECT_EQ(*o.flyTo, 1.5f);
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.height, 240);
    EXPECT_EQ(o.resources, "res");
    EXPECT_TRUE(o.bench);

    // Defaults are checked on fresh options, so nothing set by the long command line above can
    // carry over.
    ViewerOptions d;
    ASSERT_FALSE(ParseArgs({"--headless"}, d).exitCode);
    EXPECT_EQ(d.frames, 1);  // headless: one frame unless told
    EXPECT_FALSE(d.flyTo);
    EXPECT_EQ(d.width, 1280);
    ViewerOptions w;
    ASSERT_FALSE(ParseArgs({}, w).exitCode);
    EXPECT_EQ(w.frames, 0);  // a window runs until closed
}

TEST(ViewerOptions, HelpAndUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* needle;
    };
    // Help ends with code 0 and usage errors with 2. The needle must appear in the message, so
    // that the user learns which option or argument was refused. A missing value, a zero, a word
    // and a negative number are all covered.
    const Case cases[] = {
        {{"--help"}, 0, "--fly-to"},           {{"--frames"}, 2, "--frames"}, {{"--frames", "0"}, 2, "--frames"},
        {{"--frames", "many"}, 2, "--frames"}, {{"--size", "320"}, 2, "WxH"}, {{"--size", "0x10"}, 2, "WxH"},
        {{"--fly-to", "-3"}, 2, "--fly-to"},   {{"--bogus"}, 2, "--bogus"},   {{"a.txt", "b.txt"}, 2, "b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        ViewerOptions o;
        const auto r = ParseArgs(c.args, o);
        ASSERT_TRUE(r.exitCode);
        EXPECT_EQ(*r.exitCode, c.code);
        EXPECT_NE(r.message.find(c.needle), std::string::npos) << r.message;
    }
}

TEST(ViewerOptions, SizeText) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    // Pins the limits and the strictness of the format: 16384 is the largest width taken and 16385
    // is refused, the separator is a lowercase x, and stray characters or a third number make the
    // whole text invalid.
    const Case cases[] = {{"320x240", true, 320, 240}, {"1x1", true, 1, 1},       {"16384x2", true, 16384, 2},
                          {"16385x2", false, 0, 0},    {"x240", false, 0, 0},     {"320x", false, 0, 0},
                          {"320X240", false, 0, 0},    {"32a0x240", false, 0, 0}, {"320x240x2", false, 0, 0},
                          {"-3x4", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int w = -1, h = -1;
        EXPECT_EQ(ParseSize(c.text, w, h), c.ok);
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        } else {
            // On failure the width must keep the value it had before the call, so a caller's
            // default survives a bad text.
            EXPECT_EQ(w, -1);
        }
    }
}

TEST(KeyAxes, HeldKeysDriveTheFlyAxes) {
    struct Step {
        std::vector<std::string> down, up;
        float horizontal, vertical;
    };
    // The rows build on each other, as keys stay held until a later row releases them. After w, a
    // and s are down, vertical is 1 - 1 = 0 and horizontal -1; releasing w and a leaves s alone,
    // giving 0 and -1.
    const Step steps[] = {
        {{"w"}, {}, 0, 1},       {{"a"}, {}, -1, 1},         {{"s"}, {}, -1, 0},  // w and s cancel
        {{}, {"w", "a"}, 0, -1}, {{"right"}, {"s"}, 1, 0},   {{"up"}, {"right"}, 0, 1},
        {{"down"}, {}, 0, 0},    {{}, {"up", "down"}, 0, 0},
    };
    engine::Engine engine(ContentEngine());
    engine::ScriptedInput scripted;
    // KeyAxes wraps the scripted source, and the engine is given the wrapper. Keys are pressed on
    // the inner source and the axes are read back through the engine, so the whole chain is
    // exercised.
    KeyAxes keys(&scripted);
    engine.SetInputSource(&keys);
    for (const Step& s : steps) {
        for (const auto& k : s.down) scripted.KeyDown(k);
        for (const auto& k : s.up) scripted.KeyUp(k);
        engine.Frame(0.02);
        EXPECT_EQ(engine.input().GetAxis("Horizontal"), s.horizontal);
        EXPECT_EQ(engine.input().GetAxis("Vertical"), s.vertical);
    }
    // With no key held an axis set by the source itself stays.
    scripted.SetAxis("Vertical", 0.25f);
    // Two frames, so that a value which lasted for the first one and was then overwritten would be
    // noticed.
    engine.Frame(0.02);
    engine.Frame(0.02);
    EXPECT_EQ(engine.input().GetAxis("Vertical"), 0.25f);
}

TEST(FaceCoordinates, InvertThePatchMapping) {
    // The sample points stay inside the -1 to 1 range of a face, because on an edge two faces
    // would be equally right answers.
    for (int face = 0; face < planet::kFaceCount; ++face)
        for (float u : {-0.97f, -0.5f, 0.0f, 0.31f, 0.9f})
            for (float v : {-0.8f, -0.1f, 0.45f, 0.99f}) {
                SCOPED_TRACE(testing::Message() << "face " << face << " u " << u << " v " << v);
                const auto sp = static_cast<planet::SurfacePosition>(face);
                // The factor 7 takes the point off the unit sphere: the result must depend on the
                // direction alone, not on the length.
                const engine::Vec3 d = planet::SperifyPoint(planet::FacePoint(sp, u, v, 1.0f)) * 7.0f;
                const FaceCoordinates fc = FaceCoordinatesOf(d);
                EXPECT_EQ(fc.face, sp);
                // Patch coordinates run from -1 to 1 and face positions from 0 to 1, so u = -0.5
                // must come back as 0.25.
                EXPECT_NEAR(fc.position.x, (u + 1) * 0.5f, 2e-4f);
                EXPECT_NEAR(fc.position.y, (v + 1) * 0.5f, 2e-4f);
            }
}

TEST(PlanetScene, BuildsThePlanetItsShellsAndTheViewer) {
    // This is a static setting that outlasts the test, so tests that depend on it set it
    // themselves, before building the scene, and don't rely on the order in which tests run.
    planet::ThreadScheduler::totalThreads = 0;
    engine::Engine engine(ContentEngine());
    noise::TerrainResources::SetRoot(TG_CONTENT_DIR);
    std::string why;
    auto s = BuildPlanetScene(engine, {kContinents, 320, 240}, why);
    ASSERT_TRUE(s) << why;
    ASSERT_TRUE(s->planet && s->camera && s->fly && s->fog && s->atmosphere && s->hydrosphere);
    EXPECT_EQ(s->planet->object().name(), "Planet");
    EXPECT_EQ(s->planet->radius, kPlanetRadius);
    // Six faces, each split two by two, make 24 surfaces.
    EXPECT_EQ(s->planet->surfaces.size(), 6u * 2 * 2);
    EXPECT_TRUE(s->planet->useLod());
    EXPECT_EQ(s->planet->lodTarget.get(), s->cameraObject);
    EXPECT_EQ(s->atmosphere->transform().localScale(), engine::Vec3(kPlanetRadius));
    EXPECT_EQ(s->hydrosphere->transform().localScale(), engine::Vec3(kPlanetRadius));
    EXPECT_EQ(s->fog->atmosphere.get(), s->atmosphere->GetComponent<engine::Renderer>());
    EXPECT_EQ(s->fog->camera.get(), s->camera);
    EXPECT_EQ(s->fly->planet.get(), &s->planet->object());
    EXPECT_EQ(engine::Camera::main(), s->camera);
    ASSERT_TRUE(s->colour && s->colour->texture1 && s->colour->normal4);
    EXPECT_TRUE(s->colour->useBumpMaps);
}

TEST(PlanetScene, AMissingTerrainFileIsReported) {
    engine::Engine engine(ContentEngine());
    std::string why;
    // Failure is reported through the empty result and the text in why, which must name the file
    // that was asked for.
    EXPECT_FALSE(BuildPlanetScene(engine, {"/nonexistent/terrain.txt", 320, 240}, why));
    EXPECT_NE(why.find("/nonexistent/terrain.txt"), std::string::npos) << why;
}

TEST(PlanetScene, LandingSpotShowsSeveralBandsAndLiesOnLand) {
    planet::ThreadScheduler::totalThreads = 0;
    engine::Engine engine(ContentEngine());
    noise::TerrainResources::SetRoot(TG_CONTENT_DIR);
    std::string why;
    auto s = BuildPlanetScene(engine, {kContinents, 320, 240}, why);
    ASSERT_TRUE(s) << why;
    const engine::Vec3 d = LandingDirection(*s->planet, engine::Vec3(0, 0, -1));
    EXPECT_NEAR(glm::length(d), 1.0f, 1e-4f);
    // For unit vectors a dot product above 0.5 means less than 60 degrees apart, so the landing
    // spot stays on the side of the planet that the given direction points to.
    EXPECT_GT(glm::dot(d, engine::Vec3(0, 0, -1)), 0.5f);
    const auto module = s->planet->Terrain()->module;
    // Samples the terrain noise at the chosen direction; a value above the colouring's value1 is
    // what the test counts as land.
    EXPECT_GT(module->GetValue(d.x, d.y, d.z), s->colour->value1);
}

TEST(DescentPath, FallsFromOrbitToTheGivenAltitudeAndTurnsToTheHorizon) {
    planet::ThreadScheduler::totalThreads = 0;
    engine::Engine engine(ContentEngine());
    noise::TerrainResources::SetRoot(TG_CONTENT_DIR);
    std::string why;
    auto s = BuildPlanetScene(engine, {kContinents, 320, 240}, why);
    ASSERT_TRUE(s) << why;
    auto& path = s->cameraObject->AddComponent<DescentPath>();
    path.planet = s->planet;
    path.startDirection = engine::Vec3(0, 0, -1);
    // Must be of unit length, because it is multiplied by the radius below to get a point on the
    // sphere and compared by dot product later.
    path.landingDirection = engine::SafeNormalize(engine::Vec3(0.3f, 0.2f, -1.0f));
    path.startDistance = kOrbitDistance;
    path.endAltitude = 1.0f;
    path.descentFrames = 100;
    const engine::Vec3 land = path.landingDirection * kPlanetRadius;
    // Above the ground, or above the sea where the ground is below it.
    const float ground = std::max(kPlanetRadius, glm::length(s->planet->SurfacePointAt(land)));
    // Starts far above any expected distance so that the first frame passes the comparison with
    // the previous one.
    float last = 1e9f;
    // Runs 20 frames past descentFrames, to show that the final pose is held once the descent is
    // over.
    for (int k = 0; k <= 120; ++k) {
        engine::Vec3 pos;
        engine::Quat rot;
        path.PoseAt(k, pos, rot);
        const float dist = glm::length(pos);
        EXPECT_LE(dist, last + 1e-3f) << k;
        last = dist;
        const engine::Vec3 forward = rot * engine::kForward;
        if (k == 0) {
            EXPECT_NEAR(dist, kOrbitDistance, 1e-3f);
            EXPECT_GT(glm::dot(forward, -glm::normalize(pos)), 0.999f);  // at the planet centre
        }
        if (k >= 100) {
            EXPECT_NEAR(dist - ground, 1.0f, 1e-3f);
            EXPECT_GT(glm::dot(glm::normalize(pos), path.landingDirection), 0.9999f);
            // The dot product with the direction to the centre is the sine of the angle below the
            // horizon: 0.05 is about 3 degrees and 0.4 about 24.
            const float down = glm::dot(forward, -glm::normalize(pos));
            EXPECT_GT(down, 0.05f);  // a little below the horizon
            EXPECT_LT(down, 0.4f);
            EXPECT_GT(glm::dot(rot * engine::kUp, glm::normalize(pos)), 0.9f);  // upright
        }
    }
    // As a component it moves its object frame by frame.
    engine.Frame(0.02);
    EXPECT_NEAR(glm::length(s->cameraObject->transform().position()), kOrbitDistance, 1e-3f);
}

TEST(ClipPlanes, FollowTheHeightAboveThePlanet) {
    planet::ThreadScheduler::totalThreads = 0;
    engine::Engine engine(ContentEngine());
    noise::TerrainResources::SetRoot(TG_CONTENT_DIR);
    std::string why;
    auto s = BuildPlanetScene(engine, {kContinents, 320, 240}, why);
    ASSERT_TRUE(s) << why;
    auto* clip = s->cameraObject->GetComponent<ClipPlanes>();
    ASSERT_NE(clip, nullptr);
    // The greatest radius the terrain is taken to reach; the near plane is measured from here, not
    // from the ground directly below.
    const float top = kPlanetRadius * (1 + s->planet->heightVariation);
    struct Case {
        float distance;
        float nearPlane;
    };
    // The near plane is expected at 5% of the height above top, but no closer than 0.01. One unit
    // above gives 0.05; at top itself the product would be 0, so the lower limit applies.
    for (const Case c :
         {Case{kOrbitDistance, 0.05f * (kOrbitDistance - top)}, Case{top + 1.0f, 0.05f}, Case{top, 0.01f}}) {
        s->cameraObject->transform().SetPosition({0, 0, -c.distance});
        // Called directly, without an engine frame, so the planes are fitted to exactly the
        // position set above.
        clip->Fit();
        EXPECT_NEAR(s->camera->nearClipPlane, c.nearPlane, 1e-4f);
        EXPECT_NEAR(s->camera->farClipPlane, c.distance + 1.2f * kPlanetRadius, 1e-3f);
    }
}

TEST(BrushPainter, PicksTheGroundAndPaintsWithTheRightButton) {
    planet::ThreadScheduler::totalThreads = 0;
    engine::Engine engine(ContentEngine());
    noise::TerrainResources::SetRoot(TG_CONTENT_DIR);
    engine::ScriptedInput input;
    engine.SetInputSource(&input);
    std::string why;
    auto s = BuildPlanetScene(engine, {kContinents, 320, 240}, why);
    ASSERT_TRUE(s) << why;
    s->camera->SetPixelSize(320, 240);
    // With the fly camera off, the view stays where the test puts it during the frames below.
    s->fly->SetEnabled(false);
    auto* brush = s->cameraObject->GetComponent<BrushPainter>();
    ASSERT_NE(brush, nullptr);

    // Straight down onto the terrain point below.
    const engine::Vec3 dir = engine::SafeNormalize(engine::Vec3(0.2f, 0.5f, -1.0f));
    engine::Vec3 hit;
    // The ray starts at 200 from the centre and points inward along the same line, so the expected
    // hit is the surface point in that direction.
    ASSERT_TRUE(brush->Pick({dir * 200.0f, -dir}, hit));
    EXPECT_LT(glm::length(hit - s->planet->SurfacePointAt(dir * kPlanetRadius)), 0.01f);
    EXPECT_FALSE(brush->Pick({dir * 200.0f, dir}, hit));  // looking away

    // Camera above that spot looking down; the pointer at the centre of the screen.
    s->cameraObject->transform().SetPosition(dir * 150.0f);
    s->cameraObject->transform().SetRotation(engine::LookAlong(-dir, engine::kUp));
    const FaceCoordinates fc = FaceCoordinatesOf(dir);
    const int R = s->planet->modifierResolution;
    // Grid samples are indexed x + R y, x along the face's columns.
    const int gx = static_cast<int>(fc.position.x * R), gy = static_cast<int>(fc.position.y * R);
    const float before = s->planet->GetModifierAt(gx, gy, fc.face);
    input.KeyDown("1");
    input.PointerMove({160, 120});
    // Button 1 is the right one. No release is queued before the two frames, so the button counts
    // as held in both and each frame adds a stroke.
    input.Queue({engine::InputEvent::Kind::MouseDown, {}, 1, {160, 120}});
    engine.Frame(0.02);
    engine.Frame(0.02);
    EXPECT_EQ(brush->strokes(), 2);
    // Key 1 selects raising, so the modifier under the pointer must grow.
    EXPECT_GT(s->planet->GetModifierAt(gx, gy, fc.face), before + 0.1f);
    input.KeyDown("2");
    input.Queue({engine::InputEvent::Kind::MouseUp, {}, 1, {160, 120}});
    input.KeyDown("]");
    // Read before the frame, because the queued ] key takes effect there and enlarges the brush by
    // a quarter.
    const float size = s->planet->brushSize;
    engine.Frame(0.02);
    EXPECT_EQ(s->planet->brushMode, planet::Planet::BrushMode::SUBSTRACT);
    EXPECT_NEAR(s->planet->brushSize, size * 1.25f, 1e-6f);
    EXPECT_EQ(brush->strokes(), 2);  // released: no more strokes
    EXPECT_NE(brush->Describe().find("lower"), std::string::npos);
}

TEST(ViewerHud, KeysToggleHelpOverlaysAndTakeScreenshots) {
    planet::ThreadScheduler::totalThreads = 0;
    // Platform state is static and outlives the engine, so it is reset before the test, to count
    // captures from zero, and again at the end.
    engine::platform::Platform::Reset();
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    const auto captures = std::filesystem::temp_directory_path() / ("viewer_hud_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(captures);
    const std::filesystem::path previousCaptures = engine::platform::Platform::CaptureDirectory();
    engine::platform::Platform::SetCaptureDirectory(captures);
    engine::Engine engine(ContentEngine());
    noise::TerrainResources::SetRoot(TG_CONTENT_DIR);
    engine::ScriptedInput input;
    engine.SetInputSource(&input);
    std::string why;
    auto s = BuildPlanetScene(engine, {kContinents, 320, 240}, why);
    ASSERT_TRUE(s) << why;
    auto* hud = s->cameraObject->GetComponent<ViewerHud>();
    ASSERT_NE(hud, nullptr);
    struct Step {
        const char* key;
        bool help, levels, distances;
        int shots;
    };
    // State carries over from row to row. F4 after F3 turns the distances on and the levels off,
    // so the two overlays are never shown together; a second F4 leaves neither. The count of shots
    // stays at 1 after F12.
    const Step steps[] = {
        {"f1", true, false, false, 0}, {"f3", true, true, false, 0},   {"f4", true, false, true, 0},
        {"f4", true, false, false, 0}, {"f12", true, false, false, 1}, {"f1", false, false, false, 1},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.key);
        input.KeyDown(st.key);
        engine.Frame(0.02);
        input.KeyUp(st.key);
        // The second frame lets the release arrive, so the next press counts as new, and the
        // checks after it show that letting go changes nothing back.
        engine.Frame(0.02);
        EXPECT_EQ(hud->helpShown(), st.help);
        EXPECT_EQ(hud->levelsShown(), st.levels);
        EXPECT_EQ(hud->distancesShown(), st.distances);
        EXPECT_EQ(hud->screenshots(), st.shots);
    }
    // Asks the headless platform what it recorded, so the screenshot is proven to have reached the
    // platform and not merely the display's own counter.
    const auto shots = engine::platform::Platform::headless().EventsOf(engine::platform::PlatformEvent::Kind::Capture);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NE(shots[0].text.find("planet-0001.png"), std::string::npos);
    EXPECT_NE(hud->StatusText().find("altitude"), std::string::npos);
    input.KeyDown("escape");
    engine.Frame(0.02);
    EXPECT_TRUE(engine.quitRequested());
    engine::platform::Platform::Reset();
    // Puts back the directory saved at the start, so later tests in this process don't capture
    // into the one removed next.
    engine::platform::Platform::SetCaptureDirectory(previousCaptures);
    std::filesystem::remove_all(captures);
}
