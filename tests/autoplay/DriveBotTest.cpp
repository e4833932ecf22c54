// DriveBot drives each driving mission from its start along the mission's route into its bay
// through the keys alone, on the real physics with the trailer and its timber, the mission's AI
// traffic, lights and hazards; the game itself clears the level (its typed success text) and
// pays for it, and nothing is lost on the way.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "autoplay/DriveBot.h"
#include "engine/audio/AudioListener.h"
#include "engine/controls/AxisRegistry.h"
#include "engine/controls/PointerInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiSystem.h"
#include "game_shell/GameManager.h"
#include "game_shell/MenuManger.h"
#include "game_shell/TaptoContinue.h"
#include "game_shell/TextTyping.h"
#include "game_shell/gamplaymanager.h"
#include "gameplay/ArrowPointer.h"
#include "gameplay/SimpleJoystick.h"
#include "gameplay/check_animation.h"
#include "gameplay/destination.h"
#include "scenes/GameScenes.h"
#include "scenes/MissionTable.h"
#include "tests/support/UiPointers.h"

namespace autoplay {
namespace {

using game_shell::GameManager;
using gameplay::destination;

// One physics step per frame.
constexpr double kStep = 0.02;

void ResetProcessState() {
    GameManager::GameOver = GameManager::LevelCleared = GameManager::GamePaused = GameManager::PauseOnce = false;
    game_shell::MenuManger::sound_bool = true;
    game_shell::MenuManger::async2.reset();
    game_shell::TaptoContinue::async1.reset();
    game_shell::gamplaymanager::async1.reset();
    game_shell::TextTyping::person_controls = false;
    gameplay::ArrowPointer::follow_bool = false;
    destination::done = destination::start_timer_bool = false;
    destination::timer_f = 0.0f;
    gameplay::check_animation::idle_bool = gameplay::check_animation::walk_bool =
        gameplay::check_animation::run_bool = false;
    gameplay::SimpleJoystick::drag_bool = false;
    gameplay::SimpleJoystick::HorizintalAxis.reset();
    gameplay::SimpleJoystick::VerticalAxis.reset();
    engine::controls::AxisRegistry::Global().Reset();
    engine::audio::AudioListener::SetVolume(1.0f);
    engine::platform::Platform::Reset();
}

engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.persistentPrefs = false;
    o.resourcesRoot = TG_CONTENT_DIR;
    return o;
}

struct Drive {
    int scene;
    bool pays;  // a driving level: the typed success text clears it and pays
};

void PrintTo(const Drive& d, std::ostream* os) { *os << "scene " << d.scene; }

class DriveBotMission : public ::testing::TestWithParam<Drive> {
protected:
    DriveBotMission()
        : engine(Options()),
          physics(engine),
          navigation(engine),
          ui(engine),
          gui(engine),
          pointers(engine, testsupport::UiPointerRaycast) {
        ResetProcessState();
        engine::platform::Platform::SetScreenSize(1280, 720);
        engine.SetInputSource(&input);
        scenes::GameScenes::RegisterAll(engine);
    }
    ~DriveBotMission() override { ResetProcessState(); }

    template <class F>
    bool RunUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            if (done()) return true;
            engine.Frame(kStep);
        }
        return done();
    }

    engine::LogCapture log;
    engine::Engine engine;
    engine::PhysicsWorld physics;
    engine::navigation::NavigationSystem navigation;
    engine::ui::UiSystem ui;
    engine::ui::ImmediateGui gui;
    engine::controls::PointerInput pointers;
    engine::ScriptedInput input;
};

TEST_P(DriveBotMission, DrivesIntoTheBayAndTheGameClearsTheLevel) {
    const Drive drive = GetParam();
    const scenes::MissionTable table = scenes::MissionTable::Load(engine.resources());
    const scenes::MissionParams* mission = table.Find(drive.scene);
    ASSERT_NE(mission, nullptr);
    ASSERT_GE(mission->route.size(), 2u) << "the mission has no route";
    EXPECT_LT(glm::distance(mission->route.back(), mission->goalAt), 0.5f) << "the route ends in the bay";

    engine.StartScene(drive.scene);
    ASSERT_TRUE(RunUntil([&] { return engine.scene().Find("GamePlayUI") != nullptr; }, 30.0)) << "the briefing ends";
    const double started = engine.time().gameTime();
    DriveBot bot(engine, input, Route(mission->route));
    // A generous limit: the route at a walking pace.
    const double limit = bot.route().length() / 2.0 + 30.0;
    const bool ended = RunUntil(
        [&] {
            bot.Update();
            return bot.arrived() || GameManager::GameOver || !bot.trouble().empty();
        },
        limit);
    const double seconds = engine.time().gameTime() - started;
    engine::Transform& bus = engine.scene().Find("Bus")->transform();
    ASSERT_TRUE(ended) << "still driving after " << seconds << " s at (" << bus.position().x << ", "
                       << bus.position().z << ")";
    ASSERT_FALSE(GameManager::GameOver) << testing::PrintToString(log.lines());
    ASSERT_TRUE(bot.trouble().empty()) << bot.trouble();
    ASSERT_TRUE(bot.arrived());
    EXPECT_TRUE(destination::done);
    // Stopped inside the bay: the bus's centre is within the bay's half size of its centre.
    const engine::Vec3 at = bus.position();
    EXPECT_LT(glm::distance(engine::Vec2(at.x, at.z), mission->goalAt), 12.0f);
    std::printf("scene %d: into the bay after %.1f game seconds\n", drive.scene, seconds);

    if (drive.pays) {
        // The game's own clear: the success text is typed out and the level-clear pays once.
        EXPECT_FALSE(GameManager::LevelCleared);
        ASSERT_TRUE(RunUntil([] { return GameManager::LevelCleared; }, 15.0));
        engine.RunFrames(2, kStep);
        EXPECT_EQ(engine.prefs().GetInt("Money"), 200);
        EXPECT_EQ(engine.prefs().GetInt("levelscleared"), drive.scene);
    } else {
        // Arrival in a scene of the other kind only marks the destination as reached.
        engine.RunFrames(50, kStep);
        EXPECT_FALSE(GameManager::LevelCleared);
        EXPECT_EQ(engine.prefs().GetInt("Money"), 0);
    }
    EXPECT_FALSE(GameManager::GameOver);
    EXPECT_EQ(engine.prefs().GetInt("timber"), 0) << "the timber stays on the trailer";
}

INSTANTIATE_TEST_SUITE_P(Missions, DriveBotMission, ::testing::Values(Drive{5, true}, Drive{6, true}, Drive{15, true}, Drive{24, true},
                                           Drive{26, false}),
                         [](const testing::TestParamInfo<Drive>& i) { return "Scene" + std::to_string(i.param.scene); });

}  // namespace
}  // namespace autoplay
