#pragma once
// GameplayFixture: the shared headless engine with scripted input, plus the GUI pass, the
// process-wide state of the level reset around each test, and scenes built by the test at
// chosen build indices (walking and driving behaviour follows the index).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/ImmediateGui.h"
#include "game_shell/GameManager.h"
#include "gameplay/SimpleJoystick.h"
#include "gameplay/destination.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameState.h"
#include "tests/support/HeadlessEngine.h"

namespace gameplay::testing {

inline constexpr double kFrame = testsupport::kFrameTime;

class GameplayFixture : public testsupport::EngineFixture {
protected:
    GameplayFixture() : gui(engine) { testsupport::ResetProcessState(); }
    ~GameplayFixture() override { testsupport::ResetProcessState(); }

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
