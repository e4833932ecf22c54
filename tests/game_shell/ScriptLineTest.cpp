/*
 * Checks the text form of game scripts in both directions: lines and whole scripts are parsed into
 * ScriptLine values, and events and quoted texts are written out and parsed back. ParseScriptLine
 * takes one line with its number and either returns a result or fills an error string; ParseScript
 * applies the same grammar to a whole script and adds a limit on its total game time. Most tests
 * walk a table of cases, so a new action or message usually means a new row. The help test differs
 * in that it reads the README from the source tree and compares it with the help text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "game_shell/ScriptLine.h"

namespace game_shell {
namespace {

using Kind = ScriptLine::Kind;

// The expected result of one line. Fields that an action does not use stay empty or 0. For actions
// with two coordinates or sizes, number is the first of them, so the second is not checked through
// this table. A double holds both ends of the 32-bit range exactly.
struct Good {
    const char* line;
    Kind kind;
    const char* name;
    const char* text;
    double number;
};

TEST(ScriptLine, ParsesEveryAction) {
    // Names with spaces need no quotes: in the call form the last word is the operation and the
    // words before it are the object, so "Level manager" comes out the same with or without
    // quotes. The pref rows include both 32-bit limits, and the padded print row shows that spaces
    // around a line are ignored. Event lines have their own test below.
    const Good cases[] = {
        {"start 5", Kind::Start, "", "", 5},
        {"wait 9.3", Kind::Wait, "", "", 9.3},
        {"frames 3", Kind::Frames, "", "", 3},
        {"press level_3_selected", Kind::Press, "level_3_selected", "", 0},
        {"press Select Bus", Kind::Press, "Select Bus", "", 0},
        {"press \"Back Button\"", Kind::Press, "Back Button", "", 0},
        {"tap 640 360", Kind::Tap, "", "", 640},
        {"key escape down", Kind::KeyDown, "escape", "", 0},
        {"key escape up", Kind::KeyUp, "escape", "", 0},
        {"key f hold 0.05", Kind::KeyHold, "f", "", 0.05},
        {"raise GamePaused", Kind::Raise, "GamePaused", "", 0},
        {"call Text text_checking", Kind::Call, "Text", "text_checking", 0},
        {"call Level manager show_Alpha", Kind::Call, "Level manager", "show_Alpha", 0},
        {"call \"Level manager\" show_Alpha", Kind::Call, "Level manager", "show_Alpha", 0},
        {"set pref Money 5000", Kind::SetPref, "Money", "", 5000},
        {"set pref Money -2147483648", Kind::SetPref, "Money", "", -2147483648.0},
        {"set pref Money 2147483647", Kind::SetPref, "Money", "", 2147483647.0},
        {"expect pref Money == -2147483648", Kind::ExpectPref, "Money", "", -2147483648.0},
        {"expect pref levelscleared == -3", Kind::ExpectPref, "levelscleared", "", -3},
        {"expect scene 27", Kind::ExpectScene, "", "", 27},
        {"expect text Model Money == \"Model Price : 5000\"", Kind::ExpectText, "Model Money", "Model Price : 5000", 0},
        {"expect text Text == \"a\\tb \\\"q\\\" \\\\\"", Kind::ExpectText, "Text", "a\tb \"q\" \\", 0},
        {"expect open Lock Menu", Kind::ExpectOpen, "Lock Menu", "", 0},
        {"expect closed Pause Menu", Kind::ExpectClosed, "Pause Menu", "", 0},
        {"expect active BG", Kind::ExpectActive, "BG", "", 0},
        {"expect inactive GamePlayUI", Kind::ExpectInactive, "GamePlayUI", "", 0},
        {"expect log \"level is cleared\"", Kind::ExpectLog, "", "level is cleared", 0},
        {"expect no log \"Pause\"", Kind::ExpectNoLog, "", "Pause", 0},
        {"expect file ScreenShot2.png", Kind::ExpectFile, "ScreenShot2.png", "", 0},
        {"expect timescale 0.00001", Kind::ExpectTimeScale, "", "", 0.00001},
        {"expect volume 0", Kind::ExpectVolume, "", "", 0},
        {"expect quality 2", Kind::ExpectQuality, "", "", 2},
        {"  print  ", Kind::Print, "", "", 0},
        {"pointer down 150 160.5", Kind::PointerDown, "", "", 150},
        {"pointer move -3 2", Kind::PointerMove, "", "", -3},
        {"pointer up 151 220", Kind::PointerUp, "", "", 151},
        {"screen 1280 720", Kind::Screen, "", "", 1280},
        {"quit", Kind::Quit, "", "", 0},
        {"expect flag LevelCleared", Kind::ExpectFlag, "LevelCleared", "", 0},
        {"expect no flag GameOver", Kind::ExpectNoFlag, "GameOver", "", 0},
        {"expect prefs empty", Kind::ExpectPrefsEmpty, "", "", 0},
    };
    for (const Good& g : cases) {
        std::string error;
        auto line = ParseScriptLine(g.line, 7, error);
        // An assertion, not an expectation, because the checks that follow dereference the result.
        ASSERT_TRUE(line) << g.line << ": " << error;
        EXPECT_EQ(line->kind, g.kind) << g.line;
        EXPECT_EQ(line->name, g.name) << g.line;
        EXPECT_EQ(line->text, g.text) << g.line;
        EXPECT_DOUBLE_EQ(line->number, g.number) << g.line;
        // The 7 passed in above has to come back, since later messages use it to point at the line
        // in the script.
        EXPECT_EQ(line->line, 7);
    }
}

TEST(ScriptLine, RefusesWhatItCannotUnderstandNamingTheProblem) {
    // Each row pairs a line with the exact problem text, so rewording a message in the parser
    // means changing it here too. The two pref values one step outside the 32-bit range are
    // refused, while the limits themselves are accepted in the table above. Leftover words are an
    // error and are not ignored, as in "quit now".
    const std::pair<const char*, const char*> cases[] = {
        {"jump 3", "unknown action \"jump\""},
        {"wait", "missing seconds"},
        {"wait soon", "\"soon\" is not a number"},
        {"wait -1", "seconds must not be negative"},
        {"start 2.5", "\"2.5\" is not an integer"},
        {"key f press", "expected down, up or hold after the key name"},
        {"raise Victory", "the flag must be GameOver, LevelCleared or GamePaused"},
        {"expect pref Money = 3", "expected == but found \"=\""},
        {"expect text Total Money == 0", "expected a text in double quotes"},
        {"expect text Total Money == \"0", "the text has no closing double quote"},
        {"expect log \"a\\q\"", "unknown escape \\q"},
        {"expect colour red", "unknown expectation \"colour\""},
        {"expect scene 3 now", "unexpected \"now\" at the end"},
        {"call Text", "expected an object name and an operation"},
        {"set Money 3", "expected \"set pref KEY N\""},
        {"set pref Money -2147483649", "\"-2147483649\" is not an integer"},
        {"set pref Money 2147483648", "\"2147483648\" is not an integer"},
        {"pointer drag 1 2", "expected down, move or up after pointer"},
        {"pointer down 1", "missing y"},
        {"screen 0 720", "the screen size must be 1..8192 on each side"},
        {"screen 1280.5 720", "\"1280.5\" is not an integer"},
        {"quit now", "unexpected \"now\" at the end"},
        {"expect flag Victory", "the flag must be GameOver, LevelCleared or GamePaused"},
        {"expect no flag", "missing flag"},
        {"expect prefs full", "expected \"expect prefs empty\""},
        {"event key down", "missing key name"},
        {"event key press a",
         "expected key down|up NAME, mouse down|up B X Y, mouse move X Y, touch down|move|up ID X Y or "
         "axis VALUE NAME after event"},
        {"event mouse down 0.5 1 2", "\"0.5\" is not an integer"},
        {"event mouse down 0 1", "missing y"},
        {"event touch move 0 x 2", "\"x\" is not a number"},
        {"event axis fast Horizontal", "\"fast\" is not a number"},
        {"event axis 0.5", "missing axis name"},
    };
    for (const auto& [text, problem] : cases) {
        std::string error;
        EXPECT_FALSE(ParseScriptLine(text, 4, error)) << text;
        EXPECT_EQ(error, std::string("line 4: ") + text + ": " + problem);
    }
}

// What the recorder writes for an input event parses back to the same event, bit for bit.
TEST(ScriptLine, EventLinesParseBackToTheirEvent) {
    using E = engine::InputEvent;
    // The value is set after construction because the initialiser covers only the kind, name,
    // button and position. Only the axis cases pass one; the others keep 0.
    auto event = [](E::Kind k, std::string name, int button, engine::Vec2 at, float value = 0.0f) {
        E e{k, std::move(name), button, at};
        e.value = value;
        return e;
    };
    // The cases are values that text easily damages: names that are a quote, a backslash, a space
    // or the # that otherwise begins a comment, and floats that are very small, negative zero or
    // not exact in decimal. A float can need nine significant digits to come back unchanged, so
    // the usual six would fail here.
    const E cases[] = {
        event(E::Kind::KeyDown, "escape", 0, {}),
        event(E::Kind::KeyUp, "left shift", 0, {}),
        event(E::Kind::KeyDown, "\"", 0, {}),
        event(E::Kind::KeyDown, "\\", 0, {}),
        event(E::Kind::KeyDown, " ", 0, {}),
        event(E::Kind::KeyDown, "#", 0, {}),
        event(E::Kind::MouseDown, "", 0, {640.0f, 360.0f}),
        event(E::Kind::MouseUp, "", 2, {0.1f, -7.3e-5f}),
        event(E::Kind::PointerMove, "", 0, {1279.9999f, 1e-30f}),
        event(E::Kind::TouchDown, "", 3, {12.345678f, 98.7654321f}),
        event(E::Kind::TouchMove, "", 0, {1.0f / 3.0f, 2.0f / 3.0f}),
        event(E::Kind::TouchUp, "", 1, {-0.0f, 3e7f}),
        event(E::Kind::Axis, "Horizontal", 0, {}, -0.70710677f),
        event(E::Kind::Axis, "Mouse X", 0, {}, 1e-7f),
    };
    for (const E& e : cases) {
        const std::string text = EventLine(e);
        std::string error;
        auto line = ParseScriptLine(text, 1, error);
        ASSERT_TRUE(line) << text << ": " << error;
        EXPECT_EQ(line->kind, Kind::Event) << text;
        // An event takes no game time of its own, so several can be delivered within one frame;
        // frames lines move time on between them.
        EXPECT_EQ(ScriptLineSeconds(*line), 0.0) << text;
        const E& back = line->event;
        EXPECT_EQ(back.kind, e.kind) << text;
        EXPECT_EQ(back.name, e.name) << text;
        EXPECT_EQ(back.button, e.button) << text;
        // Compares bytes, because -0.0f == 0.0f is true and would hide a lost sign.
        EXPECT_EQ(std::memcmp(&back.position, &e.position, sizeof e.position), 0) << text;
        EXPECT_EQ(std::memcmp(&back.value, &e.value, sizeof e.value), 0) << text;
    }
}

TEST(ScriptLine, ScriptSkipsCommentsAndStopsAtTheFirstBadLine) {
    ScriptParse ok = ParseScript("# tour\n\nwait 1\r\nexpect scene 1\n");
    EXPECT_EQ(ok.error, "");
    ASSERT_EQ(ok.lines.size(), 2u);
    EXPECT_EQ(ok.lines[0].line, 3);
    EXPECT_EQ(ok.lines[1].line, 4);
    EXPECT_EQ(ok.lines[0].source, "wait 1");

    // One bad line empties the whole result, even though "wait 1" before it is valid, so a faulty
    // script is never half played.
    ScriptParse bad = ParseScript("wait 1\nwiat 2\nexpect scene 1\n");
    EXPECT_TRUE(bad.lines.empty());
    EXPECT_EQ(bad.error, "line 2: wiat 2: unknown action \"wiat\"");
}

TEST(ScriptLine, ScriptsThatWouldRunTooLongAreRefusedAtTheLineThatCrossesTheLimit) {
    struct Case {
        const char* script;
        const char* error;  // empty: accepted
    };
    // At 60 frames a second, 216000 frames are exactly 3600 s and pass, because only more than the
    // limit is refused. A press costs two frames, which gives 3600.03, and a single frame gives
    // 3600.02. The error names the line that crosses the limit, not the longest one. The huge
    // values check that the sum is refused with the right figure: 2147483647 frames are about
    // 3.57914e+07 s.
    const Case cases[] = {
        {"wait 1e30\n",
         "line 1: wait 1e30: the script would take 1e+30 s of game time, more than the 3600 s a script may take"},
        {"key space hold 1e30\n",
         "line 1: key space hold 1e30: the script would take 1e+30 s of game time, more than the 3600 s a script may "
         "take"},
        {"frames 2147483647\n",
         "line 1: frames 2147483647: the script would take 3.57914e+07 s of game time, more than the 3600 s a script "
         "may "
         "take"},
        {"wait 1800\nprint\nwait 1800\n", ""},
        {"wait 1800\nwait 1800\nframes 1\n",
         "line 3: frames 1: the script would take 3600.02 s of game time, more than the 3600 s a script may take"},
        {"frames 216000\n", ""},
        {"frames 216000\npress Resume\n",
         "line 2: press Resume: the script would take 3600.03 s of game time, more than the 3600 s a script may take"},
    };
    for (const Case& c : cases) {
        const ScriptParse parsed = ParseScript(c.script);
        EXPECT_EQ(parsed.error, c.error) << c.script;
        // An empty error string begins with the terminator, so this demands lines from an accepted
        // script and none from a refused one.
        EXPECT_EQ(parsed.lines.empty(), *c.error != '\0') << c.script;
    }
}

TEST(ScriptLine, LineTimesCountWholeFrames) {
    // The second value is a count of frames. A wait of 0.01 s is 0.6 of a frame and costs a whole
    // one, while a wait of 0 costs none. Press and tap take two frames each, and a hold of 0.5 s
    // takes its 30 frames plus one more. Checks, events, screen and quit take no time. If these
    // costs change, the sums in the limit test above change with them.
    const std::pair<const char*, double> cases[] = {
        {"wait 1", 60},          {"wait 0.01", 1},
        {"wait 0", 0},           {"frames 7", 7},
        {"press Resume", 2},     {"tap 1 2", 2},
        {"key f down", 1},       {"key f up", 1},
        {"key f hold 0.5", 31},  {"expect scene 3", 0},
        {"pointer down 1 2", 1}, {"pointer move 1 2", 1},
        {"pointer up 1 2", 1},   {"event mouse move 1 2", 0},
        {"screen 640 480", 0},   {"quit", 0},
    };
    for (const auto& [text, frames] : cases) {
        std::string error;
        auto line = ParseScriptLine(text, 1, error);
        ASSERT_TRUE(line) << error;
        EXPECT_NEAR(ScriptLineSeconds(*line), frames * kScriptFrameTime, 1e-9) << text;
    }
}

TEST(ScriptLine, HelpListsEveryActionOfTheReadme) {
    // The README's table of script actions: each `form` in its first column must be in --help.
    std::ifstream in(std::string(TG_SOURCE_DIR) + "/README.md");
    // The test needs the source tree at run time; without the README it stops here.
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const auto begin = readme.find("<!-- script-vocabulary:begin -->");
    const auto end = readme.find("<!-- script-vocabulary:end -->");
    // Both markers must be present before the text is cut, since substr throws when it is given
    // npos as its start.
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::istringstream table(readme.substr(begin, end - begin));
    const std::string help(ScriptActionsHelp());
    int forms = 0;
    for (std::string row; std::getline(table, row);) {
        // Only rows whose first cell begins with a backtick count, which passes over the heading,
        // the separator and the marker line.
        if (row.rfind("| `", 0) != 0) continue;
        // Keeps the text between the first bar and the next bar that has a space before it. A bar
        // inside a form, with no space before it, does not end the cell.
        const std::string first = row.substr(1, row.find(" |", 1) - 1);
        // Goes from one opening backtick to the next by stepping past the closing one, so a cell
        // may hold several forms. For a cell holding `quit` with a space in front, at is 1, the
        // closing backtick is at 6, and the form is the 4 characters from position 2.
        for (std::size_t at = first.find('`'); at != std::string::npos;
             at = first.find('`', first.find('`', at + 1) + 1)) {
            const std::string form = first.substr(at + 1, first.find('`', at + 1) - at - 1);
            ++forms;
            EXPECT_NE(help.find(form), std::string::npos) << "--help does not list " << form;
        }
    }
    // Catches a README whose table layout has changed so that few or no rows match; the loop alone
    // would then pass with nothing compared.
    EXPECT_GE(forms, 20);
}

TEST(ScriptLine, QuoteTextEscapesWhatParsingUnescapes) {
    // Holds a tab, double quotes and a final backslash. A backslash left unescaped at the end
    // would swallow the closing quote of the line built below.
    const std::string text = "Good Job man! Tourists are enjoying your services!\t \"x\" \\";
    std::string error;
    auto line = ParseScriptLine("expect log " + QuoteText(text), 1, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->text, text);
}

}  // namespace
}  // namespace game_shell
