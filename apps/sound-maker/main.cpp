// sound-maker: writes the game's sounds as WAVE files under the resources root
// (`<out>/<resource path>.wav`). Exit codes: 0 success, 1 a file that could not be written,
// 2 bad usage.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/sound-maker/SoundMaker.h"

// Writes the catalogue in order and stops at the first sound that fails, so files written before
// it stay on disk and later ones are not attempted. Each sound is made and written before the
// next, so one at a time is held in memory.
int main(int argc, char** argv) {
    CLI::App app{"Writes the game's sounds (music, clicks, typing, the bus engine, the arrival chime) as WAVE files."};
    std::string out = "content";
    app.add_option("--out", out, "Resources root to write into (folders created when missing)")->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it has to be caught first; exit prints the help
        // text and returns 0.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "sound-maker: %s\nRun with --help for usage.\n", e.what());
        return 2;
    }
    for (const sound_maker::Entry& entry : sound_maker::Catalogue()) {
        const std::filesystem::path file = std::filesystem::path(out) / (std::string(entry.path) + ".wav");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::string error;
        if (ec) error = "cannot create " + file.parent_path().string() + ": " + ec.message();
        const sound_maker::Sound sound = entry.make();
        // A folder error skips the write, so the message set above is the one printed.
        if (!ec && sound_maker::WriteWave(file.string(), sound, error)) {
            std::printf("%s (%.2f s)\n", file.string().c_str(), sound.seconds());
            continue;
        }
        std::fprintf(stderr, "sound-maker: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
