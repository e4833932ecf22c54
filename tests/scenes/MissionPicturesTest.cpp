// The mission scenes drawn offscreen by the OpenGL backend, as a player would see them from
// the level's camera: measured by the colours of picture regions that a missing or misplaced
// part of the world would change.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "scenes/GameScenes.h"
#include "tests/engine/render/OffscreenFixture.h"
#include "tests/support/GameState.h"

namespace scenes {
namespace {

using engine::Color;
using offscreen::Picture;

class MissionPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        OFFSCREEN_OR_SKIP();
        engine::platform::Platform::Reset();
        engine::Screen::Reset();
        engine::Screen::SetSize(320, 180);
        engine::Screen::SetQualityLevel(1);
        engine::RenderSettings::fog = false;
        engine::RenderSettings::skybox = nullptr;
        engine::EngineOptions o;
        o.persistentPrefs = false;
        o.resourcesRoot = TG_CONTENT_DIR;
        engine = std::make_unique<engine::Engine>(o);
        physics = std::make_unique<engine::PhysicsWorld>(*engine);
        navigation = std::make_unique<engine::navigation::NavigationSystem>(*engine);
        gl = std::make_unique<engine::GlRenderer>(engine->resources());
        render = std::make_unique<engine::RenderSystem>(*engine, gl.get());
        GameScenes::RegisterAll(*engine);
    }
    void TearDown() override {
        render.reset();
        gl.reset();
        navigation.reset();
        physics.reset();
        engine.reset();
        engine::Screen::Reset();
        testsupport::ResetProcessState();
    }
    Picture Show(int scene, int frames) {
        engine->StartScene(scene);
        engine->RunFrames(frames, 0.02);
        Picture p;
        p.rgba = gl->ReadPixels(p.width, p.height);
        return p;
    }

    engine::LogCapture log;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<engine::navigation::NavigationSystem> navigation;
    std::unique_ptr<engine::GlRenderer> gl;
    std::unique_ptr<engine::RenderSystem> render;
};

std::string Rgb(const Color& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}
bool Yellow(const Color& c) { return c.r > 0.5f && c.g > 0.4f && c.b < 0.3f; }
bool Green(const Color& c) { return c.g > c.r + 0.1f && c.g > c.b + 0.1f; }
bool SkyBlue(const Color& c) { return c.b > c.r + 0.15f && c.b > c.g + 0.1f; }
bool GuideBlue(const Color& c) { return c.b > 0.4f && c.b > c.r + 0.25f && c.b > c.g + 0.15f; }

// From the chase camera: the sky above, grass on both sides of the avenue, the chosen bus
// (yellow) in the middle of the view, its timber load (brown) at the bottom.
TEST_F(MissionPicturesTest, DrivingViewShowsTheBusOnTheAvenueUnderTheSky) {
    const Picture p = Show(5, 10);
    offscreen::Save(p, "mission3_driving");
    ASSERT_GT(p.width, 0);
    EXPECT_EQ(gl->glErrors(), 0);
    const Color sky = p.Mean(0.3f, 0.9f, 0.7f, 1.0f);
    const Color bus = p.Mean(0.42f, 0.3f, 0.58f, 0.6f);
    const Color grassLeft = p.Mean(0.0f, 0.35f, 0.1f, 0.5f);
    const Color grassRight = p.Mean(0.9f, 0.35f, 1.0f, 0.5f);
    const Color logs = p.Mean(0.38f, 0.0f, 0.62f, 0.08f);
    EXPECT_TRUE(SkyBlue(sky)) << Rgb(sky);
    EXPECT_TRUE(Yellow(bus)) << Rgb(bus);
    EXPECT_TRUE(Green(grassLeft)) << Rgb(grassLeft);
    EXPECT_TRUE(Green(grassRight)) << Rgb(grassRight);
    EXPECT_TRUE(logs.r > logs.g && logs.g > logs.b && logs.r < 0.7f) << Rgb(logs);
}

// From the rig behind the guide at the airport: the guide (blue) in the middle of the view on
// the paved apron, grass at the side, the sky above.
TEST_F(MissionPicturesTest, WalkingViewShowsTheGuideAtTheAirport) {
    const Picture p = Show(3, 10);
    offscreen::Save(p, "mission1_walking");
    ASSERT_GT(p.width, 0);
    EXPECT_EQ(gl->glErrors(), 0);
    const Color sky = p.Mean(0.3f, 0.9f, 0.7f, 1.0f);
    const Color guide = p.Mean(0.48f, 0.4f, 0.52f, 0.5f);
    const Color grass = p.Mean(0.0f, 0.3f, 0.08f, 0.42f);
    const Color apron = p.Mean(0.3f, 0.0f, 0.45f, 0.15f);
    EXPECT_TRUE(SkyBlue(sky)) << Rgb(sky);
    EXPECT_TRUE(GuideBlue(guide)) << Rgb(guide);
    EXPECT_TRUE(Green(grass)) << Rgb(grass);
    EXPECT_LT(std::abs(apron.r - apron.b), 0.1f) << Rgb(apron);  // grey paving
}

}  // namespace
}  // namespace scenes
