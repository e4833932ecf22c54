// The game's 28 scenes in build order, by name, and the mission rows they are looked up by.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiSystem.h"
#include "scenes/GameScenes.h"
#include "tests/support/EngineFixture.h"

namespace {

using scenes::GameScenes;

// Registers the game's scenes in a fresh headless engine. Platform state is static, so it is reset
// on both sides of each test.
class GameScenesTest : public testsupport::EngineFixture {
protected:
    GameScenesTest() : EngineFixture(testsupport::HeadlessOptions(true, TG_CONTENT_DIR)), ui(engine), gui(engine) {
        engine::platform::Platform::Reset();
        GameScenes::RegisterAll(engine);
    }
    ~GameScenesTest() override { engine::platform::Platform::Reset(); }

    // Both are built on the base class's engine and are destroyed before it.
    engine::ui::UiSystem ui;
    engine::ui::ImmediateGui gui;
};

TEST_F(GameScenesTest, TwentyEightScenesInBuildOrder) {
    EXPECT_EQ(engine.scenes().count(), 28);
    EXPECT_EQ(engine.scenes().NameOf(GameScenes::kSplash), "Splash");
    EXPECT_EQ(engine.scenes().NameOf(GameScenes::kTitle), "Title");
    EXPECT_EQ(engine.scenes().NameOf(GameScenes::kMainMenu), "MainMenu");
    // Level numbers trail scene indices by two: scene 3 is "Level1" and scene 27 is "Level25".
    for (int scene = GameScenes::kFirstMission; scene <= GameScenes::kLastMission; ++scene)
        EXPECT_EQ(engine.scenes().NameOf(scene), "Level" + std::to_string(scene - 2)) << scene;
    // Indices 0 to 2 are real scenes without a mission row; 28 is one past the last scene, 27.
    for (int outside : {-1, 0, 1, 2, 28, 100}) EXPECT_EQ(GameScenes::Mission(outside), nullptr) << outside;
}

}  // namespace
