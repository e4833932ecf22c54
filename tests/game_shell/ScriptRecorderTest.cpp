// The recorder between an input source and the engine: events pass unchanged and come back out
// of the script stamped by their frame; the script starts from the session's store and ends with
// its end state; a recorded menu session replays to the same end, and one with its taps cut does
// not; the file is written whole or not at all.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <unistd.h>

#include "engine/core/Screen.h"
#include "game_shell/ScriptRecorder.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

namespace fs = std::filesystem;
using E = engine::InputEvent;
using Kind = ScriptLine::Kind;

E Event(E::Kind k, engine::Vec2 at = {}, int button = 0, std::string name = {}) {
    return E{k, std::move(name), button, at};
}

// A window stand-in: what happens while each frame's input is read (events, a resize, a close).
class FakeWindow : public engine::InputSource {
public:
    std::map<int, std::vector<std::function<void(engine::Input&)>>> at;  // by frame
    int frame = 0;
    void Poll(engine::Input& input) override {
        for (auto& f : at[frame]) f(input);
        ++frame;
    }
};

// Every event line of a parsed script with the frame it is delivered in.
std::vector<std::pair<int, E>> StampedEvents(const std::vector<ScriptLine>& lines) {
    std::vector<std::pair<int, E>> out;
    int frames = 0;
    for (const ScriptLine& l : lines) {
        if (l.kind == Kind::Frames) frames += static_cast<int>(l.number);
        if (l.kind == Kind::Event) out.emplace_back(frames, l.event);
    }
    return out;
}

bool SameEvent(const E& a, const E& b) {
    return a.kind == b.kind && a.name == b.name && a.button == b.button &&
           std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
           std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
}

std::string Describe(const std::vector<std::pair<int, E>>& events) {
    std::string s;
    for (const auto& [frame, e] : events) s += std::to_string(frame) + ": " + EventLine(e) + "\n";
    return s;
}

fs::path TempDir(const std::string& name) {
    const fs::path d = fs::temp_directory_path() / ("script_recorder_" + std::to_string(::getpid())) / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScriptRecorderTest : public GameFixture {};

TEST_F(ScriptRecorderTest, EventsPassUnchangedAndComeBackStampedByTheirFrame) {
    FakeWindow window;
    const std::vector<std::pair<int, E>> fed = {
        {0, Event(E::Kind::KeyDown, {}, 0, "left shift")}, {2, Event(E::Kind::PointerMove, {5, 5})},
        {2, Event(E::Kind::PointerMove, {6.25f, 7})},      {2, Event(E::Kind::MouseDown, {6.25f, 7})},
        {2, Event(E::Kind::PointerMove, {8, 9})},          {2, Event(E::Kind::TouchDown, {8, 9}, 1)},
        {2, Event(E::Kind::PointerMove, {10, 11.5f})},     {3, Event(E::Kind::TouchMove, {12, 13}, 1)},
        {3, Event(E::Kind::TouchMove, {14, 15}, 1)},       {5, Event(E::Kind::MouseUp, {10, 11.5f})},
        {7, Event(E::Kind::KeyUp, {}, 0, "left shift")},   {7, Event(E::Kind::TouchUp, {14, 15}, 1)},
    };
    for (const auto& [frame, e] : fed) window.at[frame].push_back([e](engine::Input& in) { in.Apply(e); });
    // A resize read before the mouse release, and the window closed after the last events.
    window.at[5].insert(window.at[5].begin(),
                        [](engine::Input&) { engine::platform::Platform::SetScreenSize(800, 600); });
    window.at[7].push_back([this](engine::Input&) { engine.RequestQuit(); });

    engine::platform::Platform::SetScreenSize(1280, 720);
    ScriptRecorder recorder(engine, window, TempDir("stamps") / "r.txt", "tourist-guide");
    engine.SetInputSource(&recorder);
    Start(0);
    // The same events applied straight to an Input leave the state the engine's input has.
    engine::Input direct;
    for (int frame = 0; frame < 9; ++frame) {
        engine.Frame(ScriptRunner::kFrameTime);
        direct.BeginFrame();
        for (const auto& [f, e] : fed)
            if (f == frame) direct.Apply(e);
        const engine::Input& in = engine.input();
        SCOPED_TRACE(frame);
        EXPECT_EQ(in.GetKey("left shift"), direct.GetKey("left shift"));
        EXPECT_EQ(in.GetKeyDown("left shift"), direct.GetKeyDown("left shift"));
        EXPECT_EQ(in.GetMouseButton(0), direct.GetMouseButton(0));
        EXPECT_EQ(in.GetMouseButtonUp(0), direct.GetMouseButtonUp(0));
        EXPECT_EQ(in.mousePosition(), direct.mousePosition());
        ASSERT_EQ(in.touchCount(), direct.touchCount());
        for (int t = 0; t < in.touchCount(); ++t) {
            EXPECT_EQ(in.touches()[t].phase, direct.touches()[t].phase);
            EXPECT_EQ(in.touches()[t].position, direct.touches()[t].position);
            EXPECT_EQ(in.touches()[t].deltaPosition, direct.touches()[t].deltaPosition);
        }
    }
    EXPECT_EQ(recorder.frames(), 9);

    const ScriptParse parsed = ParseScript(recorder.Script());
    ASSERT_EQ(parsed.error, "");
    // Of the mouse moves in frame 2 the last before the press and the last after it are kept, the
    // latter where the first after the press was (a mouse move and a touch press are independent).
    const std::vector<std::pair<int, E>> expected = {fed[0], fed[2], fed[3], fed[6],  fed[5],
                                                     fed[7], fed[8], fed[9], fed[10], fed[11]};
    const auto got = StampedEvents(parsed.lines);
    ASSERT_EQ(got.size(), expected.size()) << Describe(got);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, expected[i].first) << i << "\n" << Describe(got);
        EXPECT_TRUE(SameEvent(got[i].second, expected[i].second)) << i << "\n" << Describe(got);
    }
    // The session's size first, the resize just before the release, the close last; 9 frames in all.
    int frames = 0, screens = 0;
    for (const ScriptLine& l : parsed.lines) {
        if (l.kind == Kind::Frames) frames += static_cast<int>(l.number);
        if (l.kind == Kind::Screen) {
            EXPECT_EQ(frames, screens == 0 ? 0 : 5);
            EXPECT_EQ(l.number, screens == 0 ? 1280 : 800);
            EXPECT_EQ(l.number2, screens == 0 ? 720 : 600);
            ++screens;
        }
    }
    EXPECT_EQ(screens, 2);
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(parsed.lines.back().kind, Kind::Quit);
}

