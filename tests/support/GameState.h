#pragma once
// ResetProcessState: the game's process-wide static state (level flags, the menu's sound and
// scene loads, the joystick and its axes, the axis registry, the listener's volume, the
// platform) set back to what a new run of the program starts with. Main thread only.

#include "engine/audio/AudioListener.h"
#include "engine/controls/AxisRegistry.h"
#include "engine/platform/Platform.h"
#include "game_shell/GameManager.h"
#include "game_shell/MenuManger.h"
#include "game_shell/TaptoContinue.h"
#include "game_shell/TextTyping.h"
#include "game_shell/gamplaymanager.h"
#include "gameplay/ArrowPointer.h"
#include "gameplay/SimpleJoystick.h"
#include "gameplay/check_animation.h"
#include "gameplay/destination.h"

namespace testsupport {

inline void ResetProcessState() {
    using game_shell::GameManager;
    using gameplay::check_animation;
    using gameplay::destination;
    using gameplay::SimpleJoystick;
    GameManager::GameOver = GameManager::LevelCleared = GameManager::GamePaused = GameManager::PauseOnce = false;
    game_shell::MenuManger::sound_bool = true;
    game_shell::MenuManger::async2.reset();
    game_shell::TaptoContinue::async1.reset();
    game_shell::gamplaymanager::async1.reset();
    game_shell::TextTyping::person_controls = false;
    gameplay::ArrowPointer::follow_bool = false;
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

}  // namespace testsupport
