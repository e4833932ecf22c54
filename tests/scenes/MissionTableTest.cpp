// The mission table's reader: what a well-formed block gives, the lines and blocks it refuses
// (each with a log line naming the file line), and the shipped table.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "scenes/MissionTable.h"

namespace scenes {
namespace {

// Feeds mission text to MissionTable::Parse, or a content folder to MissionTable::Load, and
// compares both the resulting table and the captured log with what is expected. A LogCapture is
// set up before each parse or load, since the messages come out while the text is read. The tests
// move from one complete block, through single bad lines and whole bad blocks, to a missing file
// and finally the real data. Lookups go through Find, whose result is checked against null before
// it is used wherever a test reads several fields.
TEST(MissionTableTest, ReadsEveryKeyOfABlock) {
    engine::LogCapture log;
    const MissionTable t = MissionTable::Parse(
        "# a comment\n"
        "[scene 6]  # mission 4\n"
        "kind driving\n"
        "area hotel\n"
        "player bus\n"
        "start 3 -140 90\n"
        "goal bay 3 100\n"
        "obstacle -3 40\n"
        "obstacle 1 2\n"
        "water -200 228 22 6\n"
        "prop 5 6\n"
        "parked 7 8 180\n"
        "traffic 6\n"
        "lights yes\n"
        "trailer 4\n"
        "tourists no\n"
        "doors yes\n"
        "zoo no\n"
        "airliner yes\n"
        "route 3 -140 3 -3.5\n"
        "route 20 96\n");  // a second route line continues the route
    // An empty log shows that every key was accepted, and that both the full-line comment and the
    // one trailing the scene header are skipped silently.
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    ASSERT_EQ(t.size(), 1u);
    const MissionParams* m = t.Find(6);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, MissionKind::Driving);
    EXPECT_EQ(m->area, "hotel");
    EXPECT_FALSE(m->guideIsPlayer);
    EXPECT_EQ(m->start, engine::Vec2(3, -140));
    EXPECT_EQ(m->heading, 90.0f);
    EXPECT_EQ(m->goal, GoalKind::Bay);
    EXPECT_EQ(m->goalAt, engine::Vec2(3, 100));
    ASSERT_EQ(m->obstacles.size(), 2u);
    EXPECT_EQ(m->obstacles[1], engine::Vec2(1, 2));
    ASSERT_EQ(m->water.size(), 1u);
    // The four values of a water line are a position and then a size, so "-200 228 22 6" gives the
    // size 22 by 6.
    EXPECT_EQ(m->water[0].size, engine::Vec2(22, 6));
    EXPECT_EQ(m->props.size(), 1u);
    EXPECT_TRUE(m->hasParked);
    EXPECT_EQ(m->parkedHeading, 180.0f);
    EXPECT_EQ(m->traffic, 6);
    EXPECT_TRUE(m->lights);
    EXPECT_EQ(m->trailerLogs, 4);
    EXPECT_FALSE(m->tourists);
    EXPECT_TRUE(m->doors);
    EXPECT_FALSE(m->zoo);
    EXPECT_TRUE(m->airliner);
    // Route values pair up as x z in file order: the first line's four values make two points and
    // the second line's two values append the third.
    EXPECT_EQ(m->route, (std::vector<engine::Vec2>{{3, -140}, {3, -3.5f}, {20, 96}}));
    // A scene number without a block gives null, so callers must test the pointer.
    EXPECT_EQ(t.Find(5), nullptr);
}

// A base block that parses, with one line replaced or added: each bad line is refused with its
// line number and reason, and the block still stands.
TEST(MissionTableTest, RefusesBadLinesWithTheirLineNumber) {
    struct Case {
        const char* line;
        const char* logged;
    };
    // The wording is compared in full, so changing a message in the reader means changing it here
    // too. The cases cover wrong value counts, non-numbers (nan and inf included), out-of-range
    // values and unknown words.
    const Case cases[] = {
        {"start 1 2", "test.txt line 4: \"start\" takes 3 values, not 2"},
        {"start 1 x 3", "test.txt line 4: \"x\" is not a number"},
        {"start 1 nan 3", "test.txt line 4: \"nan\" is not a number"},
        {"traffic -1", "test.txt line 4: \"-1\" is not a count from 0 to 64"},
        {"traffic 1000", "test.txt line 4: \"1000\" is not a count from 0 to 64"},
        {"lights maybe", "test.txt line 4: \"lights\" is yes or no, not \"maybe\""},
        {"goal hole 1 2", "test.txt line 4: unknown goal \"hole\""},
        {"water 1 2 0 5", "test.txt line 4: a water area needs a positive width and depth"},
        {"colour red", "test.txt line 4: unknown key \"colour\""},
        {"kind flying", "test.txt line 4: unknown kind \"flying\""},
        {"player horse", "test.txt line 4: the player is guide or bus, not \"horse\""},
        {"route", "test.txt line 4: scene 3 \"route\": takes pairs of x z values, not 0 values"},
        {"route 1 2 3", "test.txt line 4: scene 3 \"route\": takes pairs of x z values, not 3 values"},
        {"route 1 2 3 north", "test.txt line 4: scene 3 \"route\": \"north\" is not a number"},
        {"route 1 2 3 inf", "test.txt line 4: scene 3 \"route\": \"inf\" is not a number"},
        {"route 1 2 -400 3", "test.txt line 4: scene 3 \"route\": the point -400 3 lies outside the town"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Made anew for each case, so the exact comparison below sees the messages of this parse
        // alone.
        engine::LogCapture log;
        const std::string text = std::string("[scene 3]\nkind walking\nstart 0 0 0\n") + c.line + "\ngoal volume 1 1\n";
        const MissionTable t = MissionTable::Parse(text, "test.txt");
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.logged});
        EXPECT_EQ(t.refusedLines(), 1);
        ASSERT_NE(t.Find(3), nullptr);
        EXPECT_EQ(t.Find(3)->start, engine::Vec2(0, 0));  // the refused line changed nothing
        // A route line is taken whole or not at all: "route 1 2 3 north" has a good first pair,
        // yet no point is kept.
        EXPECT_TRUE(t.Find(3)->route.empty());
    }
}

