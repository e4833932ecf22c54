// Trigger volumes: enter and leave once per pair, from every way a pair can end, with
// runtime trigger flags, compound bodies and fast kinematic movers.

#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::Vec3;
using test::TriggerLog;

namespace {

using Events = std::vector<std::string>;

// A static trigger volume at the origin and a kinematic box that a component moves along z.
struct Volume : test::PhysicsScene {
    engine::SceneObject& volume = Object("Volume");
    TriggerLog& volumeLog = volume.AddComponent<TriggerLog>();
    engine::BoxCollider& volumeBox = Box(volume, {2, 2, 2}, true);
    engine::SceneObject& mover = Object("Mover", {0, 0, -5});
    TriggerLog& moverLog = mover.AddComponent<TriggerLog>();
    engine::BoxCollider& moverBox = Box(mover, {1, 1, 1});
    engine::Rigidbody& moverBody = Body(mover, 1.0f, true);

    void MoveTo(float z) { mover.transform().SetPosition({0, 0, z}); }
};

TEST(Trigger, EnterOnceStaySilentLeaveOnce) {
    Volume v;
    v.Steps(2);
    EXPECT_TRUE(v.volumeLog.events.empty());
    v.MoveTo(-1.0f);  // overlaps the volume's face
    v.Steps(1);
    EXPECT_EQ(v.volumeLog.events, Events{"enter Mover"});
    EXPECT_EQ(v.moverLog.events, Events{"enter Volume"});
    for (float z = -0.8f; z <= 0.8f; z += 0.2f) {  // wandering about inside
        v.MoveTo(z);
        v.Steps(1);
    }
    v.Steps(10);
    EXPECT_EQ(v.volumeLog.events, Events{"enter Mover"});
    EXPECT_EQ(v.physics.triggerPairCount(), 1u);
    v.MoveTo(3.0f);
    v.Steps(1);
    EXPECT_EQ(v.volumeLog.events, (Events{"enter Mover", "leave Mover"}));
    EXPECT_EQ(v.moverLog.events, (Events{"enter Volume", "leave Volume"}));
    v.Steps(5);
    EXPECT_EQ(v.volumeLog.events.size(), 2u);
    EXPECT_EQ(v.physics.triggerPairCount(), 0u);
}

// Every way of ending a pair from either side gives exactly one leave to the side still there.
TEST(Trigger, PairEndsWithOneLeaveHoweverItEnds) {
    struct Case {
        const char* name;
        std::function<void(Volume&)> end;
        bool volumeSideHears;  // the volume's own components are still active afterwards
        bool moverSideHears;
    };
    const Case cases[] = {
        {"destroy mover", [](Volume& v) { v.scene().Destroy(v.mover); }, true, false},
        {"destroy mover now", [](Volume& v) { v.scene().DestroyImmediate(v.mover); }, true, false},
        {"deactivate mover", [](Volume& v) { v.mover.SetActive(false); }, true, false},
        {"disable mover collider", [](Volume& v) { v.moverBox.SetEnabled(false); }, true, true},
        {"destroy mover collider", [](Volume& v) { v.scene().DestroyImmediate(v.moverBox); }, true, true},
        {"deactivate volume", [](Volume& v) { v.volume.SetActive(false); }, false, true},
        {"disable volume collider", [](Volume& v) { v.volumeBox.SetEnabled(false); }, true, true},
        {"destroy volume", [](Volume& v) { v.scene().Destroy(v.volume); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Volume v;
        engine::Handle<TriggerLog> volumeLog(v.volumeLog), moverLog(v.moverLog);
        v.MoveTo(0.0f);
        v.Steps(1);
        ASSERT_EQ(v.volumeLog.events, Events{"enter Mover"});
        c.end(v);
        v.Steps(3);
        if (c.volumeSideHears) {
            ASSERT_TRUE(volumeLog);
            EXPECT_EQ(volumeLog->events, (Events{"enter Mover", "leave Mover"}));
        }
        if (c.moverSideHears) {
            ASSERT_TRUE(moverLog);
            EXPECT_EQ(moverLog->events, (Events{"enter Volume", "leave Volume"}));
        }
        EXPECT_EQ(v.physics.triggerPairCount(), 0u);
    }
}

TEST(Trigger, ReactivatedColliderEntersAgain) {
    Volume v;
    v.MoveTo(0.0f);
    v.Steps(1);
    v.mover.SetActive(false);
    v.Steps(1);
    v.mover.SetActive(true);
    v.Steps(1);
    EXPECT_EQ(v.volumeLog.events, (Events{"enter Mover", "leave Mover", "enter Mover"}));
}

// A pair needs a body on one side and two different bodies.
TEST(Trigger, StaticPairsAndOneBodysOwnCollidersAreNotReported) {
    test::PhysicsScene s;
    engine::SceneObject& volume = s.Object("Volume");
    auto& log = volume.AddComponent<TriggerLog>();
    s.Box(volume, {2, 2, 2}, true);
    s.Box(s.Object("Wall", {0.5f, 0, 0}), {1, 4, 10});  // static, overlapping

    engine::SceneObject& car = s.Object("Car", {10, 0, 0});
    s.Body(car, 1.0f, true);
    s.Box(car, {2, 1, 4});
    engine::SceneObject& sensor = s.Object("Sensor", {10, 0, 1}, &car);
    auto& sensorLog = sensor.AddComponent<TriggerLog>();
    s.Box(sensor, {1, 1, 2}, true);  // overlaps its own car's body
    s.Steps(3);
    EXPECT_TRUE(log.events.empty());
    EXPECT_TRUE(sensorLog.events.empty());

    car.transform().SetPosition({0.5f, 0, 4});  // the sensor (z 4..6) now reaches the wall's end
    s.Steps(1);
    EXPECT_EQ(sensorLog.events, Events{"enter Wall"});
}

TEST(Trigger, TriggerPairsWithTriggerWhenOneSideHasABody) {
    test::PhysicsScene s;
    engine::SceneObject& a = s.Object("A");
    auto& logA = a.AddComponent<TriggerLog>();
    s.Box(a, {2, 2, 2}, true);
    engine::SceneObject& b = s.Object("B", {0.5f, 0, 0});
    auto& logB = b.AddComponent<TriggerLog>();
    s.Box(b, {1, 1, 1}, true);
    s.Body(b, 1.0f, true);
    s.Steps(2);
    EXPECT_EQ(logA.events, Events{"enter B"});
    EXPECT_EQ(logB.events, Events{"enter A"});
}

// The other collider of a compound body is the child that touched, not the body.
TEST(Trigger, CompoundBodyReportsTheChildColliderThatEntered) {
    test::PhysicsScene s;
    engine::SceneObject& volume = s.Object("Volume", {0, 0, 3});
    auto& log = volume.AddComponent<TriggerLog>();
    s.Box(volume, {4, 4, 1}, true);
    engine::SceneObject& bus = s.Object("Bus", {0, 0, -3});
    s.Body(bus, 1.0f, true);
    s.Box(s.Object("carMesh", {0, 0, -4}, &bus), {2, 2, 2});   // rear part, 1 m behind the origin
    s.Box(s.Object("Collider", {0, 0, -2}, &bus), {2, 2, 2});  // front part, 1 m ahead
    s.Steps(1);
    bus.transform().SetPosition({0, 0, 0.6f});  // only the front part reaches z = 2.5
    s.Steps(1);
    EXPECT_EQ(log.events, Events{"enter Collider"});
    bus.transform().SetPosition({0, 0, 3.0f});  // both inside
    s.Steps(1);
    EXPECT_EQ(log.events, (Events{"enter Collider", "enter carMesh"}));
}

// A solid collider that becomes a trigger stops holding bodies up and reports them at once;
// a trigger that becomes solid ends its pairs and starts blocking.
TEST(Trigger, TriggerFlagChangedAtRunTimeTakesEffectAtTheNextStep) {
    test::PhysicsScene s;
    engine::SceneObject& floor = s.Object("Floor", {0, -0.5f, 0});
    auto& floorLog = floor.AddComponent<TriggerLog>();
    engine::BoxCollider& floorBox = s.Box(floor, {10, 1, 10});
    engine::SceneObject& ball = s.Object("Ball", {0, 0.5f, 0});
    ball.AddComponent<engine::SphereCollider>().radius = 0.5f;
    s.Body(ball);
    s.Steps(50);
    const float rest = ball.transform().position().y;
    EXPECT_NEAR(rest, 0.5f, 0.05f);

    floorBox.isTrigger = true;
    EXPECT_TRUE(floorLog.events.empty());
    s.Steps(1);
    EXPECT_EQ(floorLog.events, Events{"enter Ball"});
    s.Steps(20);
    EXPECT_LT(ball.transform().position().y, rest - 0.3f);

    floorBox.isTrigger = false;  // the ball is inside: the pair ends
    s.Steps(1);
    EXPECT_EQ(floorLog.events, (Events{"enter Ball", "leave Ball"}));
    engine::RaycastHit hit;
    ASSERT_TRUE(s.physics.Raycast({3, 5, 3}, {0, -1, 0}, 10.0f, &hit));
    EXPECT_EQ(hit.collider, &floorBox);
}

// Positions written straight to kinematic bodies: a move that jumps across a thin volume in
// one step still enters it (and leaves it at the next step), whichever side is the trigger.
TEST(Trigger, FastKinematicMoversDoNotTunnelThroughVolumes) {
    struct Case {
        const char* name;
        bool moverIsTrigger;
    };
    for (const Case c : {Case{"solid mover through a volume", false}, Case{"sensor through a solid", true}}) {
        SCOPED_TRACE(c.name);
        test::PhysicsScene s;
        engine::SceneObject& wall = s.Object("Thin");
        auto& wallLog = wall.AddComponent<TriggerLog>();
        s.Box(wall, {4, 4, 0.2f}, !c.moverIsTrigger);
        engine::SceneObject& car = s.Object("Car", {0, 0, -10});
        s.Body(car, 1.0f, true);
        engine::SceneObject& part = s.Object("Part", {0, 0, -10}, &car);
        auto& partLog = part.AddComponent<TriggerLog>();
        s.Box(part, {1, 1, 1}, c.moverIsTrigger);
        s.Steps(1);
        car.transform().SetPosition({0, 0, 10});  // 20 m in one step
        s.Steps(1);
        EXPECT_EQ(wallLog.events, Events{"enter Part"});
        EXPECT_EQ(partLog.events, Events{"enter Thin"});
        s.Steps(1);
        EXPECT_EQ(wallLog.events, (Events{"enter Part", "leave Part"}));
        s.Steps(3);
        EXPECT_EQ(partLog.events, (Events{"enter Thin", "leave Thin"}));
    }
}

// A dynamic body falling into a volume: one enter, however long it rests there.
TEST(Trigger, FallingBodyEntersOnceAndRestsSilently) {
    test::PhysicsScene s;
    s.Ground();
    engine::SceneObject& pad = s.Object("Pad", {0, 0.5f, 0});
    auto& padLog = pad.AddComponent<TriggerLog>();
    pad.AddComponent<engine::CapsuleCollider>().isTrigger = true;
    engine::SceneObject& crate = s.Object("Crate", {0, 4, 0});
    s.Box(crate, {0.5f, 0.5f, 0.5f});
    s.Body(crate);
    s.Steps(150);
    EXPECT_NEAR(crate.transform().position().y, 0.25f, 0.05f);
    EXPECT_EQ(padLog.events, Events{"enter Crate"});
}

// A hook that destroys the collider it was told about sees no enter for a pair it ended.
TEST(Trigger, CollidersDestroyedFromInsideATriggerCallGetOneLeave) {
    struct Destroyer : engine::Component {
        std::vector<std::string> events;
        void OnTriggerEnter(engine::Component& other) override {
            events.push_back("enter " + other.object().name());
            scene().DestroyImmediate(other);
        }
        void OnTriggerLeave(engine::Component& other) override { events.push_back("leave " + other.object().name()); }
    };
    test::PhysicsScene s;
    engine::SceneObject& volume = s.Object("Volume");
    auto& d = volume.AddComponent<Destroyer>();
    s.Box(volume, {4, 4, 4}, true);
    engine::SceneObject& mover = s.Object("Mover", {0, 0, -10});
    s.Body(mover, 1.0f, true);
    s.Box(s.Object("A", {-1, 0, -10}, &mover), {1, 1, 1});
    s.Box(s.Object("B", {1, 0, -10}, &mover), {1, 1, 1});
    s.Steps(1);
    mover.transform().SetPosition({0, 0, 0});
    s.Steps(2);
    EXPECT_EQ(d.events, (Events{"enter A", "leave A", "enter B", "leave B"}));
    EXPECT_EQ(s.physics.triggerPairCount(), 0u);
}

}  // namespace
