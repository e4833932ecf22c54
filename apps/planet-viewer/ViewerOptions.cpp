/*
 * Fills ViewerOptions in two stages: CLI11 checks types and ranges and writes most values straight
 * into `out`, then Parse checks the rules that span several options. --size and --fly-to pass
 * through locals, since they need a further step. When an exit code is returned, `out` may be
 * partly filled.
 */
#include "apps/planet-viewer/ViewerOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <vector>

#include "apps/planet-viewer/PlanetScene.h"

namespace planet_viewer {

// Writes width and height only once both numbers have passed, so a failed call leaves the caller's
// values alone.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    int w = 0, h = 0;
    const char* b = text.data();
    auto r1 = std::from_chars(b, b + x, w);
    auto r2 = std::from_chars(b + x + 1, b + text.size(), h);
    // from_chars stops quietly at the first character it cannot use, so the end pointers count
    // too: "1280x720p" reads 720 but stops at the p. Overflow shows up in ec.
    if (r1.ec != std::errc() || r1.ptr != b + x || r2.ec != std::errc() || r2.ptr != b + text.size()) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

ParseResult Parse(int argc, const char* const* argv, ViewerOptions& out) {
    CLI::App app{"Flies around a planet made from a terrain module file (radius " +
                 std::to_string(static_cast<int>(kPlanetRadius)) +
                 ").\n"
                 "Keys: F1 help, WASD/arrows fly (Shift x10, Alt x100), left mouse look, right mouse paint."};
    app.name("planet-viewer");
    std::string size;
    app.add_option("TERRAIN_FILE", out.terrainFile,
                   "Terrain module file (default: terrains/Continents.txt of the resources)");
    app.add_option("--resources", out.resources, "Resources root (default: the content folder)");
    app.add_option("--prefs", out.prefs, "Folder of the preferences store (accepted; the viewer stores none)");
    app.add_flag("--headless", out.headless, "Render offscreen (EGL), no window");
    app.add_option("--frames", out.frames, "Run this many frames, then exit")->check(CLI::Range(1, 10000000));
    app.add_option("--screenshot", out.screenshot, "Write the last frame to this PNG file");
    float flyTo = 0;
    auto* fly = app.add_option("--fly-to", flyTo,
                               "Scripted descent from orbit to this height above the ground (or the sea) below")
                    ->check(CLI::Range(0.01f, 10000.0f));
    app.add_option("--size", size, "Window or image size WxH (default 1280x720)");
    app.add_option("--quality", out.quality, "Quality preset: 0 low, 1 medium, 2 high (default)")
        ->check(CLI::Range(0, 2));
    app.add_flag("--bench", out.bench, "Print the main thread's CPU time per frame (median, worst)");
    app.add_flag("--no-draw", out.noDraw, "Build and cull the render lists but draw nothing (no GL; with --frames)");
    try {
        // --help arrives as an exception as well. Its type derives from ParseError, so it has to
        // be caught first or help would exit with 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return {0, app.help()};
    } catch (const CLI::ParseError& e) {
        return {2, std::string("planet-viewer: ") + e.what() + "\nRun with --help for usage."};
    }
    if (!size.empty() && !ParseSize(size, out.width, out.height))
        return {2, "planet-viewer: --size takes WxH with sizes from 1 to 16384, not " + size};
    // count tells "not given" from a value, so flyTo stays empty without the option.
    if (fly->count() > 0) out.flyTo = flyTo;
    // Tested before the headless default below, so --headless --no-draw without --frames is
    // refused instead of running one frame.
    if (out.noDraw && (out.frames == 0 || !out.screenshot.empty()))
        return {2, "planet-viewer: --no-draw needs --frames and takes no --screenshot"};
    // Offscreen there is no window to close, so "until closed" becomes a single frame.
    if (out.headless && out.frames == 0) out.frames = 1;
    return {};
}

}  // namespace planet_viewer
