#pragma once
// ScriptRunner: plays a parsed headless script against a running engine at a fixed frame time,
// printing what it does not do and stopping at the first expectation that fails.
// Main thread only.
//
// The engine must have the game's scenes registered, a UiSystem, and `input` installed as its
// input source. Unless the script starts with `start N`, scene 0 starts first.

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game_shell/ScriptLine.h"

namespace engine {
class Engine;
class ScriptedInput;
}  // namespace engine

namespace game_shell {

class ScriptRunner {
public:
    static constexpr double kFrameTime = kScriptFrameTime;

    ScriptRunner(engine::Engine& engine, engine::ScriptedInput& input, std::ostream& out);

    // 0 when every expectation held, 1 at the first that did not (printed).
    int Run(const std::vector<ScriptLine>& lines);
    // Runs one line; false (and `failure`) when an expectation did not hold.
    bool Step(const ScriptLine& line, std::string& failure);
    // Scene index, flags, time scale and volume, open panels, texts on screen, preference keys.
    void Print();

    int framesRun() const { return frames_; }

private:
    void Frames(int n);
    void RunFor(double seconds);
    bool Press(const ScriptLine& line, std::string& failure);

    engine::Engine& engine_;
    engine::ScriptedInput& input_;
    std::ostream& out_;
    engine::LogCapture log_{false};
    int frames_ = 0;
};

}  // namespace game_shell
