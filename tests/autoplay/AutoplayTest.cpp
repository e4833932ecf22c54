// Autoplay: the sequence from the splash through the menus into missions and on with Next,
// its lines, the store it leaves, a start later than mission 1, and the runs it stops: a lost
// mission and one past its limit.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "autoplay/Autoplay.h"
#include "engine/core/EngineModule.h"
#include "engine/core/PreferencesStore.h"
#include "engine/core/Transform.h"
#include "tests/support/GameFixture.h"

namespace autoplay::testing {
namespace {

class AutoplayTest : public testsupport::GameFixture {
protected:
    int Play(int from, int to, double limit = 240.0) {
        AutoplayOptions o;
        o.from = from;
        o.to = to;
        o.missionLimit = limit;
        Autoplay bot(engine, input, out, o);
        const int status = bot.Run();
        results = bot.results();
        return status;
    }
    bool Printed(const std::string& pattern) const { return std::regex_search(out.str(), std::regex(pattern)); }
    std::ostringstream out;
    std::vector<MissionResult> results;
};

TEST_F(AutoplayTest, PlaysFromTheSplashThroughTheMenusAndOnWithNext) {
    EXPECT_EQ(Play(1, 3), 0) << out.str();
    EXPECT_TRUE(
        Printed("^mission 1 \\(scene 3, walking\\): cleared in [0-9]+\\.[0-9]{2} game s, money 200\n"
                "mission 2 \\(scene 4, walking\\): cleared in [0-9]+\\.[0-9]{2} game s, money 400\n"
                "mission 3 \\(scene 5, driving\\): cleared in [0-9]+\\.[0-9]{2} game s, money 600\n"
                "autoplay: 3 of 3 missions cleared, [0-9.]+ game s, [0-9.]+ wall s\n$"))
        << out.str();
    ASSERT_EQ(results.size(), 3u);
    // Briefing (9 to 19 s of typing), the walk or drive, the 10 s sweep or the success text.
    double total = 0.0;
    for (const MissionResult& r : results) {
        EXPECT_GT(r.seconds, 15.0) << r.mission;
        EXPECT_LT(r.seconds, 60.0) << r.mission;
        total += r.seconds;
    }
    // The summary's game time is the missions' sum.
    std::smatch m;
    const std::string text = out.str();
    ASSERT_TRUE(std::regex_search(text, m, std::regex("missions cleared, ([0-9.]+) game s")));
    EXPECT_NEAR(std::stod(m[1].str()), total, 0.01);
    // What the game recorded, and where it stands: mission 3's level-clear panel.
    EXPECT_EQ(engine.prefs().GetInt("Money"), 600);
    EXPECT_EQ(engine.prefs().GetInt("levelscleared"), 5);
    EXPECT_EQ(engine.prefs().GetInt("MissionSelected"), 1);  // picked in the level select
    EXPECT_EQ(scene().buildIndex(), 5);
    EXPECT_TRUE(game_shell::GameManager::LevelCleared);
}

// Starting at mission 14: the store holds the clears of 1..13, the level select opens its
// second page, and mission 14 pays on top of them.
TEST_F(AutoplayTest, StartsLaterOnTheProgressOfTheEarlierMissions) {
    EXPECT_EQ(Play(14, 14), 0) << out.str();
    EXPECT_TRUE(Printed("^mission 14 \\(scene 16, walking\\): cleared in [0-9.]+ game s, money 2800\n")) << out.str();
    EXPECT_EQ(engine.prefs().GetInt("levelscleared"), 16);
    EXPECT_EQ(engine.prefs().GetInt("MissionSelected"), 14);
}

TEST_F(AutoplayTest, RecordsWhatTheEarlierClearsWouldHaveWritten) {
    struct Case {
        int from;
        int money;
        int levelscleared;
    };
    // Missions 24 and 25 end on arrival and pay nothing.
    for (const Case c : {Case{1, 0, 0}, Case{2, 200, 3}, Case{11, 2000, 12}, Case{24, 4600, 25}, Case{25, 4600, 25}}) {
        engine::PreferencesStore& prefs = engine.prefs();
        prefs.SetInt("Money", 0);
        prefs.SetInt("levelscleared", 0);
        Autoplay::RecordClearedBefore(prefs, c.from);
        EXPECT_EQ(prefs.GetInt("Money"), c.money) << c.from;
        EXPECT_EQ(prefs.GetInt("levelscleared"), c.levelscleared) << c.from;
    }
}

// Moves the destination of scene `scene` into its water when the scene loads: the bot, walking
// where it is sent, walks into the sea.
class SendIntoTheWater : public engine::EngineModule {
public:
    SendIntoTheWater(engine::Engine& e, int scene, engine::Vec3 at) : engine_(e), scene_(scene), at_(at) {
        engine_.AddModule(*this);
    }
    ~SendIntoTheWater() override { engine_.RemoveModule(*this); }
    void OnSceneLoaded(engine::Scene& s) override {
        if (s.buildIndex() != scene_) return;
        if (engine::SceneObject* goal = s.FindIncludingInactive("Destination")) goal->transform().SetPosition(at_);
    }

private:
    engine::Engine& engine_;
    int scene_;
    engine::Vec3 at_;
};

TEST_F(AutoplayTest, ALostMissionStopsTheRunWithItsLine) {
    SendIntoTheWater water(engine, 19, engine::Vec3(-275.0f, 2.0f, 6.0f));
    EXPECT_EQ(Play(17, 18), 1);
    EXPECT_TRUE(
        Printed("^mission 17 \\(scene 19, walking\\): lost \\(the game-over panel opened\\) after [0-9.]+ game s\n"
                "autoplay stopped: mission 17 lost [^\n]*\n"
                "autoplay: 0 of 2 missions cleared, "))
        << out.str();
    ASSERT_EQ(results.size(), 1u);  // mission 18 was not played
    EXPECT_FALSE(results[0].cleared);
    EXPECT_EQ(engine.prefs().GetInt("Money"), 3200);  // the 16 earlier clears only
}

TEST_F(AutoplayTest, AMissionPastItsLimitStopsTheRun) {
    EXPECT_EQ(Play(1, 2, 12.0), 1);
    EXPECT_TRUE(
        Printed("^mission 1 \\(scene 3, walking\\): not cleared[^\n]*12\\.00 game s\n"
                "autoplay stopped: mission 1 not cleared"))
        << out.str();
    EXPECT_EQ(engine.prefs().GetInt("Money"), 0);
}

}  // namespace
}  // namespace autoplay::testing