TEST_F(ScriptRecorderTest, StartsFromTheSessionsStoreAndEndsWithWhatChanged) {
    engine.prefs().SetInt("Money", 5);
    engine.prefs().SetInt("timber", 2);
    engine.prefs().SetInt("Pause", 1);
    ScriptRecorder recorder(engine, input, TempDir("store") / "r.txt", "tourist-guide");
    engine.SetInputSource(&recorder);
    Start(0);
    Frames(3);
    engine.prefs().SetInt("Money", 205);
    engine.prefs().DeleteKey("Pause");
    engine.prefs().SetInt("levelscleared", 3);
    GameManager::LevelCleared = true;
    Frames(2);

    const ScriptParse parsed = ParseScript(recorder.Script());
    ASSERT_EQ(parsed.error, "");
    std::map<std::string, int> set, expected;
    std::map<std::string, Kind> flags;
    int starts = 0;
    for (const ScriptLine& l : parsed.lines) {
        if (l.kind == Kind::SetPref) {
            EXPECT_EQ(starts, 0) << l.source << ": the store is filled before the first scene starts";
            set[l.name] = static_cast<int>(l.number);
        }
        if (l.kind == Kind::Start) ++starts;
        if (l.kind == Kind::ExpectPref) expected[l.name] = static_cast<int>(l.number);
        if (l.kind == Kind::ExpectFlag || l.kind == Kind::ExpectNoFlag) flags[l.name] = l.kind;
        if (l.kind == Kind::ExpectScene) EXPECT_EQ(l.number, 0);
    }
    EXPECT_EQ(parsed.lines.front().kind, Kind::ExpectPrefsEmpty);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(set, (std::map<std::string, int>{{"Money", 5}, {"Pause", 1}, {"timber", 2}}));
    EXPECT_EQ(expected, (std::map<std::string, int>{{"Money", 205}, {"Pause", 0}, {"levelscleared", 3}}));
    EXPECT_EQ(flags, (std::map<std::string, Kind>{{"GameOver", Kind::ExpectNoFlag},
                                                  {"GamePaused", Kind::ExpectNoFlag},
                                                  {"LevelCleared", Kind::ExpectFlag}}));
    EXPECT_NE(parsed.lines.back().kind, Kind::Quit);
}

