// The bus: pulling away, top speed, braking, steering both ways and narrowing with speed,
// wheels that follow the road, the trailer through a turn, parking on a slope, kerbs,
// freezing on arrival and repeatable runs.

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "tests/vehicle/DriveFixture.h"
#include "vehicle/VehicleWheel.h"

using engine::Vec3;
using test::Drive;
using vehicle::DriveInput;

namespace {

DriveInput Throttle(float t, float steer = 0.0f) {
    DriveInput in;
    in.throttle = t;
    in.steer = steer;
    return in;
}

TEST(Vehicle, StandsOnItsWheelsAtRest) {
    for (int wheels : {4, 6}) {
        SCOPED_TRACE(wheels);
        Drive d(wheels);
        EXPECT_EQ(d.car->wheels().size(), static_cast<std::size_t>(wheels));
        EXPECT_EQ(d.car->wheels().groundedCount(), wheels);
        const Vec3 p = d.position();
        d.Run(3.0f);
        EXPECT_LT(glm::length(d.position() - p), 0.01f);
        EXPECT_GT(d.bus->transform().up().y, 0.999f);
        // Wheel centres sit one radius above the road.
        for (std::size_t i = 0; i < d.car->wheels().size(); ++i)
            EXPECT_NEAR(d.car->wheels().wheel(i)->transform().position().y, 0.55f, 0.02f);
    }
}

TEST(Vehicle, PullsAwayLikeAHeavyBusAndKeepsToItsTopSpeed) {
    Drive d;
    d.Hold(Throttle(1.0f), 2.0f);
    const float after2 = d.car->speed();
    EXPECT_GT(after2, 2.0f);  // about 1.7 m/s^2 with 9 t on 16 kN
    EXPECT_LT(after2, 5.0f);
    d.Hold(Throttle(1.0f), 4.0f);
    EXPECT_GT(d.car->speed(), after2 + 4.0f);
    EXPECT_GT(d.position().z, 15.0f);
    EXPECT_NEAR(d.position().x, 0.0f, 0.1f);  // straight ahead
    d.Hold(Throttle(1.0f), 24.0f);
    EXPECT_LE(d.car->speed(), d.car->topSpeed);
    EXPECT_GT(d.car->speed(), 0.75f * d.car->topSpeed);
}

TEST(Vehicle, BrakesToAStopAndStays) {
    Drive d;
    d.Hold(Throttle(1.0f), 8.0f);
    const float v = d.car->speed();
    ASSERT_GT(v, 8.0f);
    const float from = d.position().z;
    DriveInput brake;
    brake.brake = 1.0f;
    d.Hold(brake, 3.0f);
    EXPECT_LT(std::abs(d.car->speed()), 0.05f);
    const float stop = d.position().z - from;
    EXPECT_GT(stop, 0.3f * v * v / (2 * 6.7f));  // about 6.7 m/s^2 of braking, not a wall
    EXPECT_LT(stop, 2.0f * v * v / (2 * 6.7f));
    const float where = d.position().z;
    d.Run(2.0f);
    EXPECT_NEAR(d.position().z, where, 0.02f);
}

TEST(Vehicle, ThrottleAgainstTheMotionBrakesThenReverses) {
    Drive d;
    d.Hold(Throttle(1.0f), 4.0f);
    d.Hold(Throttle(-1.0f), 0.2f);
    EXPECT_GT(d.car->appliedBrake(), 0.9f);
    d.Hold(Throttle(-1.0f), 8.0f);
    EXPECT_LT(d.car->speed(), -1.0f);
    EXPECT_GE(d.car->speed(), -d.car->reverseTopSpeed - 0.5f);
}

// Steering right turns the heading clockwise seen from above (towards +x), left the other way,
// and the front wheels turn with it while the rear ones stay straight.
TEST(Vehicle, TurnsBothWaysAndTheFrontWheelsSteer) {
    for (const float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer);
        Drive d;
        d.Hold(Throttle(0.6f, steer), 4.0f);
        const float heading = Drive::Heading(*d.bus);
        EXPECT_GT(heading * steer, 30.0f);
        EXPECT_GT(d.position().x * steer, 2.0f);
        const auto& wheels = d.car->wheels();
        // The axle (the wheel's x axis) does not move as the wheel spins: it shows the steering.
        auto axleHeading = [](const engine::SceneObject& o) {
            const Vec3 r = o.transform().right();
            return std::atan2(r.x, r.z) * engine::kRad2Deg - 90.0f;
        };
        const float busAxle = axleHeading(*d.bus);
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            const vehicle::VehicleWheel* w = wheels.wheel(i);
            const float relative = axleHeading(w->object()) - busAxle;
            if (w->steer) {
                EXPECT_GT(w->steerDegrees * steer, 5.0f);
                EXPECT_NEAR(relative, w->steerDegrees, 0.5f);
            } else {
                EXPECT_NEAR(relative, 0.0f, 0.5f);
            }
        }
    }
}

TEST(Vehicle, SteeringNarrowsWithSpeed) {
    Drive d;
    d.Hold(Throttle(0.0f, 1.0f), 1.0f);
    EXPECT_NEAR(d.car->steerAngle(), d.car->maxSteerAngle, 0.01f);
    d.Hold(Throttle(0.0f, 0.0f), 1.0f);
    d.Hold(Throttle(1.0f), 30.0f);
    ASSERT_GT(d.car->speed(), 18.0f);
    d.Hold(Throttle(1.0f, 1.0f), 0.5f);
    const float ratio = d.car->speed() / d.car->topSpeed;
    const float limit = d.car->maxSteerAngle + (d.car->highSpeedSteerAngle - d.car->maxSteerAngle) * ratio;
    EXPECT_LT(d.car->steerAngle(), limit + 0.5f);
    EXPECT_LT(d.car->steerAngle(), 15.0f);
    EXPECT_GT(d.car->steerAngle(), 5.0f);
}

