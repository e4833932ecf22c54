// AI traffic meeting other cars, obstacles and red lights through the real physics world: the
// stop sensor stops the car and its wheels and releases them 3 s after the other leaves; the
// switch to green releases the car remembered by the red light's volume, every time.

#include <algorithm>
#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/physics/PhysicsWorld.h"
#include "gameplay/check_AI_car.h"
#include "gameplay/halo_control.h"
#include "gameplay/redhalo.h"
#include "gameplay/triggers_object.h"
#include "tests/gameplay/GameplayFixture.h"
#include "tests/gameplay/LevelBuilders.h"

namespace gameplay::testing {
namespace {

using engine::SceneObject;
using engine::Vec3;

// An AI car at `start` driving a two-waypoint loop along the z axis, with a stop sensor ahead
// of its body and two spinning wheels below the sensor.
check_AI_car& MakeAICar(engine::Scene& s, const std::string& name, Vec3 start, float far = 200.0f) {
    SceneObject& car = MakeBox(s, name, {start, {2, 1.5f, 4}, false, Body::Kinematic, "AICars"});
    auto& ai = car.AddComponent<check_AI_car>();
    for (const float z : {far, -far}) {
        SceneObject& wp = s.CreateObject(name + " waypoint");
        wp.transform().SetPosition({start.x, start.y, z});
        ai.target.emplace_back(&wp);
    }
    SceneObject& sensor = MakeBox(s, "Sensor", {start + Vec3(0, 0, 3.5f), {1.5f, 1, 3}, true}, &car);
    sensor.AddComponent<triggers_object>().script_AI = &ai;
    auto spin = std::make_shared<engine::animation::AnimationClip>("spin", 0.5f, true);
    for (const char* w : {"Wheel L", "Wheel R"}) {
        SceneObject& wheel = s.CreateObject(w, &sensor);
        wheel.SetTag("Wheel");
        auto& clips = wheel.AddComponent<engine::animation::ClipPlayer>();
        clips.AddClip(spin);
        clips.clip = "spin";
        clips.playAutomatically = true;
    }
    return ai;
}

class TrafficContacts : public GameplayFixture {
protected:
    engine::PhysicsWorld physics{engine};