// A session from the splash through the title's tap into the main menu, recorded, then replayed
// by a fresh game (as a new process would start); with its taps cut the replay stops at the scene.
TEST_F(ScriptRecorderTest, AMenuSessionReplaysToTheSameEnd) {
    const fs::path file = TempDir("menu") / "session.txt";
    std::map<std::string, std::int32_t, std::less<>> prefsAtEnd;
    {
        ScriptRecorder recorder(engine, input, file, "tourist-guide");
        engine.SetInputSource(&recorder);
        ASSERT_EQ(Script(R"(
            wait 3.3
            press Tap To Continue
            wait 0.5
            expect scene 2
            press Play Button
            wait 0.3
        )"),
                  0)
            << output;
        ASSERT_TRUE(recorder.Finish());
        prefsAtEnd = engine.prefs().entries();
        engine.SetInputSource(&input);
    }
    const std::string text = Read(file);
    ASSERT_NE(text.find("expect scene 2\n"), std::string::npos) << text;
    ASSERT_FALSE(prefsAtEnd.empty());

    auto replay = [](const std::string& script, std::string& out) {
        ResetProcessState();
        engine::Engine fresh(MemoryOptions());
        engine::ui::UiSystem ui(fresh);
        engine::ui::ImmediateGui gui(fresh);
        engine::ScriptedInput in;
        fresh.SetInputSource(&in);
        scenes::GameScenes::RegisterAll(fresh);
        const ScriptParse parsed = ParseScript(script);
        EXPECT_EQ(parsed.error, "");
        std::ostringstream s;
        ScriptRunner runner(fresh, in, s);
        const int status = runner.Run(parsed.lines);
        out = s.str();
        return std::make_pair(status, fresh.prefs().entries());
    };
    std::string out;
    const auto [status, prefs] = replay(text, out);
    EXPECT_EQ(status, 0) << out << text;
    EXPECT_EQ(prefs, prefsAtEnd);

    // Without its pointer events the session stays on the title, and the replay says so.
    std::string cut;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("event ", 0) != 0) cut += l + "\n";
    const auto [cutStatus, cutPrefs] = replay(cut, out);
    EXPECT_EQ(cutStatus, 1);
    EXPECT_NE(out.find(": expect scene 2: FAILED: the scene is 1"), std::string::npos) << out;
}

TEST_F(ScriptRecorderTest, TheFileIsReplacedWholeOrNotWritten) {
    const fs::path dir = TempDir("write");
    ScriptRecorder recorder(engine, input, dir / "session.txt", "tourist-guide");
    engine.SetInputSource(&recorder);
    Start(0);
    Frames(2);
    { std::ofstream(dir / "session.txt") << "an older recording\n"; }
    ASSERT_TRUE(recorder.Finish());
    EXPECT_EQ(Read(dir / "session.txt"), recorder.Script());
    EXPECT_TRUE(log.Contains("recording: 2 frames written to " + (dir / "session.txt").string()));
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u) << "no temporary file is left beside it";

    // A folder that is a file: nothing is written, and it says why.
    { std::ofstream(dir / "not-a-folder") << "x"; }
    ScriptRecorder blocked(engine, input, dir / "not-a-folder" / "session.txt", "tourist-guide");
    EXPECT_FALSE(blocked.Finish());
    EXPECT_TRUE(log.Contains(
        engine::LogLevel::Error,
        "recording: could not write " + (dir / "not-a-folder" / "session.txt").string() + " (open: Not a directory)"));
    EXPECT_EQ(Read(dir / "not-a-folder"), "x");
}

// After the game quits nothing plays any more, but what it left is still checked.
TEST_F(ScriptRecorderTest, AfterAQuitTheExpectationsStillCount) {
    EXPECT_EQ(Script("screen 800 600\nquit\nframes 5\nexpect scene 0\n"), 0) << output;
    EXPECT_EQ(engine::Screen::width(), 800);
    EXPECT_EQ(engine::Screen::height(), 600);
    EXPECT_NE(output.find("line 3: frames 5: the game has quit; the lines that play are skipped"), std::string::npos)
        << output;
    EXPECT_EQ(Script("frames 1\nexpect scene 4\n"), 1) << output;
    EXPECT_NE(output.find("line 2: expect scene 4: FAILED: the scene is 0"), std::string::npos) << output;
}

}  // namespace
}  // namespace game_shell::testing
