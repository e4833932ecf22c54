/*
 * Checks the static Platform interface that the game calls for quality, screen size, captures,
 * device requests and quitting. By default these calls end in a headless backend, which records
 * them as events, so the tests compare a call's result with the recorded kind, text and number.
 * Settings, the backend and the event list are shared by the whole process, so the fixture resets
 * them around each test. Some values are also read through Screen, since the rest of the engine
 * takes them from there.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/Platform.h"
#include "tests/support/HeadlessEngine.h"

using namespace engine;
using engine::platform::GameSettings;
using engine::platform::Platform;
using engine::platform::PlatformEvent;
namespace fs = std::filesystem;

namespace {

// The reset before a test removes what other suites in the same program left behind, and the one
// after it keeps this test's settings from reaching the next.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
    void TearDown() override { Platform::Reset(); }
};

// Width and height from a PNG's IHDR chunk; {0, 0} when the file is not a PNG.
std::pair<int, int> PngSize(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    // 24 bytes are just enough: an 8-byte signature, the 4-byte chunk length, the chunk type at
    // 12, the width at 16 and the height at 20.
    unsigned char b[24] = {};
    f.read(reinterpret_cast<char*>(b), 24);
    const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A missing or too short file leaves the stream in a failed state, so it gives {0, 0} like a
    // file with the wrong signature.
    if (!f || std::memcmp(b, sig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return {0, 0};
    // PNG stores numbers with the high byte first: the bytes 0, 0, 0, 120 give 120, and 0, 0, 1,
    // 64 give 256 + 64 = 320.
    auto be = [&](int o) { return (b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]; };
    return {be(16), be(20)};
}

}  // namespace

TEST_F(PlatformTest, QualityLevelsByIndex) {
    EXPECT_EQ(Platform::QualityNames(), (std::vector<std::string>{"Low", "Medium", "High"}));
    // After a reset the level is the highest one, index 2 of the three names.
    EXPECT_EQ(Platform::QualityLevel(), 2);
    Platform::SetQualityLevel(0, true);
    Platform::SetQualityLevel(1, true);
    EXPECT_EQ(Platform::QualityLevel(), 1);
    EXPECT_EQ(Screen::qualityLevel(), 1);  // the engine-wide state the renderer reads
    LogCapture log;
    // An index outside 0..2 is refused and not clamped: the level stays at 1 and no event is
    // recorded, so only the two valid calls are counted below.
    Platform::SetQualityLevel(3, true);
    Platform::SetQualityLevel(-1, true);
    EXPECT_EQ(Platform::QualityLevel(), 1);
    EXPECT_TRUE(log.Contains("quality level 3 does not exist"));
    const auto q = Platform::headless().EventsOf(PlatformEvent::Kind::Quality);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0], (PlatformEvent{PlatformEvent::Kind::Quality, "Low", 0}));
    EXPECT_EQ(q[1], (PlatformEvent{PlatformEvent::Kind::Quality, "Medium", 1}));
}

TEST_F(PlatformTest, ScreenCaptureWritesAPngOfTheScreenTimesSuperSize) {
    // The process id keeps test programs running at the same time out of each other's directory,
    // and the removal clears what an earlier run with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("tg-capture-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Platform::SetCaptureDirectory(dir);
    Platform::SetScreenSize(40, 30);
    ASSERT_TRUE(Platform::CaptureScreenshot("ScreenShot1.png", 3));
    // The size is the screen times the factor: 40 * 3 = 120 by 30 * 3 = 90. Without a factor the
    // next capture has the plain 40 by 30.
    EXPECT_EQ(PngSize(dir / "ScreenShot1.png"), std::make_pair(120, 90));
    ASSERT_TRUE(Platform::CaptureScreenshot("ScreenShot2.png"));
    EXPECT_EQ(PngSize(dir / "ScreenShot2.png"), std::make_pair(40, 30));
    const auto c = Platform::headless().EventsOf(PlatformEvent::Kind::Capture);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].text, (dir / "ScreenShot1.png").string());
    EXPECT_EQ(c[0].number, 3);
    fs::remove_all(dir);
}

TEST_F(PlatformTest, AnOffscreenRendererWritesTheHeadlessCaptures) {
    std::vector<std::pair<std::string, int>> asked;
    bool result = true;
    // The hook holds result by reference, so changing the variable later makes the same hook
    // report a failure.
    Platform::headless().capture = [&](const fs::path& file, int superSize) {
        asked.emplace_back(file.filename().string(), superSize);
        return result;
    };
    Platform::SetCaptureDirectory(fs::temp_directory_path());
    EXPECT_TRUE(Platform::CaptureScreenshot("shot.png", 3));
    result = false;
    LogCapture log;
    EXPECT_FALSE(Platform::CaptureScreenshot("again.png", 0));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(std::string("shot.png"), 3));
    // A factor of 0 was requested, but the hook received 1.
    EXPECT_EQ(asked[1], std::make_pair(std::string("again.png"), 1));
    EXPECT_TRUE(log.Contains("screen capture: could not write " + (fs::temp_directory_path() / "again.png").string()));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "shot.png"));  // the hook wrote, not the solid image
    // Both requests are recorded, including the one whose hook returned false.
    EXPECT_EQ(Platform::headless().EventsOf(PlatformEvent::Kind::Capture).size(), 2u);
}

TEST_F(PlatformTest, CaptureFailureIsReportedNotClaimed) {
    LogCapture log;
    // The kernel does not let directories be created under /proc, even for root, so the write
    // fails whoever runs the test.
    Platform::SetCaptureDirectory("/proc/definitely/not/writable");
    EXPECT_FALSE(Platform::CaptureScreenshot("x.png"));
    EXPECT_FALSE(Platform::CaptureScreenshot(""));
    EXPECT_TRUE(log.Contains("screen capture: no file name"));
}

TEST_F(PlatformTest, DeviceRequestsAreRecordedAndQuitStopsTheEngine) {
    Engine engine(testsupport::HeadlessOptions());
    Platform::Vibrate();
    Platform::StartActivityIndicator();
    EXPECT_TRUE(Platform::activityIndicatorOn());
    Platform::SetCursorVisible(false);
    EXPECT_FALSE(Platform::cursorVisible());
    EXPECT_TRUE(Platform::OpenURL("https://example.com/store"));
    EXPECT_FALSE(engine.quitRequested());
    Platform::Quit();
    EXPECT_TRUE(engine.quitRequested());
    using K = PlatformEvent::Kind;
    std::vector<K> kinds;
    for (const auto& e : Platform::headless().events()) kinds.push_back(e.kind);
    // The whole list is compared, so a missing, extra or reordered request fails the test.
    EXPECT_EQ(kinds, (std::vector<K>{K::Vibrate, K::ActivityStart, K::Cursor, K::OpenURL, K::Quit}));
    EXPECT_EQ(Platform::headless().EventsOf(K::OpenURL)[0].text, "https://example.com/store");
}

TEST_F(PlatformTest, OpenURLOpensOnlyWebAddresses) {
    LogCapture log;
    // In turn: a local file, a script scheme, a web address with a space in it, text that looks
    // like a command-line option, and an empty string.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://x.example/a b", "--help", ""})
        EXPECT_FALSE(Platform::OpenURL(bad)) << bad;
    EXPECT_TRUE(Platform::headless().EventsOf(PlatformEvent::Kind::OpenURL).empty());
    EXPECT_TRUE(log.Contains("OpenURL refused: file:///etc/passwd"));
}

TEST_F(PlatformTest, SettingsComeFromTheEnginesResourcesAndSetTheScreenSize) {
    // Constructing the engine with a content directory is enough to load the settings and apply
    // their window size.
    Engine engine(testsupport::HeadlessOptions(true, TG_CONTENT_DIR));
    EXPECT_TRUE(Platform::settings().storeUrl.starts_with("https://"));
    EXPECT_EQ(Platform::ScreenWidth(), Platform::settings().windowWidth);
    GameSettings g;
    g.windowWidth = 320;
    g.windowHeight = 200;
    Platform::SetSettings(g);
    EXPECT_EQ(Platform::ScreenWidth(), 320);
    // Cameras and the UI read the engine-wide screen state, which the settings feed.
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Screen::height(), 200);
    Platform::SetScreenSize(800, 600);  // an explicit size wins over the settings
    EXPECT_EQ(Platform::ScreenHeight(), 600);
    EXPECT_EQ(Screen::height(), 600);
    // The new height of 100 is stored in the settings but does not replace the explicit 600.
    g.windowHeight = 100;
    Platform::SetSettings(g);
    EXPECT_EQ(Screen::height(), 600);
}