// A wheel rolling forward turns its top forward: the wheel's own up axis tips towards the
// direction of travel, and keeps turning.
TEST(Vehicle, WheelsSpinWithTheRoad) {
    Drive d;
    const vehicle::VehicleWheel* rear = nullptr;
    for (std::size_t i = 0; i < d.car->wheels().size(); ++i)
        if (!d.car->wheels().wheel(i)->steer) rear = d.car->wheels().wheel(i);
    ASSERT_NE(rear, nullptr);
    const float start = rear->spinDegrees;
    d.Hold(Throttle(0.3f), 1.5f);
    const float travelled = d.position().z;
    const float spun = rear->spinDegrees - start;
    EXPECT_NEAR(spun, travelled / rear->radius * engine::kRad2Deg, 12.0f);
    EXPECT_GT(spun, 10.0f);
    const Vec3 up = rear->transform().up();
    EXPECT_NEAR(std::atan2(up.z, up.y) * engine::kRad2Deg, spun, 1.0f);
}

TEST(Vehicle, KeepsTheTrailerHitchedThroughARightAngleTurnAtSpeed) {
    for (const float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer);
        Drive d(4, true);
        ASSERT_NE(d.trailer, nullptr);
        d.Hold(Throttle(1.0f), 9.0f);
        ASSERT_GT(d.car->speed(), 8.0f);
        float worstGap = 0.0f;
        d.car->input = Throttle(0.7f, steer);
        for (int i = 0; i < 1000 && std::abs(Drive::Heading(*d.bus)) < 90.0f; ++i) {
            d.Run(0.02f);
            worstGap = std::max(worstGap, d.trailer->hitchGap());
            ASSERT_GT(d.van->transform().up().y, 0.9f);
            ASSERT_GT(d.bus->transform().up().y, 0.9f);
        }
        EXPECT_GE(std::abs(Drive::Heading(*d.bus)), 90.0f);
        EXPECT_GT(d.car->speed(), 5.0f);
        d.Hold(Throttle(0.5f), 4.0f);  // straighten out
        worstGap = std::max(worstGap, d.trailer->hitchGap());
        EXPECT_LT(worstGap, 0.1f);
        const float lag = Drive::Heading(*d.van) - Drive::Heading(*d.bus);
        EXPECT_LT(std::abs(lag), 15.0f);  // the trailer has come round behind the bus
    }
}

// On a 10 degree slope the handbrake holds the bus still, facing up or down the hill; without
// it the bus rolls away.
TEST(Vehicle, StandsStillOnATenDegreeSlopeWithTheHandbrake) {
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "facing uphill" : "facing downhill");
        Drive d(4, false, 10.0f, backwards);
        DriveInput park;
        park.handbrake = 1.0f;
        d.Hold(park, 1.0f);
        const Vec3 parked = d.position();
        d.Hold(park, 6.0f);
        EXPECT_LT(glm::length(d.position() - parked), 0.02f);
        d.Hold(DriveInput{}, 5.0f);
        EXPECT_GT(glm::length(d.position() - parked), 2.0f);
    }
}

TEST(Vehicle, DrivesOverAKerbAndStaysUpright) {
    Drive d;
    engine::SceneObject& kerb = d.engine.scene().CreateObject("Kerb");
    kerb.transform().SetPosition({0, 0.075f, 12});
    kerb.AddComponent<engine::BoxCollider>().size = {10, 0.15f, 0.3f};
    d.Hold(Throttle(0.5f), 8.0f);
    EXPECT_GT(d.position().z, 20.0f);  // all axles over it
    EXPECT_GT(d.bus->transform().up().y, 0.99f);
    EXPECT_NEAR(d.position().x, 0.0f, 0.3f);
    d.Hold(DriveInput{0, 0, 1, 0}, 4.0f);
    EXPECT_LT(std::abs(d.car->speed()), 0.05f);
}

// What the destination does on arrival: freezing every axis stops the bus where it is, throttle
// or not.
TEST(Vehicle, FreezingTheBodyStopsTheBusWhereItIs) {
    Drive d;
    d.Hold(Throttle(1.0f), 4.0f);
    d.body->constraints = engine::RigidbodyConstraints::FreezeAll;
    d.Run(0.02f);
    const Vec3 at = d.position();
    d.Hold(Throttle(1.0f, 1.0f), 3.0f);
    EXPECT_EQ(d.position(), at);
    EXPECT_EQ(d.body->velocity(), Vec3(0.0f));
}

TEST(Vehicle, SameInputsGiveTheSameRun) {
    auto run = [] {
        Drive d(6, true);
        std::vector<Vec3> path;
        for (int i = 0; i < 300; ++i) {
            d.car->input = Throttle(i < 150 ? 1.0f : 0.4f, i > 100 ? 0.7f : 0.0f);
            d.Run(0.02f);
            path.push_back(d.position());
            path.push_back(d.van->transform().position());
        }
        return path;
    };
    const auto a = run();
    const auto b = run();
    EXPECT_TRUE(a == b);
}

TEST(Vehicle, ReadsTheNamedAxesOfTheFrame) {
    Drive d;
    d.car->readInput = true;
    d.engine.input().SetAxis("Vertical", 1.0f);
    d.Run(3.0f);
    EXPECT_GT(d.car->speed(), 2.0f);
    d.engine.input().SetAxis("Vertical", 0.0f);
    d.engine.input().SetAxis("Brake", 1.0f);
    d.Run(3.0f);
    EXPECT_LT(std::abs(d.car->speed()), 0.05f);
}

}  // namespace