TEST(MissionTableTest, RefusesBlocksThatCannotMakeAMission) {
    struct Case {
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"[scene 5]\nkind walking\nstart 0 0 0\ngoal bay 1 1\n",
         "t line 1: scene 5 is walking but scene 5 is a driving scene; the block is left out"},
        {"[scene 3]\nstart 0 0 0\ngoal volume 1 1\n", "t line 1: scene 3 has no kind; the block is left out"},
        {"[scene 3]\nkind walking\ngoal volume 1 1\n", "t line 1: scene 3 has no start; the block is left out"},
        {"[scene 3]\nkind walking\nstart 0 0 0\n", "t line 1: scene 3 has no goal; the block is left out"},
        {"[scene 3]\nkind walking\nplayer bus\nstart 0 0 0\ngoal volume 1 1\n",
         "t line 1: scene 3 is a walking scene with the bus as its player; the block is left out"},
        {"[scene 5]\nkind driving\nplayer guide\nstart 0 0 0\ngoal bay 1 1\n",
         "t line 1: scene 5 is a driving scene with the guide as its player; the block is left out"},
        {"[scene 2]\nkind other\n", "t line 1: scene 2 is not a mission scene (3 to 27)"},
        {"[mission 3]\n", "t line 1: a block opens with \"[scene N]\""},
        {"kind walking\n", "t line 1: \"kind\" stands outside a \"[scene N]\" block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        const MissionTable t = MissionTable::Parse(c.text, "t");
        // Looks for the expected error among the captured lines, so further messages from the same
        // text do not fail the case.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged)) << testing::PrintToString(log.lines());
        EXPECT_EQ(t.size(), 0u);
    }
    // A repeated block: the first one counts.
    engine::LogCapture log;
    const MissionTable t = MissionTable::Parse(
        "[scene 3]\nkind walking\nstart 1 1 0\ngoal volume 1 1\n[scene 3]\nkind walking\nstart 2 2 0\ngoal volume 1 "
        "1\n",
        "t");
    EXPECT_TRUE(log.Contains("t line 5: scene 3 repeats an earlier block; the block is left out"));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t.Find(3)->start, engine::Vec2(1, 1));
}

TEST(MissionTableTest, AMissingFileGivesAnEmptyTableAndSaysSo) {
    engine::LogCapture log;
    // The root handed to Resources is the test folder, so missions/missions.txt is looked for
    // beneath it; the load still returns a table that can be queried.
    const MissionTable t = MissionTable::Load(engine::Resources(std::string(TG_SOURCE_DIR) + "/tests/scenes"));
    EXPECT_EQ(t.size(), 0u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "The mission table missions/missions.txt could not be read; the missions have no world"));
}

// The shipped table: every mission scene once, with the kind and player of its scene's kind.
TEST(MissionTableTest, TheShippedTableHoldsEveryMissionScene) {
    engine::LogCapture log;
    const MissionTable t = MissionTable::Load(engine::Resources(TG_CONTENT_DIR));
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(t.Missing(), std::vector<int>{});
    EXPECT_EQ(t.refusedLines(), 0);
    for (int scene = 3; scene <= 27; ++scene) {
        const MissionParams* m = t.Find(scene);
        ASSERT_NE(m, nullptr) << scene;
        // The kind is stated both in the table and in the scene list, and the two must agree when
        // either is edited.
        EXPECT_EQ(m->kind, GameScenes::Mission(scene)->kind) << scene;
        if (m->kind == MissionKind::Driving) EXPECT_GE(m->trailerLogs, 0) << scene;
        if (m->kind == MissionKind::Walking) EXPECT_TRUE(m->guideIsPlayer) << scene;
        // Keeps a mission from beginning at or beside its own goal: the two must be more than 8
        // units apart.
        EXPECT_GT(glm::distance(m->start, m->goalAt), 8.0f) << "scene " << scene << " starts at its goal";
        // A drive has a route from its start to its bay.
        if (!m->guideIsPlayer) {
            // Stops the test here on a shorter route, because front() and back() below need points
            // to read.
            ASSERT_GE(m->route.size(), 2u) << scene;
            EXPECT_LT(glm::distance(m->route.front(), m->start), 1.0f) << scene;
            // The end is held to a tighter tolerance than the beginning: within 0.5 of the goal,
            // against 1 for the start.
            EXPECT_LT(glm::distance(m->route.back(), m->goalAt), 0.5f) << scene;
        }
    }
}

}  // namespace
}  // namespace scenes
