#pragma once
// GameFixture: an in-memory game (engine, retained UI, GUI pass, scripted input, the 28 scenes)
// with the process-wide state reset before each test, and script lines run against it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiSystem.h"
#include "game_shell/GameManager.h"
#include "game_shell/MenuManger.h"
#include "game_shell/ScriptLine.h"
#include "game_shell/ScriptRunner.h"
#include "game_shell/TaptoContinue.h"
#include "game_shell/TextTyping.h"
#include "game_shell/gamplaymanager.h"
#include "scenes/GameScenes.h"
#include "tests/support/HeadlessEngine.h"

namespace game_shell::testing {

inline engine::EngineOptions MemoryOptions() { return testsupport::HeadlessOptions(true, TG_CONTENT_DIR); }

inline void ResetProcessState() {
    GameManager::GameOver = GameManager::LevelCleared = GameManager::GamePaused = GameManager::PauseOnce = false;
    MenuManger::sound_bool = true;
    MenuManger::async2.reset();
    TaptoContinue::async1.reset();
    gamplaymanager::async1.reset();
    TextTyping::person_controls = false;
    engine::audio::AudioListener::SetVolume(1.0f);
    engine::platform::Platform::Reset();
}

class GameFixture : public ::testing::Test {
protected:
    GameFixture() : engine(MemoryOptions()), ui(engine), gui(engine) {
        ResetProcessState();
        engine.SetInputSource(&input);
        scenes::GameScenes::RegisterAll(engine);
    }
    ~GameFixture() override { ResetProcessState(); }

    // Runs script lines (the text of a script); returns the runner's status, output in `output`.
    int Script(const std::string& text) {
        ScriptParse parsed = ParseScript(text);
        EXPECT_EQ(parsed.error, "");
        if (!parsed.error.empty()) return 2;
        std::ostringstream out;
        ScriptRunner runner(engine, input, out);
        int status = 0;
        if (!started_ && (parsed.lines.empty() || parsed.lines.front().kind != ScriptLine::Kind::Start)) {
            status = runner.Run(parsed.lines);
        } else {
            for (const ScriptLine& l : parsed.lines) {
                std::string failure;
                if (!runner.Step(l, failure)) {
                    out << "line " << l.line << ": " << l.source << ": FAILED: " << failure << "\n";
                    status = 1;
                    break;
                }
            }
        }
        started_ = true;
        output = out.str();
        return status;
    }
    // Starts scene `index` directly.
    void Start(int index) {
        engine.StartScene(index);
        started_ = true;
    }
    void Run(double seconds) { engine.RunFor(seconds, ScriptRunner::kFrameTime); }
    void Frames(int n) { engine.RunFrames(n, ScriptRunner::kFrameTime); }
    int Pref(const char* key) { return engine.prefs().GetInt(key); }

    engine::LogCapture log;
    engine::Engine engine;
    engine::ui::UiSystem ui;
    engine::ui::ImmediateGui gui;
    engine::ScriptedInput input;
    std::string output;

private:
    bool started_ = false;
};

// Asserts that a script ran with every expectation holding, printing its output otherwise.
#define EXPECT_SCRIPT(text) EXPECT_EQ(Script(text), 0) << output

}  // namespace game_shell::testing
