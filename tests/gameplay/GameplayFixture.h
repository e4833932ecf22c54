#pragma once
// GameplayFixture: an in-memory engine with the GUI pass and scripted input, the process-wide
// state of the level reset around each test, and scenes built by the test at chosen build
// indices (walking and driving behaviour follows the index).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/controls/AxisRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ImmediateGui.h"
#include "game_shell/GameManager.h"
#include "game_shell/TextTyping.h"
#include "gameplay/ArrowPointer.h"
#include "gameplay/SimpleJoystick.h"
#include "gameplay/check_animation.h"
#include "gameplay/destination.h"

namespace gameplay::testing {

inline constexpr double kFrame = 1.0 / 60.0;

inline engine::EngineOptions MemoryOptions() {
    engine::EngineOptions o;
    o.persistentPrefs = false;
    return o;
}

inline void ResetLevelState() {
    using game_shell::GameManager;
    GameManager::GameOver = GameManager::LevelCleared = GameManager::GamePaused = GameManager::PauseOnce = false;
    game_shell::TextTyping::person_controls = false;
    ArrowPointer::follow_bool = false;
    destination::done = destination::start_timer_bool = false;
    destination::timer_f = 0.0f;
    check_animation::idle_bool = check_animation::walk_bool = check_animation::run_bool = false;
    SimpleJoystick::drag_bool = false;
    SimpleJoystick::HorizintalAxis.reset();
    SimpleJoystick::VerticalAxis.reset();
    engine::controls::AxisRegistry::Global().Reset();
    engine::audio::AudioListener::SetVolume(1.0f);
    engine::platform::Platform::Reset();
}

class GameplayFixture : public ::testing::Test {
protected:
    GameplayFixture() : engine(MemoryOptions()), gui(engine) {
        ResetLevelState();
        engine.SetInputSource(&input);
    }
    ~GameplayFixture() override { ResetLevelState(); }

    // Registers `build` as scene `index` and starts it.
    void Start(int index, std::function<void(engine::Scene&)> build) {
        engine.scenes().Register(index, "fixture " + std::to_string(index), std::move(build));
        engine.StartScene(index);
    }
    engine::Scene& scene() { return engine.scene(); }
    void Frames(int n) { engine.RunFrames(n, kFrame); }
    void Run(double seconds) { engine.RunFor(seconds, kFrame); }
    int Pref(const char* key) { return engine.prefs().GetInt(key); }

    engine::LogCapture log;
    engine::Engine engine;
    engine::ui::ImmediateGui gui;
    engine::ScriptedInput input;
};

}  // namespace gameplay::testing
