// WalkBot: walking missions played headless through the joystick's pointer events: the
// airliner's late joystick (mission 1), the hotel room's door (mission 5) and the zoo's
// checkpoint chain (mission 11) are cleared; a guide moved off its path is walked on from
// where it stands.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "autoplay/WalkBot.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Slider.h"
#include "gameplay/zoopoints.h"
#include "tests/support/GameFixture.h"

namespace autoplay::testing {
namespace {

using engine::Vec2;
using engine::Vec3;
using game_shell::GameManager;

constexpr double kFrame = 0.02;

class WalkBotTest : public testsupport::GameFixture {
protected:
    bool RunUntil(const std::function<bool()>& done, double seconds, WalkBot* bot = nullptr) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            if (bot) bot->Update();
            engine.Frame(kFrame);
        }
        return done();
    }
    bool BriefingOver() {
        engine::SceneObject* ui = scene().FindIncludingInactive("GamePlayUI");
        return ui && ui->activeInHierarchy();
    }
    Vec2 Guide() {
        engine::SceneObject* guide = scene().FindWithTag("Player");
        if (!guide) {
            ADD_FAILURE() << "no guide in scene " << scene().buildIndex();
            return Vec2(0.0f);
        }
        const Vec3 p = guide->transform().position();
        return {p.x, p.z};
    }
    // Whether the guide stands inside the destination volume's footprint.
    bool InsideDestination() {
        engine::SceneObject* goal = scene().FindIncludingInactive("Destination");
        const Vec3 c = goal->transform().position();
        const Vec3 half = goal->GetComponent<engine::BoxCollider>()->size * 0.5f;
        const Vec2 g = Guide();
        // The hips capsule (radius 0.3) touches the volume.
        return std::abs(g.x - c.x) < half.x + 0.3f && std::abs(g.y - c.z) < half.z + 0.3f;
    }
};

TEST_F(WalkBotTest, ClearsTheWalkingMissionsThroughTheJoystick) {
    struct Case {
        int scene;
        double limit;  // game seconds for the walk
    };
    for (const Case c : {Case{3, 30.0}, Case{7, 30.0}, Case{13, 45.0}}) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        engine.StartScene(c.scene);
        ASSERT_TRUE(RunUntil([&] { return BriefingOver(); }, 30.0));
        const int doorsBefore = engine.prefs().GetInt("Open_door");
        WalkBot bot(engine, input);
        const Vec2 start = Guide();
        ASSERT_TRUE(
            RunUntil([&] { return bot.arrived() || !bot.trouble().empty() || GameManager::GameOver; }, c.limit, &bot))
            << "the guide stands at " << Guide().x << ", " << Guide().y;
        EXPECT_EQ(bot.trouble(), "");
        EXPECT_TRUE(bot.arrived());
        EXPECT_TRUE(InsideDestination()) << Guide().x << ", " << Guide().y;
        EXPECT_GT(glm::distance(Guide(), start), 10.0f);
        // It ran: the pace slider was tapped to its end.
        engine::SceneObject* pace = scene().FindIncludingInactive("Pace");
        ASSERT_NE(pace, nullptr);
        EXPECT_GT(pace->GetComponent<engine::ui::Slider>()->value(), 0.95f);
        bot.Update();  // lets go
        ASSERT_TRUE(RunUntil([] { return GameManager::LevelCleared || GameManager::GameOver; }, 15.0, &bot));
        EXPECT_FALSE(GameManager::GameOver);
        EXPECT_FALSE(gameplay::SimpleJoystick::drag_bool);
        if (c.scene == 7) {
            // The guide came from the forecourt: the outer volume opened the door, and the path
            // into the room ran through the doorway (x -32..-28 at the front wall, z 110).
            EXPECT_EQ(doorsBefore, 0);
            EXPECT_EQ(engine.prefs().GetInt("Open_door"), 1);
            const auto& points = bot.route().points();
            for (std::size_t i = 1; i < points.size(); ++i) {
                const Vec2 a = points[i - 1], b = points[i];
                if ((a.y - 110.0f) * (b.y - 110.0f) >= 0.0f) continue;
                const float x = a.x + (b.x - a.x) * (110.0f - a.y) / (b.y - a.y);
                EXPECT_GT(x, -32.0f + 0.3f);
                EXPECT_LT(x, -28.0f - 0.3f);
            }
        }
        if (c.scene == 13) {
            // Every checkpoint of the chain was reached in turn (each deactivates itself).
            EXPECT_TRUE(scene().FindObjectsOfType<gameplay::zoopoints>().empty());
            EXPECT_EQ(scene().FindObjectsOfType<gameplay::zoopoints>(true).size(), 3u);
        }
        EXPECT_EQ(Errors(), 0u) << ::testing::PrintToString(log.lines());
    }
}

