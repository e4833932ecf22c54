// The game's 28 scenes: the build order and names, the mission table, and what each mission
// scene is built with according to its row.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "scenes/GameScenes.h"
#include "tests/support/EngineFixture.h"

namespace {

using scenes::GameScenes;
using scenes::MissionKind;

class GameScenesTest : public testsupport::EngineFixture {
protected:
    GameScenesTest() : EngineFixture(testsupport::HeadlessOptions(true, TG_CONTENT_DIR)), ui(engine), gui(engine) {
        engine::platform::Platform::Reset();
        GameScenes::RegisterAll(engine);
    }
    ~GameScenesTest() override { engine::platform::Platform::Reset(); }

    engine::ui::UiSystem ui;
    engine::ui::ImmediateGui gui;
};

TEST_F(GameScenesTest, TwentyEightScenesInBuildOrder) {
    EXPECT_EQ(engine.scenes().count(), 28);
    EXPECT_EQ(engine.scenes().NameOf(GameScenes::kSplash), "Splash");
    EXPECT_EQ(engine.scenes().NameOf(GameScenes::kTitle), "Title");
    EXPECT_EQ(engine.scenes().NameOf(GameScenes::kMainMenu), "MainMenu");
    for (int scene = GameScenes::kFirstMission; scene <= GameScenes::kLastMission; ++scene)
        EXPECT_EQ(engine.scenes().NameOf(scene), "Level" + std::to_string(scene - 2)) << scene;
    for (int outside : {-1, 0, 1, 2, 28, 100}) EXPECT_EQ(GameScenes::Mission(outside), nullptr) << outside;
}

TEST_F(GameScenesTest, EachMissionSceneIsBuiltFromItsRow) {
    for (int scene = GameScenes::kFirstMission; scene <= GameScenes::kLastMission; ++scene) {
        SCOPED_TRACE(scene);
        const scenes::MissionScene* m = GameScenes::Mission(scene);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->scene, scene);
        EXPECT_EQ(m->mission, scene - 2);
        EXPECT_EQ(m->kind == MissionKind::Other, scene >= 25);
        EXPECT_EQ(m->levelManager, scene != 25);

        engine::LogCapture log;
        engine.StartScene(scene);
        engine.Frame(testsupport::kFrameTime);
        for (const engine::LogEntry& e : log.entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
        engine::Scene& s = engine.scene();
        EXPECT_EQ(s.buildIndex(), scene);
        EXPECT_EQ(s.FindIncludingInactive("Level manager") != nullptr, m->levelManager);
        EXPECT_EQ(s.FindIncludingInactive("Guide") != nullptr, m->kind == MissionKind::Walking);
        engine::SceneObject* title = s.FindIncludingInactive("Mission Title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetComponent<engine::ui::Text>()->text(), "Mission " + std::to_string(m->mission));
        engine::SceneObject* hint = s.FindIncludingInactive("Controls Hint");
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->GetComponent<engine::ui::Text>()->text(),
                  m->kind == MissionKind::Driving ? "Steer, accelerate, brake" : "Walk with the joystick");
    }
}

}  // namespace
