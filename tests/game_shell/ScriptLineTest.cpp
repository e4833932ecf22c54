#include <gtest/gtest.h>

#include "game_shell/ScriptLine.h"

namespace game_shell {
namespace {

using Kind = ScriptLine::Kind;

struct Good {
    const char* line;
    Kind kind;
    const char* name;
    const char* text;
    double number;
};

TEST(ScriptLine, ParsesEveryAction) {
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
    };
    for (const Good& g : cases) {
        std::string error;
        auto line = ParseScriptLine(g.line, 7, error);
        ASSERT_TRUE(line) << g.line << ": " << error;
        EXPECT_EQ(line->kind, g.kind) << g.line;
        EXPECT_EQ(line->name, g.name) << g.line;
        EXPECT_EQ(line->text, g.text) << g.line;
        EXPECT_DOUBLE_EQ(line->number, g.number) << g.line;
        EXPECT_EQ(line->line, 7);
    }
}

TEST(ScriptLine, RefusesWhatItCannotUnderstandNamingTheProblem) {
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
    };
    for (const auto& [text, problem] : cases) {
        std::string error;
        EXPECT_FALSE(ParseScriptLine(text, 4, error)) << text;
        EXPECT_EQ(error, std::string("line 4: ") + text + ": " + problem);
    }
}

TEST(ScriptLine, ScriptSkipsCommentsAndStopsAtTheFirstBadLine) {
    ScriptParse ok = ParseScript("# tour\n\nwait 1\r\nexpect scene 1\n");
    EXPECT_EQ(ok.error, "");
    ASSERT_EQ(ok.lines.size(), 2u);
    EXPECT_EQ(ok.lines[0].line, 3);
    EXPECT_EQ(ok.lines[1].line, 4);
    EXPECT_EQ(ok.lines[0].source, "wait 1");

    ScriptParse bad = ParseScript("wait 1\nwiat 2\nexpect scene 1\n");
    EXPECT_TRUE(bad.lines.empty());
    EXPECT_EQ(bad.error, "line 2: wiat 2: unknown action \"wiat\"");
}

TEST(ScriptLine, QuoteTextEscapesWhatParsingUnescapes) {
    const std::string text = "Good Job man! Tourists are enjoying your services!\t \"x\" \\";
    std::string error;
    auto line = ParseScriptLine("expect log " + QuoteText(text), 1, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->text, text);
}

}  // namespace
}  // namespace game_shell
