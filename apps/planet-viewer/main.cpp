// planet-viewer: flies around a planet made from a terrain module file, in a window or
// offscreen. Exit codes: 0 success, 1 a terrain or screenshot that failed, 2 bad usage or no
// way to draw.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/planet-viewer/FrameLoop.h"
#include "apps/planet-viewer/ViewerOptions.h"

int main(int argc, char** argv) {
    planet_viewer::ViewerOptions options;
    const planet_viewer::ParseResult parsed = planet_viewer::Parse(argc, argv, options);
    if (parsed.exitCode) {
        std::fputs(parsed.message.c_str(), *parsed.exitCode == 0 ? stdout : stderr);
        std::fputc('\n', *parsed.exitCode == 0 ? stdout : stderr);
        return *parsed.exitCode;
    }
    return planet_viewer::Run(options, argv[0]);
}
