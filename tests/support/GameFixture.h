#pragma once
// The game as the program runs it headless: HeadlessGame assembles it (physics, navigation,
// the retained UI and its pointer events, the GUI pass, the game's scenes, scripted input);
// GameFixture is a GoogleTest fixture holding one on a 1280 x 720 screen, with a log capture,
// and the process-wide state reset around each test. Main thread only.

#include <gtest/gtest.h>

#include <cstddef>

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
#include "scenes/GameScenes.h"
#include "tests/support/GameState.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/UiPointers.h"

namespace testsupport {

struct HeadlessGame {
    HeadlessGame()
        : engine(HeadlessOptions(true, TG_CONTENT_DIR)),
          physics(engine),
          navigation(engine),
          ui(engine),
          gui(engine),
          pointers(engine, UiPointerRaycast) {
        scenes::GameScenes::RegisterAll(engine);
        engine.SetInputSource(&input);
    }

    engine::Engine engine;
    engine::PhysicsWorld physics;
    engine::navigation::NavigationSystem navigation;
    engine::ui::UiSystem ui;
    engine::ui::ImmediateGui gui;
    engine::controls::PointerInput pointers;
    engine::ScriptedInput input;
};

// The log capture, a base ahead of the game so that it sees the game built and torn down.
struct CapturedLog {
    std::size_t Errors() const {
        std::size_t n = 0;
        for (const auto& e : log.entries()) n += e.level == engine::LogLevel::Error;
        return n;
    }

    engine::LogCapture log;
};

class GameFixture : public ::testing::Test, protected CapturedLog, protected HeadlessGame {
protected:
    GameFixture() {
        ResetProcessState();
        engine::platform::Platform::SetScreenSize(1280, 720);
    }
    ~GameFixture() override { ResetProcessState(); }

    engine::Scene& scene() { return engine.scene(); }
};

}  // namespace testsupport
