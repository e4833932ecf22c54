// tourist-guide: the game.
//
//   tourist-guide [--size WxH] [--frames N [--screenshot FILE]] [--record FILE] [--quality 0|1|2]
//                 [--trace-ui] [--frame-stats] [--prefs DIR] [--resources DIR] [--captures DIR]
//   tourist-guide --headless --script FILE [--prefs DIR] [--resources DIR] [--captures DIR]
//   tourist-guide --headless --autoplay [--prefs DIR] [--from N] [--to N]
//
// Window (the default): the game played with the mouse and keyboard, from the splash (WindowGame);
// --record FILE writes the session as a script that the headless run replays to the same end.
// Headless: no window, 1/60 s per frame, driven by the script FILE (one action a line); or with
// --autoplay the player bot plays missions --from..--to (all 25 by default) at 0.02 s per frame and
// prints a line per mission and a summary (exit 1 when a mission was not cleared).
// Exit status: 0 when every expectation held and the preferences were saved, 1 at the first
// expectation that failed or when a save failed, 2 for a usage error or a script that cannot
// be run (nothing runs then).

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "apps/tourist-guide/WindowGame.h"
#include "autoplay/Autoplay.h"
#include "engine/controls/PointerInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiSystem.h"
#include "game_shell/ScriptLine.h"
#include "game_shell/ScriptRunner.h"
#include "scenes/GameScenes.h"

namespace {

constexpr const char* kProgram = "tourist-guide";
// Largest script file read.
constexpr std::size_t kMaxScriptBytes = 1u << 20;

int UsageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\nRun with --help for usage.\n", kProgram, message.c_str());
    return 2;
}

