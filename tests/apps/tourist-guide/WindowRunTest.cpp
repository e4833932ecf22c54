// tourist-guide run in a window under Xvfb as a person would start it, with the frames it
// showed measured: the splash's name in the middle of the screen, then the title with its name
// at the top and the tap-to-continue button's label at the bottom, and a clean GL log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "tests/support/PngImage.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Image;
using testsupport::LoadPng;

// Text is drawn white; the backgrounds (black, or black under a white fade) are not this bright.
bool Bright(const std::uint8_t* p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; }

// Bright pixels in rows [y0, y1) as a share of those rows.
double BrightShare(const Image& img, int y0, int y1) {
    std::size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.width; ++x) n += Bright(img.at(x, y));
    return static_cast<double>(n) / (static_cast<double>(img.width) * (y1 - y0));
}

std::size_t DistinctColours(const Image& img) {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < img.rgb.size(); i += 3)
        colours.insert(img.rgb[i] << 16 | img.rgb[i + 1] << 8 | img.rgb[i + 2]);
    return colours.size();
}

fs::path TempDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tourist_guide_window_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

struct RunResult {
    int code = -1;
    std::string output;  // stdout and stderr
};

RunResult RunCommand(const std::string& command) {
    const fs::path log = TempDir() / "run.log";
    const int status = std::system((command + " >" + log.string() + " 2>&1").c_str());
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    r.output = ss.str();
    return r;
}

struct Band {
    double top, bottom;  // rows as shares of the height, from the top
    double minBright, maxBright;
};

struct Case {
    const char* name;
    int frames, width, height;
    std::vector<Band> bands;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace

class TouristGuideWindow : public testing::TestWithParam<Case> {};

TEST_P(TouristGuideWindow, ShowsTheScreen) {
    const Case& c = GetParam();
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
    const fs::path shot = TempDir() / (std::string(c.name) + ".png");
    const fs::path prefs = TempDir() / (std::string(c.name) + "-prefs");
    fs::remove(shot);
    // SDL's X11 client libraries keep allocations until exit; a sanitizer build would call them leaks.
    const std::string command = "LSAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1024x768x24 -nolisten tcp' " +
                                std::string(TOURIST_GUIDE_EXE) + " --resources " + TG_CONTENT_DIR + " --prefs " +
                                prefs.string() + " --frames " + std::to_string(c.frames) + " --size " +
                                std::to_string(c.width) + "x" + std::to_string(c.height) + " --screenshot " +
                                shot.string();
    const RunResult r = RunCommand(command);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("drawing in a window"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("GL errors: 0\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("GL error "), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("does not compile"), std::string::npos) << r.output;

    const Image img = LoadPng(shot);
    ASSERT_FALSE(img.rgb.empty()) << shot;
    EXPECT_EQ(img.width, c.width);
    EXPECT_EQ(img.height, c.height);
    // Anti-aliased text over a background: many shades, not one flat colour.
    EXPECT_GE(DistinctColours(img), 16u);
    for (const Band& b : c.bands) {
        SCOPED_TRACE(testing::Message() << "rows " << b.top << ".." << b.bottom);
        const double share =
            BrightShare(img, static_cast<int>(b.top * img.height), static_cast<int>(b.bottom * img.height));
        EXPECT_GE(share, b.minBright);
        EXPECT_LE(share, b.maxBright);
    }
    if (!HasFailure()) {
        fs::remove(shot);
        fs::remove_all(prefs);
    }
}

// The splash fades in from white for 2.5 s and loads the title after 3 s; the title fades in
// the same way. The layout scales with the window: at one aspect ratio its bands are the same
// shares of the height at any size.
INSTANTIATE_TEST_SUITE_P(
    Screens, TouristGuideWindow,
    testing::Values(
        Case{"splash", 90, 320, 240, {{0.0, 0.3, 0.0, 0.0}, {0.38, 0.62, 0.002, 0.6}, {0.7, 1.0, 0.0, 0.0}}},
        Case{"title", 480, 960, 540, {{0.12, 0.3, 0.01, 0.6}, {0.35, 0.7, 0.0, 0.0}, {0.72, 0.85, 0.002, 0.4}}},
        Case{"title_small", 480, 640, 360, {{0.12, 0.3, 0.01, 0.6}, {0.35, 0.7, 0.0, 0.0}, {0.72, 0.85, 0.002, 0.4}}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
