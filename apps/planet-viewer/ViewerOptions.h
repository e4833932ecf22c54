#pragma once
// ViewerOptions: the command line of planet-viewer. Any thread.
//
//   planet-viewer [TERRAIN_FILE] [--resources DIR] [--prefs DIR] [--headless] [--frames N]
//                 [--screenshot FILE] [--fly-to ALTITUDE] [--size WxH] [--quality N] [--bench] [--no-draw]
// Parse fills the options, or returns the exit code to leave with at once (0 after --help,
// 2 on a usage error, with the message in `message`).

#include <optional>
#include <string>

namespace planet_viewer {

struct ViewerOptions {
    std::string terrainFile;  // empty: the default terrain of the resources root
    std::string resources;    // empty: the content folder found beside the program or here
    std::string prefs;
    bool headless = false;
    int frames = 0;              // 0: run until closed (a window) / 1 (headless)
    std::string screenshot;      // written after the last frame
    std::optional<float> flyTo;  // scripted descent from orbit to this height above the ground (or sea)
    int width = 1280;
    int height = 720;
    bool bench = false;   // print frame-time figures of the run
    bool noDraw = false;  // build and cull the render lists but draw nothing (no GL)
    int quality = 2;      // the renderer's quality preset: 0 low, 1 medium, 2 high
};

struct ParseResult {
    std::optional<int> exitCode;  // set: leave now with this code
    std::string message;          // help or error text
};

ParseResult Parse(int argc, const char* const* argv, ViewerOptions& out);

// "WxH" as two positive sizes of at most 16384; false for anything else.
bool ParseSize(const std::string& text, int& width, int& height);

}  // namespace planet_viewer
