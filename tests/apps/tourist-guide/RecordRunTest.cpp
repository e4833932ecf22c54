// tourist-guide --record in a real window under Xvfb, clicked by xdotool as a person would: the
// session (the splash, then a click on the title's "Tap to continue" into the main menu) is
// written as a script that the headless game replays to the same end; the same script with its
// input events cut stops at the scene it expected.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path TempDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tourist_guide_record_" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct RunResult {
    int code = -1;
    std::string output;  // stdout and stderr
};

RunResult RunCommand(const std::string& command) {
    const fs::path log = TempDir() / "run.log";
    const int status = std::system((command + " >" + log.string() + " 2>&1").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(log)};
}

std::string Replay(const fs::path& script, const fs::path& prefs) {
    return std::string(TOURIST_GUIDE_EXE) + " --headless --resources " + TG_CONTENT_DIR + " --prefs " + prefs.string() +
           " --script " + script.string();
}

}  // namespace

TEST(TouristGuideRecord, AClickedWindowSessionReplaysHeadlessToTheSameEnd) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian packages xvfb, xdotool)";
    const fs::path dir = TempDir();
    const fs::path recording = dir / "session.txt";
    // The title's button is 600x120 at 200 units below the middle of a 1280x720 layout, which a
    // 640x480 window scales by sqrt(0.5 x 2/3) = 0.577: its centre is at (320, 355).
    const std::string command = "LSAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1024x768x24 -nolisten tcp' sh " +
                                std::string(TG_SOURCE_DIR) + "/tests/apps/tourist-guide/click_session.sh 320 355 " +
                                TOURIST_GUIDE_EXE + " --resources " + TG_CONTENT_DIR + " --prefs " +
                                (dir / "window-prefs").string() + " --size 640x480 --frames 300 --record " +
                                recording.string();
    const RunResult run = RunCommand(command);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("drawing in a window"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("recording: 300 frames written to " + recording.string()), std::string::npos)
        << run.output;
    const std::string script = Read(recording);
    // SDL's window pixel (320, 355) from the top is the engine's (320, 125) from the bottom.
    EXPECT_NE(script.find("\nevent mouse down 0 320 125\n"), std::string::npos) << script;
    EXPECT_NE(script.find("\nscreen 640 480\n"), std::string::npos) << script;
    ASSERT_NE(script.find("\nexpect scene 2\n"), std::string::npos) << "the click reached the main menu\n" << script;

    const RunResult replay = RunCommand(Replay(recording, dir / "replay-prefs"));
    EXPECT_EQ(replay.code, 0) << replay.output << script;
    EXPECT_NE(replay.output.find("script passed after 300 frames"), std::string::npos) << replay.output;

    std::string cut;
    std::istringstream lines(script);
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("event ", 0) != 0) cut += l + "\n";
    const fs::path cutFile = dir / "cut.txt";
    std::ofstream(cutFile) << cut;
    const RunResult cutReplay = RunCommand(Replay(cutFile, dir / "cut-prefs"));
    EXPECT_EQ(cutReplay.code, 1) << cutReplay.output;
    EXPECT_NE(cutReplay.output.find(": expect scene 2: FAILED: the scene is 1"), std::string::npos) << cutReplay.output;
    if (!HasFailure()) fs::remove_all(dir);
}
