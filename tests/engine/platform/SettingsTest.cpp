/*
 * Checks the key = value settings format, from text through typed getters to the GameSettings the
 * game uses. Parsing skips and logs bad lines but keeps the rest, and a getter returns the
 * caller's fallback when a value is absent or malformed. The last tests read the content directory
 * through Resources, which limits what can be loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Settings.h"

using namespace engine;
using engine::platform::GameSettings;
using engine::platform::Settings;

TEST(Settings, ParsesPairsCommentsBlanksAndReportsBadLines) {
    LogCapture log;
    const Settings s = Settings::Parse(
        "# comment\n"
        "\n"
        "  name =  hello world  \r\n"
        "count=42\n"
        "no equals sign here\n"
        " = empty key\n"
        "ratio = 0.25\n"
        "empty =\n"
        "url = https://a.example/x?y=1\n",
        "t.ini");
    // Spaces around the key and the value are dropped, along with the carriage return of a Windows
    // line ending, while the space inside the value stays.
    EXPECT_EQ(s.GetString("name"), "hello world");
    EXPECT_EQ(s.GetInt("count"), 42);
    EXPECT_FLOAT_EQ(s.GetFloat("ratio"), 0.25f);
    EXPECT_TRUE(s.Has("empty"));
    // A key with nothing after the equals sign counts as present, so the fallback "x" is not used.
    EXPECT_EQ(s.GetString("empty", "x"), "");
    EXPECT_EQ(s.GetString("url"), "https://a.example/x?y=1");  // only the first '=' splits
    EXPECT_EQ(s.size(), 5u);
    // Lines are counted from 1, with comments and blank lines included, which puts the two bad
    // ones at 5 and 6.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"t.ini:5: expected key = value, skipped",
                                                     "t.ini:6: expected key = value, skipped"}));
}

TEST(Settings, TypedGettersFallBackOnAbsentOrMalformedValues) {
    const Settings s = Settings::Parse("i = 12x\nf = abc\nb = maybe\nt = Yes\nz = off\nneg = -7\n");
    struct Case {
        const char* key;
        int fallback;
        int expected;
    };
    LogCapture log;
    // The whole value must be a number: 12x gives the fallback 5 and not 12.
    for (const Case& c : {Case{"i", 5, 5}, Case{"neg", 5, -7}, Case{"absent", 9, 9}})
        EXPECT_EQ(s.GetInt(c.key, c.fallback), c.expected) << c.key;
    EXPECT_FLOAT_EQ(s.GetFloat("f", 1.5f), 1.5f);
    EXPECT_TRUE(s.GetBool("t"));
    // The fallback is the opposite of the expected result, so this passes only if off was really
    // understood.
    EXPECT_FALSE(s.GetBool("z", true));
    EXPECT_TRUE(s.GetBool("b", true));
    EXPECT_TRUE(log.Contains("settings: i is not an integer: 12x"));
    EXPECT_TRUE(log.Contains("settings: f is not a number: abc"));
    EXPECT_TRUE(log.Contains("settings: b is not a boolean: maybe"));
    EXPECT_FALSE(log.Contains("absent"));  // absence is not an error
}

TEST(Settings, GameSettingsFromTheShippedFileAndDefaults) {
    Resources res(TG_CONTENT_DIR);
    auto file = Settings::Load(res, "settings.ini");
    ASSERT_TRUE(file);
    const GameSettings g = GameSettings::From(*file);
    EXPECT_GT(g.interstitialSlot, 0);
    EXPECT_TRUE(g.storeUrl.starts_with("https://"));
    EXPECT_GT(g.windowWidth, 0);
    EXPECT_GT(g.windowHeight, 0);
    // The shipped file must not switch on the simulated load failure.
    EXPECT_TRUE(g.interstitialFail.empty());

    // A key that GameSettings does not know is ignored, and what the text leaves out keeps its
    // default.
    const GameSettings d = GameSettings::From(Settings::Parse("unknown_key = 1\nwindow_width = 0\n"));
    EXPECT_EQ(d.windowWidth, 1);  // never below one pixel
    EXPECT_EQ(d.windowHeight, GameSettings{}.windowHeight);
    EXPECT_EQ(d.storeUrl, GameSettings{}.storeUrl);
}

TEST(Settings, LoadRefusesPathsOutsideTheRoot) {
    LogCapture log;
    Resources res(TG_CONTENT_DIR);
    // A path that climbs out of the root and a file that does not exist both end in an empty
    // result, which callers must test before using it.
    EXPECT_FALSE(Settings::Load(res, "../CMakeLists.txt"));
    EXPECT_FALSE(Settings::Load(res, "missing.ini"));
}
