// tourist-guide: the game.
//
//   tourist-guide --headless --script FILE [--prefs DIR] [--resources DIR] [--captures DIR]
//
// Headless: no window, 1/60 s per frame, driven by the script FILE (one action a line).
// Exit status: 0 when every expectation held, 1 at the first that failed, 2 for a usage error
// or a script line that cannot be understood (nothing runs then).

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiSystem.h"
#include "game_shell/ScriptLine.h"
#include "game_shell/ScriptRunner.h"
#include "scenes/GameScenes.h"

namespace {

constexpr const char* kUsage =
    "usage: tourist-guide --headless --script FILE [--prefs DIR] [--resources DIR] [--captures DIR]\n";

}  // namespace

int main(int argc, char** argv) {
    engine::EngineOptions options;
    if (auto error = options.ParseArgs(argc, argv)) {
        std::cerr << *error << "\n" << kUsage;
        return 2;
    }
    bool headless = false;
    std::string script;
    std::string captures;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            script = argv[++i];
        } else if (std::strcmp(argv[i], "--captures") == 0 && i + 1 < argc) {
            captures = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "unknown argument: " << argv[i] << "\n" << kUsage;
            return 2;
        }
    }
    if (!headless) {
        std::cerr << "tourist-guide: this build has no window backend; run it with --headless --script FILE\n";
        return 2;
    }
    if (script.empty()) {
        std::cerr << "--headless needs --script FILE\n" << kUsage;
        return 2;
    }
    std::ifstream in(script, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read the script " << script << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    game_shell::ScriptParse parsed = game_shell::ParseScript(text.str());
    if (!parsed.error.empty()) {
        std::cerr << script << ": " << parsed.error << "\n";
        return 2;
    }

    if (options.resourcesRoot.empty()) options.resourcesRoot = TG_CONTENT_DIR;
    engine::Engine engine(options);
    engine::platform::Platform::LoadSettings(engine.resources());
    const auto& settings = engine::platform::Platform::settings();
    engine::platform::Platform::SetScreenSize(settings.windowWidth, settings.windowHeight);
    if (!captures.empty()) engine::platform::Platform::SetCaptureDirectory(captures);
    engine::ScriptedInput input;
    engine.SetInputSource(&input);
    engine::ui::UiSystem ui(engine);
    engine::ui::ImmediateGui gui(engine);
    scenes::GameScenes::RegisterAll(engine);

    game_shell::ScriptRunner runner(engine, input, std::cout);
    const int status = runner.Run(parsed.lines);
    std::cout << (status == 0 ? "script passed" : "script failed") << " after " << runner.framesRun() << " frames\n";
    return status;
}