    bool WheelsSpinning(check_AI_car& car) {
        int spinning = 0;
        for (auto* clips : car.object().GetComponentsInChildren<engine::animation::ClipPlayer>())
            spinning += clips->enabled();
        return spinning == 2;
    }
    // Runs until the car stops, at most `limit` seconds; false when it never did.
    bool RunUntilStopped(check_AI_car& car, double limit) {
        for (double t = 0; t < limit; t += kFrame) {
            if (car.stop) return true;
            Frames(1);
        }
        return car.stop;
    }
};

TEST_F(TrafficContacts, ACarStopsBehindAnotherAndDrivesOnThreeSecondsAfterItLeaves) {
    for (const char* tag : {"AICars", "Obsticle"}) {
        Start(5, [tag](engine::Scene& s) {
            MakeAICar(s, "Car", {0, 1, -40});
            MakeBox(s, "Blocker", {{0, 1, 10}, {2, 1.5f, 4}, false, Body::Kinematic, tag});
        });
        auto& car = *scene().FindObjectOfType<check_AI_car>();
        Frames(1);
        EXPECT_TRUE(WheelsSpinning(car));
        ASSERT_TRUE(RunUntilStopped(car, 30.0)) << tag;
        EXPECT_TRUE(log.Contains("enter inBlocker"));
        EXPECT_TRUE(log.Contains("stoped"));
        EXPECT_FALSE(WheelsSpinning(car)) << tag;
        const Vec3 held = car.transform().position();
        EXPECT_LT(held.z, 10.0f - 2.0f - 2.0f + 0.5f);  // behind the blocker
        Run(2.0);
        EXPECT_EQ(car.transform().position(), held);
        log.Clear();
        Glide(engine, *scene().Find("Blocker"), {30, 1, 10}, 10);  // drives off sideways
        EXPECT_EQ(log.Count("stoped"), 1u);
        Run(2.8);
        EXPECT_TRUE(car.stop) << tag;
        EXPECT_EQ(car.transform().position(), held);
        Run(0.3);
        EXPECT_FALSE(car.stop) << tag;
        EXPECT_TRUE(WheelsSpinning(car)) << tag;
        Run(1.0);
        EXPECT_GT(car.transform().position().z, held.z + 0.5f) << tag;
    }
}

TEST_F(TrafficContacts, OtherObjectsInTheSensorAreOnlyLogged) {
    Start(5, [](engine::Scene& s) {
        MakeAICar(s, "Car", {0, 1, -20});
        MakeBox(s, "Pedestrian", {{0, 1, 10}, {1, 2, 1}, false, Body::Kinematic, "Player"});
    });
    auto& car = *scene().FindObjectOfType<check_AI_car>();
    float furthest = -1e9f;
    for (int i = 0; i < 60 * 20; ++i) {
        Frames(1);
        EXPECT_FALSE(car.stop);
        furthest = std::max(furthest, car.transform().position().z);
    }
    EXPECT_TRUE(log.Contains("enter inPedestrian"));
    EXPECT_EQ(log.Count("stoped"), 0u);
    EXPECT_FALSE(car.stop);
    EXPECT_TRUE(WheelsSpinning(car));
    EXPECT_GT(furthest, 10.0f);  // drove through the pedestrian's place
}

// A traffic light at z = 0: the red light's volume covers the waiting place before the stop
// line, and the stop line (an obstacle) goes with the red light.
void BuildTrafficLight(engine::Scene& s) {
    SceneObject& light = s.CreateObject("Light");
    auto& control = light.AddComponent<halo_control>();
    SceneObject& red = MakeBox(s, "Red", {{0, 1, -6}, {6, 4, 10}, true}, &light);
    red.AddComponent<redhalo>();
    MakeBox(s, "Stop line", {{0, 1, 0.5f}, {6, 4, 1}, true, Body::Static, "Obsticle"}, &red);
    SceneObject& green = s.CreateObject("Green", &light);
    green.SetActive(false);
    control.red_Halo = &red;
    control.Green_Halo = &green;
}

TEST_F(TrafficContacts, TheSwitchToGreenReleasesTheRememberedCarEveryTime) {
    Start(5, [](engine::Scene& s) {
        BuildTrafficLight(s);
        MakeAICar(s, "Car", {0, 1, -40}, 400.0f);
    });
    auto& car = *scene().FindObjectOfType<check_AI_car>();
    auto* red = scene().FindIncludingInactive("Red")->GetComponent<redhalo>();
    ASSERT_TRUE(RunUntilStopped(car, 9.9)) << "the car reaches the red light before it turns";
    EXPECT_EQ(red->enter_in_collider.get(), &car.object());
    Run(10.0 - engine.time().time() - kFrame);
    EXPECT_TRUE(car.stop);
    log.Clear();
    Run(2 * kFrame);  // 10 s: green
    EXPECT_TRUE(log.Contains("on == False"));
    EXPECT_TRUE(log.Contains("redhalo ftn on collider Finish"));
    EXPECT_FALSE(car.stop);  // released at once, not 3 s after the stop line went
    EXPECT_FALSE(scene().FindIncludingInactive("Red")->activeSelf());
    EXPECT_TRUE(scene().FindIncludingInactive("Green")->activeSelf());
    Run(5.0);
    const float gone = car.transform().position().z;
    EXPECT_GT(gone, 5.0f);
    // Long after it left, the next switches to green still release it.
    Run(6.0);  // 21 s: red again
    car.stop = true;
    Run(9.5);  // 30.5 s: green
    EXPECT_FALSE(car.stop);
    EXPECT_EQ(red->enter_in_collider.get(), &car.object());
}

TEST_F(TrafficContacts, AFirstGreenWithoutAnyCarOnlyChangesTheLights) {
    Start(5, [](engine::Scene& s) {
        BuildTrafficLight(s);
        MakeAICar(s, "Car", {20, 1, -40});  // on another lane
    });
    auto& car = *scene().FindObjectOfType<check_AI_car>();
    car.stop = true;  // held by something else
    Run(10.1);
    EXPECT_FALSE(scene().FindObjectOfType<redhalo>(true)->enter_in_collider);
    EXPECT_TRUE(log.Contains("redhalo ftn on collider Finish"));
    EXPECT_TRUE(car.stop);
    EXPECT_TRUE(scene().FindIncludingInactive("Green")->activeSelf());
}

}  // namespace
}  // namespace gameplay::testing
