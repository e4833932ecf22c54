// The main menu drawn offscreen by the OpenGL backends, 3D and interface, as a player sees it:
// the menu's buttons over its panel, and the showrooms' models on their stage, each model in
// its own colours. Measured by the colours of picture regions a missing or misplaced part
// would change.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/Platform.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlUiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "game_shell/MenuManger.h"
#include "scenes/GameScenes.h"
#include "tests/engine/render/OffscreenFixture.h"

namespace scenes {
namespace {

using engine::Color;
using offscreen::Picture;

class MenuPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        OFFSCREEN_OR_SKIP();
        engine::platform::Platform::Reset();
        engine::Screen::Reset();
        engine::Screen::SetSize(1280, 720);  // the interface's reference size
        engine::Screen::SetQualityLevel(0);  // drawn at half size: a quarter of the pixels to shade
        engine::RenderSettings::fog = false;
        engine::RenderSettings::skybox = nullptr;
        game_shell::MenuManger::sound_bool = true;
        engine::EngineOptions o;
        o.persistentPrefs = false;
        o.resourcesRoot = TG_CONTENT_DIR;
        engine = std::make_unique<engine::Engine>(o);
        gl = std::make_unique<engine::GlRenderer>(engine->resources());
        render = std::make_unique<engine::RenderSystem>(*engine, gl.get());
        uiGl = std::make_unique<engine::ui::GlUiRenderer>(engine->resources());
        ui = std::make_unique<engine::ui::UiSystem>(*engine, uiGl.get());
        GameScenes::RegisterAll(*engine);
        engine->StartScene(GameScenes::kMainMenu);
        engine->RunFrames(8, 0.05);
    }
    void TearDown() override {
        ui.reset();
        uiGl.reset();
        render.reset();
        gl.reset();
        engine.reset();
        engine::Screen::Reset();
        game_shell::MenuManger::async2.reset();
    }
    // Presses a button of the menu and lets its panel open.
    void Press(const char* button) {
        engine::SceneObject* o = engine->scene().FindIncludingInactive(button);
        ASSERT_NE(o, nullptr) << button;
        o->GetComponent<engine::ui::Button>()->Click();
        engine->RunFrames(8, 0.05);  // the model's display after 0.1 s, the panel's fade
    }
    Picture Shot(const char* name) {
        engine->RunFrames(1, 0.05);
        Picture p;
        p.rgba = gl->ReadPixels(p.width, p.height);
        offscreen::Save(p, name);
        return p;
    }

    engine::LogCapture log;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::GlRenderer> gl;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<engine::ui::GlUiRenderer> uiGl;
    std::unique_ptr<engine::ui::UiSystem> ui;
};

std::string Rgb(const Color& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

bool Orange(const Color& c) { return c.r > 0.8f && c.g > 0.35f && c.g < 0.75f && c.b < 0.35f; }
// Hues of lit and shaded paint.
bool Yellow(const Color& c) { return c.r > 0.35f && c.g > 0.75f * c.r && c.b < 0.5f * c.g; }
bool Blue(const Color& c) { return c.b > 0.3f && c.b > 1.5f * c.r && c.b > 1.2f * c.g; }
bool Red(const Color& c) { return c.r > 0.3f && c.r > 2.0f * c.g && c.r > 2.0f * c.b; }
bool Sky(const Color& c) { return c.r > 0.6f && c.b > c.r + 0.1f; }
bool Pale(const Color& c) { return c.r > 0.6f && c.g > 0.6f && c.b > 0.6f && std::abs(c.r - c.b) < 0.12f; }
float Luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The main panel (dark, rounded) over the menu's picture, its buttons in their orange.
TEST_F(MenuPicturesTest, MainMenuShowsItsButtonsOverItsPanel) {
    const Picture p = Shot("main_menu");
    ASSERT_GT(p.width, 0);
    EXPECT_EQ(gl->glErrors(), 0);
    const Color play = p.Mean(0.39f, 0.65f, 0.43f, 0.68f);  // the Play button left of its label
    const Color quit = p.Mean(0.74f, 0.1f, 0.77f, 0.13f);
    const Color panel = p.Mean(0.1f, 0.5f, 0.2f, 0.6f);
    EXPECT_TRUE(Orange(play)) << Rgb(play);
    EXPECT_TRUE(Orange(quit)) << Rgb(quit);
    EXPECT_LT(Luminance(panel), 0.3f) << Rgb(panel);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "UI texture not found")) << testing::PrintToString(log.lines());
}

// Each showroom model stands on the stage in its own colours, under the stage camera's sky,
// with the showroom's controls over it.
TEST_F(MenuPicturesTest, ShowroomsShowEachModelOnTheStage) {
    struct Step {
        const char* press;
        const char* picture;
        bool (*looks)(const Color&);
        bool van;
    };
    const Step steps[] = {
        {"Play Button", "showroom_bus0", Yellow, false}, {"Next Bus", "showroom_bus1", Blue, false},
        {"Next Bus", "showroom_bus2", Red, false},       {"Select Bus", "showroom_van0", Pale, true},
        {"Next Van", "showroom_van1", Blue, true},       {"Next Van", "showroom_van2", Red, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.picture);
        Press(step.press);
        const Picture p = Shot(step.picture);
        ASSERT_GT(p.width, 0);
        const Color model = step.van ? p.Mean(0.44f, 0.52f, 0.52f, 0.55f) : p.Mean(0.43f, 0.47f, 0.5f, 0.51f);
        EXPECT_TRUE(step.looks(model)) << Rgb(model);
        const Color sky = p.Mean(0.3f, 0.85f, 0.7f, 0.95f);
        EXPECT_TRUE(Sky(sky)) << Rgb(sky);                      // the menu's picture is hidden
        const Color next = p.Mean(0.83f, 0.45f, 0.85f, 0.48f);  // the ">" button
        EXPECT_TRUE(Orange(next)) << Rgb(next);
    }
    EXPECT_EQ(gl->glErrors(), 0);
}

}  // namespace
}  // namespace scenes
