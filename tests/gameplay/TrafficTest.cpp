// AI traffic without contacts: the waypoint loop, the traffic light's timer and the simple
// forward mover. (Stop sensors and red lights meeting cars are in the physics scene tests.)

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "gameplay/check_AI_car.h"
#include "gameplay/halo_control.h"
#include "gameplay/nav1.h"
#include "gameplay/redhalo.h"
#include "tests/gameplay/GameplayFixture.h"

namespace gameplay::testing {
namespace {

using engine::SceneObject;
using engine::Vec3;

using Traffic = GameplayFixture;

// A square loop of four waypoints 40 units apart, and a car at `start`.
void BuildLoop(engine::Scene& s, Vec3 start) {
    // Waypoint i stands at corners[i], so the list order is the driving order: along x, along z,
    // back along x, and home from waypoint 3 to waypoint 0.
    const Vec3 corners[] = {{0, 0, 0}, {40, 0, 0}, {40, 0, 40}, {0, 0, 40}};
    SceneObject& car = s.CreateObject("AI Car");
    car.SetTag("AICars");
    car.transform().SetPosition(start);
    auto& ai = car.AddComponent<check_AI_car>();
    for (int i = 0; i < 4; ++i) {
        SceneObject& wp = s.CreateObject("Waypoint " + std::to_string(i));
        wp.transform().SetPosition(corners[i]);
        ai.target.emplace_back(&wp);
    }
}

TEST_F(Traffic, AnAICarCyclesItsLoopSwitchingFiveUnitsBeforeEachWaypoint) {
    // (0, 0, 20) is halfway along the side from waypoint 3 to waypoint 0 and 20 units from its
    // first target, well outside the switching distance, so the first switch has to be driven for.
    Start(5, [](engine::Scene& s) { BuildLoop(s, Vec3(0, 0, 20)); });
    auto* ai = scene().FindObjectOfType<check_AI_car>();
    engine::Transform& car = ai->transform();
    // The starting index is recorded too, so seven entries mean six switches. That is one full
    // loop and two more, which shows the wrap from 3 back to 0.
    std::vector<int> visited{ai->current_way_point};
    float closestBeforeSwitch = 1e9f;
    // The frame limit ends the loop if the car never gets round; the comparison of `visited` then
    // fails instead of the test hanging.
    for (int frame = 0; frame < 60 * 90 && visited.size() < 7; ++frame) {
        // The index is read before the frame because afterwards it already names the next
        // waypoint, while the distance below is measured to the one just given up.
        const int before = ai->current_way_point;
        Frames(1);
        if (ai->current_way_point != before) {
            visited.push_back(ai->current_way_point);
            const Vec3 passed = ai->target[static_cast<std::size_t>(before)]->transform().position();
            // This is measured after the frame in which the index changed, when the car may have
            // moved on a little, so the final check allows 4 rather than 5.
            closestBeforeSwitch = std::min(closestBeforeSwitch, glm::distance(car.position(), passed));
        }
        if (!ai->stop) {
            // Facing the waypoint it drives to.
            const Vec3 aim = ai->target[static_cast<std::size_t>(ai->current_way_point)]->transform().position();
            const Vec3 to = aim - car.position();
            // The first frames are skipped, and so are places within 1 unit of the waypoint, where
            // a tiny offset swings the direction widely.
            if (frame > 2 && frame % 30 == 0 && glm::length(to) > 1.0f) {
                EXPECT_LT(engine::Angle(car.forward(), to), 1.0f) << frame;
            }
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 0, 1, 2}));
    EXPECT_GT(closestBeforeSwitch, 4.0f);  // the switch comes while still about 5 away
    EXPECT_LT(car.position().y, 1e-4f);
}

TEST_F(Traffic, AStoppedCarHoldsItsPositionButStillSwitchesItsAim) {
    Start(5, [](engine::Scene& s) { BuildLoop(s, Vec3(3, 0, 0)); });  // within 5 of waypoint 0
    auto* ai = scene().FindObjectOfType<check_AI_car>();
    // Only the movement is held. The index goes from 0 to 1 and stays there, since waypoint 1 is
    // 37 units from the car.
    ai->stop = true;
    Run(2.0);
    EXPECT_EQ(ai->current_way_point, 1);
    EXPECT_EQ(ai->transform().position(), Vec3(3, 0, 0));
    ai->stop = false;
    Run(2.0);
    EXPECT_GT(ai->transform().position().x, 3.5f);  // heading for waypoint 1 at (40, 0, 0)
    EXPECT_NEAR(ai->transform().position().z, 0.0f, 1e-3f);
}

TEST_F(Traffic, ACarWithoutWaypointsOrWithAMissingOneStaysWhereItIs) {
    Start(5, [](engine::Scene& s) {
        s.CreateObject("Empty").AddComponent<check_AI_car>();
        BuildLoop(s, Vec3(20, 0, 0));
    });
    // Waypoint 0 is the one the car aims at from the start, so the missing entry is met at once
    // and not after a lap.
    scene().DestroyImmediate(*scene().Find("Waypoint 0"));
    Run(1.0);
    EXPECT_EQ(scene().Find("Empty")->transform().position(), Vec3(0.0f));
    EXPECT_EQ(scene().Find("AI Car")->transform().position(), Vec3(20, 0, 0));
}

TEST_F(Traffic, TrafficLightTurnsGreenTenSecondsAfterTheStartAndAlternatesEveryTen) {
    Start(5, [](engine::Scene& s) {
        SceneObject& light = s.CreateObject("Light");
        auto& control = light.AddComponent<halo_control>();
        SceneObject& red = s.CreateObject("Red", &light);
        red.AddComponent<redhalo>();
        SceneObject& green = s.CreateObject("Green", &light);
        green.SetActive(false);
        control.red_Halo = &red;
        control.Green_Halo = &green;
    });
    auto* light = scene().FindObjectOfType<halo_control>();
    SceneObject* red = scene().FindIncludingInactive("Red");
    SceneObject* green = scene().FindIncludingInactive("Green");
    // 9.9 s is just short of the first switch, so the starting state must still hold and none of
    // the switching lines may be in the log.
    Run(9.9);
    EXPECT_TRUE(light->On);
    EXPECT_TRUE(red->activeSelf());
    EXPECT_FALSE(green->activeSelf());
    EXPECT_EQ(log.Count("on == False") + log.Count("on == True") + log.Count("redhalo ftn on collider Finish"), 0u);
    struct Step {
        double at;
        bool red;
        std::vector<std::string> lines;
    };
    // Each step looks 0.1 s after a switch. The redhalo line belongs to the turn to green only, so
    // the step at 20.1 s expects a single line.
    const Step steps[] = {{10.1, false, {"on == False", "redhalo ftn on collider Finish"}},
                          {20.1, true, {"on == True"}},
                          {30.1, false, {"on == False", "redhalo ftn on collider Finish"}}};
    double now = 9.9;
    for (const Step& s : steps) {
        log.Clear();
        // Run takes a duration, so the absolute times are turned into differences: 10.1 - 9.9 =
        // 0.2 s first, then 10 s for each later step.
        Run(s.at - now);
        now = s.at;
        EXPECT_EQ(light->On, s.red) << s.at;
        EXPECT_EQ(red->activeSelf(), s.red) << s.at;
        EXPECT_EQ(green->activeSelf(), !s.red) << s.at;
        std::vector<std::string> lines;
        // Lines are kept by prefix and compared as a list, so their order and any repeats count
        // while unrelated log lines do not.
        for (const std::string& l : log.lines())
            if (l.rfind("on == ", 0) == 0 || l.rfind("redhalo", 0) == 0) lines.push_back(l);
        EXPECT_EQ(lines, s.lines) << s.at;
    }
}

TEST_F(Traffic, ForwardMoverGoesThreeUnitsPerSecondAndSidestepsNearItsWaypoint) {
    struct Case {
        Vec3 waypoint;
        float expectedX;  // after 0.2 s of physics steps
    };
    // Forward travel is 3 * 0.2 = 0.6 in all three cases. With the point 1 unit ahead the sidestep
    // comes on top of it, giving 0.6 in x as well; with the point far ahead or 2.3 behind, x stays
    // 0.
    for (const Case& c : {Case{{0, 0, 100}, 0.0f}, Case{{0, 0, 1}, 0.6f}, Case{{0, 0, -2.3f}, 0.0f}}) {
        Start(5, [&](engine::Scene& s) {
            SceneObject& route = s.CreateObject("Route");
            s.CreateObject("Point", &route).transform().SetPosition(c.waypoint);
            // The second child only raises the point count to 2; `current_point` is still expected
            // to be 0 at the end.
            s.CreateObject("Extra", &route);
            auto& mover = s.CreateObject("Walker").AddComponent<nav1>();
            mover.waypoint = &route;
            mover.speed = 40.0f;  // replaced by 3 at the start
        });
        auto* mover = scene().FindObjectOfType<nav1>();
        Frames(1);
        EXPECT_EQ(mover->speed, 3.0f);
        EXPECT_EQ(mover->total_count_points, 2);
        const Vec3 start = mover->transform().position();
        Run(0.2);  // 10 physics steps of 0.02 s
        const Vec3 moved = mover->transform().position() - start;
        // One physics step covers 3 * 0.02 = 0.06, so a tolerance of 0.07 accepts one step more or
        // less within the 0.2 s.
        EXPECT_NEAR(moved.z, 0.6f, 0.07f) << c.waypoint.z;
        EXPECT_NEAR(moved.x, c.expectedX, 0.07f) << c.waypoint.z;
        EXPECT_EQ(mover->current_point, 0);
    }
}

}  // namespace
}  // namespace gameplay::testing