// Carried off its path by something other than its own steps (here the test), the guide is
// walked on from where it stands: the bot plans again and still arrives.
TEST_F(WalkBotTest, PlansAgainWhenTheGuideIsOffItsPath) {
    engine.StartScene(4);
    ASSERT_TRUE(RunUntil([&] { return BriefingOver(); }, 30.0));
    WalkBot bot(engine, input);
    ASSERT_TRUE(RunUntil([&] { return bot.plans() > 0; }, 2.0, &bot));
    RunUntil([] { return false; }, 1.0, &bot);
    const int plans = bot.plans();
    engine::Transform& guide = scene().FindWithTag("Player")->transform();
    guide.SetPosition(guide.position() + Vec3(-8.0f, 0.0f, 0.0f));
    bot.Update();
    EXPECT_EQ(bot.plans(), plans + 1);
    EXPECT_LT(glm::distance(bot.route().points().front(), Guide()), 1.0f);
    ASSERT_TRUE(RunUntil([&] { return bot.arrived() || !bot.trouble().empty(); }, 30.0, &bot));
    EXPECT_TRUE(bot.arrived()) << bot.trouble();
    EXPECT_TRUE(InsideDestination());
}

// Boxed in, the guide cannot get anywhere: the bot says so instead of pushing for ever.
TEST_F(WalkBotTest, SaysWhereTheGuideIsStuck) {
    engine.StartScene(4);
    ASSERT_TRUE(RunUntil([&] { return BriefingOver(); }, 30.0));
    const Vec2 g = Guide();
    for (const auto& [dx, dz, w, d] : {std::tuple{0.0f, 2.0f, 5.0f, 0.4f}, std::tuple{0.0f, -2.0f, 5.0f, 0.4f},
                                       std::tuple{2.0f, 0.0f, 0.4f, 5.0f}, std::tuple{-2.0f, 0.0f, 0.4f, 5.0f}}) {
        engine::SceneObject& wall = scene().CreateObject("Test Wall");
        wall.transform().SetPosition(Vec3(g.x + dx, 0.0f, g.y + dz));
        auto& box = wall.AddComponent<engine::BoxCollider>();
        box.size = Vec3(w, 3.0f, d);
        box.center = Vec3(0.0f, 1.5f, 0.0f);
    }
    WalkBot bot(engine, input);
    ASSERT_TRUE(RunUntil([&] { return bot.arrived() || !bot.trouble().empty(); }, 30.0, &bot));
    EXPECT_FALSE(bot.arrived());
    EXPECT_NE(bot.trouble().find("the guide is stuck at ("), std::string::npos) << bot.trouble();
    EXPECT_NE(bot.trouble().find("m from Destination"), std::string::npos) << bot.trouble();
    EXPECT_LT(glm::distance(Guide(), g), 2.5f);  // inside the walls
    engine.Frame(kFrame);
    EXPECT_FALSE(gameplay::SimpleJoystick::drag_bool);  // the finger was lifted
}

}  // namespace
}  // namespace autoplay::testing
