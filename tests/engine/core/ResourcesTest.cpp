/*
 * Checks that resources load as raw bytes from below one root folder and that paths leading out of
 * it are refused. Each test builds a real folder tree with an inside, an outside and links between
 * them, then asks for paths by text. LoadText logs the reason for a refusal, whereas Exists gives
 * the same verdicts silently.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(Resources, LoadsRawBytesInsideTheRootAndRefusesEscapes) {
    fs::path base = fs::temp_directory_path() / ("res-test-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "root/Terrains");
    fs::create_directories(base / "outside");
    {
        // The length is passed because the data starts with a zero byte, which would otherwise end
        // the string at once. The literal is split because a, b and c are hex digits and would be
        // read as part of the \xff escape.
        std::ofstream(base / "root/Terrains/a.txt", std::ios::binary) << std::string(
            "\x00\x01\xff"
            "abc",
            6);
        std::ofstream(base / "outside/secret.txt") << "secret";
    }
    fs::create_symlink(base / "outside", base / "root/link");
    fs::create_symlink(base / "root/Terrains/a.txt", base / "root/inner-link.txt");

    Resources res(base / "root");
    auto a = res.LoadText("Terrains/a.txt");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->bytes, (std::vector<std::uint8_t>{0x00, 0x01, 0xff, 'a', 'b', 'c'}));
    EXPECT_TRUE(res.LoadText("inner-link.txt"));  // a link that stays inside is fine

    struct Case {
        std::string path;
        std::string reason;
    };
    // Apart from the empty path, each of these leads to a file that really exists, so a failed
    // load comes from the path rule and not from a missing file. In the second path one ".."
    // cancels Terrains and the next one leaves the root.
    for (const Case& c : {Case{"../outside/secret.txt", "(leaves the resources root)"},
                          Case{"Terrains/../../outside/secret.txt", "(leaves the resources root)"},
                          Case{(base / "outside/secret.txt").string(), "(absolute path)"},
                          Case{"link/secret.txt", "(a link leads outside the resources root)"}, Case{"", "(empty)"}}) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_FALSE(res.LoadText(c.path));
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].text, "resource path refused: \"" + c.path + "\" " + c.reason);
    }
    LogCapture log;
    // This path passes the rules and fails at the lookup, which has its own message.
    EXPECT_FALSE(res.LoadText("Terrains/missing.txt"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "resource not found: \"Terrains/missing.txt\""));
    fs::remove_all(base);
}

TEST(Resources, ExistsFollowsTheSameRulesWithoutLogging) {
    fs::path base = fs::temp_directory_path() / ("res-exists-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "root");
    fs::create_directories(base / "outside");
    std::ofstream(base / "root/a.txt") << "a";
    std::ofstream(base / "outside/b.txt") << "b";
    fs::create_symlink(base / "outside", base / "root/link");
    Resources res(base / "root");
    LogCapture log;
    EXPECT_TRUE(res.Exists("a.txt"));
    EXPECT_FALSE(res.Exists("missing.txt"));
    EXPECT_FALSE(res.Exists("../outside/b.txt"));
    EXPECT_FALSE(res.Exists("link/b.txt"));  // a link out of the root does not count
    EXPECT_TRUE(log.entries().empty());
    fs::remove_all(base);
}
