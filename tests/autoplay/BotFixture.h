/*
 * A test deriving from BotFixture gets an engine with its systems already attached, a scripted
 * input source and a log capture, and starts whichever scene it needs. The level's flags, timers
 * and pending handles are static, so they outlive any one engine. ResetProcessState therefore runs
 * both before a test body and after it, and neither a previous test nor a later one sees
 * leftovers.
 */
#pragma once
// BotFixture: the game as the program runs it headless (physics, navigation, the retained UI
// and its pointer events, the GUI pass, the game's 28 scenes), with the process-wide state of
// the level reset around each test, for the player bot's tests.

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/controls/AxisRegistry.h"
#include "engine/controls/PointerInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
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
#include "tests/support/HeadlessEngine.h"
#include "tests/support/UiPointers.h"

namespace autoplay::testing {

// A new static that game code changes during play needs a line here, or its value carries over
// into the next test in the same process and results depend on test order.
inline void ResetProcessState() {
    using game_shell::GameManager;
    GameManager::GameOver = GameManager::LevelCleared = GameManager::GamePaused = GameManager::PauseOnce = false;
    // The one flag here that resets to true.
    game_shell::MenuManger::sound_bool = true;
    game_shell::MenuManger::async2.reset();
    game_shell::TaptoContinue::async1.reset();
    game_shell::gamplaymanager::async1.reset();
    game_shell::TextTyping::person_controls = false;
    gameplay::ArrowPointer::follow_bool = false;
    gameplay::destination::done = gameplay::destination::start_timer_bool = false;
    gameplay::destination::timer_f = 0.0f;
    gameplay::check_animation::idle_bool = gameplay::check_animation::walk_bool = gameplay::check_animation::run_bool =
        false;
    gameplay::SimpleJoystick::drag_bool = false;
    gameplay::SimpleJoystick::HorizintalAxis.reset();
    gameplay::SimpleJoystick::VerticalAxis.reset();
    engine::controls::AxisRegistry::Global().Reset();
    engine::audio::AudioListener::SetVolume(1.0f);
    engine::platform::Platform::Reset();
}

class BotFixture : public ::testing::Test {
protected:
    // The body runs once all members exist, so the engine can be handed the address of input,
    // although that is declared last.
    BotFixture()
        : engine(testsupport::HeadlessOptions(true, TG_CONTENT_DIR)),
          physics(engine),
          navigation(engine),
          ui(engine),
          gui(engine),
          pointers(engine, testsupport::UiPointerRaycast) {
        ResetProcessState();
        // Comes after ResetProcessState because that calls Platform::Reset, which could otherwise
        // discard this size.
        engine::platform::Platform::SetScreenSize(1280, 720);
        engine.SetInputSource(&input);
        scenes::GameScenes::RegisterAll(engine);
    }
    // This body runs before the members are destroyed, so the static handles are let go while the
    // engine still exists.
    ~BotFixture() override { ResetProcessState(); }

    engine::Scene& scene() { return engine.scene(); }
    std::size_t Errors() const {
        std::size_t n = 0;
        // The comparison adds 1 for an entry at exactly Error level and 0 for any other.
        for (const auto& e : log.entries()) n += e.level == engine::LogLevel::Error;
        return n;
    }

    // Members are built in this order and destroyed in reverse: the capture is in place before the
    // engine starts and outlasts it, and the systems, which take the engine by reference, go
    // before it does.
    engine::LogCapture log;
    engine::Engine engine;
    engine::PhysicsWorld physics;
    engine::navigation::NavigationSystem navigation;
    engine::ui::UiSystem ui;
    engine::ui::ImmediateGui gui;
    engine::controls::PointerInput pointers;
    engine::ScriptedInput input;
};

}  // namespace autoplay::testing
