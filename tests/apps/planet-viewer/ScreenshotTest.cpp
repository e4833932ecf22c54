// planet-viewer run as a person would run it, offscreen and in a window under Xvfb, with its
// screenshots measured: the planet's share of the frame, the land colours that show, dark
// space, and a clean GL log.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "ShotMeasures.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int code = -1;
    std::string output;  // stdout and stderr
};

fs::path TempDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("planet_viewer_shots_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

bool HaveProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

RunResult RunCommand(const std::string& command) {
    const fs::path log = TempDir() / "run.log";
    RunResult r;
    const int status = std::system((command + " >" + log.string() + " 2>&1").c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    r.output = ss.str();
    return r;
}

struct Case {
    const char* name;
    bool window;                  // under Xvfb; otherwise --headless
    const char* flags;            // frames and flight
    double minPlanet, maxPlanet;  // share of the frame that is not dark space
    int landClasses;              // land colours (sand, grass, rock, snow) each on at least 0.3% of the frame
    bool spaceInCorners;          // the top corners show dark space
};

// Test names and failure messages show the case by its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace

class PlanetViewerShot : public testing::TestWithParam<Case> {};

TEST_P(PlanetViewerShot, LooksLikeAPlanet) {
    const Case& c = GetParam();
    if (c.window && !HaveProgram("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
    const fs::path shot = TempDir() / (std::string(c.name) + ".png");
    fs::remove(shot);
    // The low preset keeps a few hundred frames of llvmpipe within seconds.
    std::string command = std::string(PLANET_VIEWER_EXE) + " --resources " + TG_CONTENT_DIR +
                          " --size 320x240 --quality 0 " + c.flags + " --screenshot " + shot.string();
    // In a window, SDL's X11 client libraries (D-Bus among them) keep allocations until the
    // process ends; a sanitizer build would report them as our leaks, so the window run does
    // not look for leaks (address errors still stop it).
    if (c.window)
        command = "LSAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 640x480x24 -nolisten tcp' " + command;
    else
        command += " --headless";
    const RunResult r = RunCommand(command);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find(c.window ? "drawing in a window" : "drawing offscreen"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("GL errors: 0\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("GL error "), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("does not compile"), std::string::npos) << r.output;

    const shot::Image img = shot::LoadShot(shot.string());
    ASSERT_FALSE(img.empty()) << shot;
    EXPECT_EQ(img.width, 320);
    EXPECT_EQ(img.height, 240);
    const double planet = 1.0 - shot::SpaceFraction(img);
    EXPECT_GE(planet, c.minPlanet);
    EXPECT_LE(planet, c.maxPlanet);
    const auto classes = shot::SurfaceClasses(img);
    EXPECT_GE(shot::LandClassesAbove(classes, 0.003), c.landClasses)
        << "sea " << classes[shot::kSea] << " sand " << classes[shot::kSand] << " grass " << classes[shot::kGrass]
        << " rock " << classes[shot::kRock] << " snow " << classes[shot::kSnow];
    if (c.spaceInCorners) {
        EXPECT_GT(classes[shot::kSea], 0.02);  // the sea shows from above
        EXPECT_LT(shot::RegionLuminance(img, 0, 0, 24, 24), 0.05);
        EXPECT_LT(shot::RegionLuminance(img, 296, 0, 320, 24), 0.05);
    }
    if (!HasFailure()) fs::remove(shot);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PlanetViewerShot,
    testing::Values(Case{"orbit_offscreen", false, "--frames 20", 0.12, 0.5, 2, true},
                    Case{"descent_offscreen", false, "--frames 300 --fly-to 12", 0.35, 0.97, 3, true},
                    Case{"descent_window", true, "--frames 300 --fly-to 12", 0.35, 0.97, 3, true},
                    Case{"ground_offscreen", false, "--frames 300 --fly-to 1", 0.5, 1.0, 3, false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(PlanetViewerRun, UsageErrorsAndMissingFilesExitWithTheirCodes) {
    struct Expect {
        const char* args;
        int code;
        const char* needle;
    };
    const Expect cases[] = {
        {"--size 12", 2, "--size"},
        {"--frames 0 --headless", 2, "--frames"},
        {"/nonexistent/terrain.txt --headless --frames 1", 1, "/nonexistent/terrain.txt"},
        {"--resources /nonexistent --headless", 2, "/nonexistent"},
    };
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.args);
        const RunResult r = RunCommand(std::string(PLANET_VIEWER_EXE) + " " + e.args);
        EXPECT_EQ(r.code, e.code) << r.output;
        EXPECT_NE(r.output.find(e.needle), std::string::npos) << r.output;
    }
    const RunResult help = RunCommand(std::string(PLANET_VIEWER_EXE) + " --help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("--screenshot"), std::string::npos);
}

TEST(ShotMeasures, ClassifyAndMeasureSyntheticImages) {
    struct Colour {
        int r, g, b, expected;
    };
    const Colour colours[] = {
        {0, 0, 3, -1},
        {201, 186, 140, shot::kSand},
        {92, 140, 62, shot::kGrass},
        {128, 104, 80, shot::kRock},
        {244, 244, 240, shot::kSnow},
        {20, 60, 110, shot::kSea},
        {128, 128, 128, -1},
    };
    for (const Colour& c : colours) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        EXPECT_EQ(shot::Classify(c.r, c.g, c.b), c.expected);
    }
    // A 10 x 10 image: the top half space, the bottom half grass then snow.
    shot::Image img;
    img.width = img.height = 10;
    img.rgb.assign(300, 0);
    for (int y = 5; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            std::uint8_t* p = &img.rgb[(y * 10 + x) * 3];
            const Colour& c = x < 5 ? colours[2] : colours[4];
            p[0] = static_cast<std::uint8_t>(c.r), p[1] = static_cast<std::uint8_t>(c.g),
            p[2] = static_cast<std::uint8_t>(c.b);
        }
    EXPECT_DOUBLE_EQ(shot::SpaceFraction(img), 0.5);
    const auto classes = shot::SurfaceClasses(img);
    EXPECT_DOUBLE_EQ(classes[shot::kGrass], 0.25);
    EXPECT_DOUBLE_EQ(classes[shot::kSnow], 0.25);
    EXPECT_EQ(shot::LandClassesAbove(classes, 0.1), 2);
    EXPECT_DOUBLE_EQ(shot::RegionLuminance(img, 0, 0, 10, 5), 0.0);
    EXPECT_GT(shot::RegionLuminance(img, 5, 5, 10, 10), 0.9);
}