// Reads the script: a readable regular file of at most kMaxScriptBytes. Empty `error` on success.
std::string ReadScript(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = "cannot read the script " + path + ": " + (ec ? ec.message() : std::string("no such file"));
        return {};
    }
    if (!fs::is_regular_file(status)) {
        error = "the script " + path + " is not a regular file";
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return {};
    }
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        error = "cannot read the script " + path + ": " + std::strerror(errno);
        return {};
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        error = "the script " + path + " is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
        return {};
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // Print output and the log (stderr) keep the order they happened in when both go to a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    CLI::App app{"The game, in a window; or headless, driven by a script."};
    app.name(kProgram);
    bool headless = false;
    std::string script, prefs, resources, captures;
    app.add_flag("--headless", headless,
                 "Run without a window: driven by --script (1/60 s per frame) or by --autoplay (0.02 s)");
    app.add_option("--script", script, "The script to run (a text file of at most 1 MiB; actions below)")
        ->type_name("FILE");
    app.add_option("--prefs", prefs,
                   "Folder of the preferences store (otherwise $ENGINE_PREFS_DIR, else $XDG_DATA_HOME/tourist-guide, "
                   "else ~/.local/share/tourist-guide)")
        ->type_name("DIR");
    app.add_option("--resources", resources, "The resources root (default: the source tree's content folder)")
        ->type_name("DIR");
    app.add_option("--captures", captures, "Folder where screenshots are written (default: the current folder)")
        ->type_name("DIR");
    std::string size, screenshot;
    int frames = 0;
    app.add_option("--size", size, "Window size, e.g. 1280x720 (default: the game settings)")->type_name("WxH");
    app.add_option("--frames", frames, "Window: run N frames of 1/60 s, then exit")
        ->type_name("N")
        ->check(CLI::PositiveNumber);
    app.add_option("--screenshot", screenshot, "Window: write the last of the --frames as a PNG")->type_name("FILE");
    std::string record;
    app.add_option("--record", record,
                   "Window: write what the player does as a script that --headless --script FILE replays to "
                   "the same end (frames of 1/60 s while recording)")
        ->type_name("FILE");
    bool bot = false;
    int from = 1, to = autoplay::Autoplay::kMissions;
    app.add_flag("--autoplay", bot, "With --headless: the player bot plays the missions from a fresh start");
    app.add_option("--from", from, "Autoplay: first mission (1..25); earlier ones count as cleared in the store")
        ->type_name("N")
        ->check(CLI::Range(1, autoplay::Autoplay::kMissions));
    app.add_option("--to", to, "Autoplay: last mission (1..25)")
        ->type_name("N")
        ->check(CLI::Range(1, autoplay::Autoplay::kMissions));
    int quality = -1;
    bool traceUi = false, frameStats = false;
    app.add_option("--quality", quality, "Window: start with this quality preset (default: the stored one)")
        ->type_name("0|1|2")
        ->check(CLI::Range(0, 2));
    app.add_flag("--trace-ui", traceUi, "Window: print scene, panel and button changes on stdout");
    app.add_flag("--frame-stats", frameStats, "Window: print frame times per scene and load times at exit");
    app.footer(std::string(game_shell::ScriptActionsHelp()));
    // "--prefs=" with nothing after it would otherwise take the next argument as its value.
    for (int i = 1; i < argc; ++i)
        for (const char* flag : {"--script=", "--prefs=", "--resources=", "--captures=", "--screenshot=", "--record="})
            if (std::strcmp(argv[i], flag) == 0)
                return UsageError(std::string(flag, std::strlen(flag) - 1) + " needs a value, not an empty one");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return UsageError(e.what());
    }
    for (const char* flag : {"--prefs", "--resources", "--captures"})
        if (app.count(flag) > 0 && app.get_option(flag)->as<std::string>().empty())
            return UsageError(std::string(flag) + " needs a value, not an empty one");
    const std::filesystem::path root =
        resources.empty() ? std::filesystem::path(TG_CONTENT_DIR) : std::filesystem::path(resources);
    if (!bot && (app.count("--from") > 0 || app.count("--to") > 0))
        return UsageError("--from and --to are for --autoplay");
    if (bot && !script.empty()) return UsageError("--autoplay and --script cannot run together");
    if (bot && from > to) return UsageError("--from " + std::to_string(from) + " is after --to " + std::to_string(to));
    if (!headless) {
        if (!script.empty()) return UsageError("--script runs only with --headless");
        if (bot) return UsageError("--autoplay runs only with --headless");
        if (!screenshot.empty() && frames <= 0) return UsageError("--screenshot needs --frames N");
        tourist_guide::WindowOptions w;
        if (!size.empty() && !tourist_guide::ParseSize(size, w.width, w.height))
            return UsageError("--size " + size + ": expected WxH, each 1..8192");
        w.resources = root;
        w.prefs = prefs;
        w.captures = captures;
        w.frames = frames;
        w.screenshot = screenshot;
        w.record = record;
        w.quality = quality;
        w.trace = traceUi;
        w.frameStats = frameStats;
        return tourist_guide::RunWindow(w);
    }
    for (const char* flag :
         {"--size", "--frames", "--screenshot", "--record", "--quality", "--trace-ui", "--frame-stats"})
        if (app.count(flag) > 0) return UsageError(std::string(flag) + " is for the window, not --headless");
    if (script.empty() && !bot) return UsageError("--headless needs --script FILE or --autoplay");

    game_shell::ScriptParse parsed;
    if (!bot) {
        std::string error;
        const std::string text = ReadScript(script, error);
        if (!error.empty()) return UsageError(error);
        parsed = game_shell::ParseScript(text);
        if (!parsed.error.empty()) {
            std::fprintf(stderr, "%s: %s: %s\n", kProgram, script.c_str(), parsed.error.c_str());
            return 2;
        }
    }

    engine::EngineOptions options;
    options.appName = kProgram;
    if (!prefs.empty()) options.prefsDir = prefs;
    options.resourcesRoot = root;
    engine::Engine engine(options);
    engine::platform::Platform::LoadSettings(engine.resources());
    const auto& settings = engine::platform::Platform::settings();
    engine::platform::Platform::SetScreenSize(settings.windowWidth, settings.windowHeight);
    if (!captures.empty()) engine::platform::Platform::SetCaptureDirectory(captures);
    engine::ScriptedInput input;
    engine.SetInputSource(&input);
    engine::ui::UiSystem ui(engine);
    engine::ui::ImmediateGui gui(engine);
    // On-screen controls take the pointer events of the UI element under the pointer.
    engine::controls::PointerInput pointers(engine, [](const engine::Scene& s, engine::Vec2 p) {
        return engine::controls::PointerHit{engine::ui::UiSystem::Raycast(s, p).object, {}};
    });
    // The scene's bodies, colliders and trigger volumes, then the navigation agents, in the physics steps.
    engine::PhysicsWorld physics(engine);
    engine::navigation::NavigationSystem navigation(engine);
    scenes::GameScenes::RegisterAll(engine);

    int status = 0;
    if (bot) {
        autoplay::AutoplayOptions o;
        o.from = from;
        o.to = to;
        status = autoplay::Autoplay(engine, input, std::cout, o).Run();
    } else {
        game_shell::ScriptRunner runner(engine, input, std::cout);
        status = runner.Run(parsed.lines);
        std::cout << (status == 0 ? "script passed" : "script failed") << " after " << runner.framesRun() << " frames"
                  << std::endl;
    }
    // The store is saved at the end of a run; a save that failed, then or during the run, fails it.
    if (engine.prefs().dirty()) engine.prefs().Save();
    if (engine.prefs().failedSaves() > 0) {
        std::fprintf(stderr, "%s: the preferences store could not be saved to %s (%d failed saves)\n", kProgram,
                     engine.prefs().file().c_str(), engine.prefs().failedSaves());
        if (status == 0) status = 1;
    }
    return status;
}
