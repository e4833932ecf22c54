#pragma once
// GameplayFixture: the shared headless engine with scripted input, plus the GUI pass, the
// process-wide state of the level reset around each test, and scenes built by the test at
// chosen build indices (walking and driving behaviour follows the index).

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
#include "tests/support/EngineFixture.h"
#include "tests/support/HeadlessEngine.h"

namespace gameplay::testing {

inline constexpr double kFrame = testsupport::kFrameTime;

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

class GameplayFixture : public testsupport::EngineFixture {
protected:
    GameplayFixture() : gui(engine) { ResetLevelState(); }
    ~GameplayFixture() override { ResetLevelState(); }

    // Registers `build` as scene `index` and starts it.
    void Start(int index, std::function<void(engine::Scene&)> build) {
        engine.scenes().Register(index, "fixture " + std::to_string(index), std::move(build));
        engine.StartScene(index);
    }
    engine::Scene& scene() { return engine.scene(); }
    void Run(double seconds) { engine.RunFor(seconds, kFrame); }
    int Pref(const char* key) { return engine.prefs().GetInt(key); }

    engine::LogCapture log;
    engine::ui::ImmediateGui gui;
};

}  // namespace gameplay::testing
