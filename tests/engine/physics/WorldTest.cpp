// The world itself: a fresh world for every scene, and exact casts on very large shapes.

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::Vec3;

namespace {

// Counts trigger calls over scene loads (the components die with their scenes).
struct Tally : engine::Component {
    static inline int enters = 0, leaves = 0;
    void OnTriggerEnter(engine::Component&) override { ++enters; }
    void OnTriggerLeave(engine::Component&) override { ++leaves; }
};

TEST(PhysicsWorld, EachSceneStartsAFreshWorldAndLeavesWithoutCalls) {
    test::PhysicsScene s;
    s.engine.scenes().Register(0, "drop", [](engine::Scene& scene) {
        engine::SceneObject& volume = scene.CreateObject("Volume");
        volume.AddComponent<Tally>();
        volume.AddComponent<engine::BoxCollider>().isTrigger = true;
        engine::SceneObject& ball = scene.CreateObject("Ball");
        ball.transform().SetPosition({0, 0.2f, 0});
        ball.AddComponent<engine::SphereCollider>().radius = 0.2f;
        ball.AddComponent<engine::Rigidbody>().AddForce({3, 2, 1}, engine::ForceMode::Impulse);
    });
    auto run = [&] {
        std::vector<Vec3> path;
        for (int i = 0; i < 60; ++i) {
            s.Steps(1);
            path.push_back(s.scene().Find("Ball")->transform().position());
        }
        return path;
    };
    Tally::enters = Tally::leaves = 0;
    s.engine.StartScene(0);
    const auto first = run();
    EXPECT_EQ(s.physics.stepCount(), 60u);
    ASSERT_EQ(Tally::enters, 1);
    ASSERT_EQ(Tally::leaves, 1);  // the ball has rolled out of the volume
    s.engine.StartScene(0);
    s.Steps(5);
    ASSERT_EQ(Tally::enters, 2);  // inside again
    s.engine.StartScene(0);       // unloading with the pair touching says nothing
    EXPECT_EQ(Tally::leaves, 1);
    EXPECT_EQ(s.physics.stepCount(), 0u);
    const auto second = run();
    EXPECT_TRUE(first == second);
    EXPECT_EQ(Tally::enters, 3);
}

// Rays far out on a 4 km box still meet its top face exactly.
TEST(PhysicsWorld, CastsOnAVeryLargeBoxAreExact) {
    test::PhysicsScene s;
    engine::SceneObject& ground = s.Object("Ground", {0, -0.5f, 0});
    s.Box(ground, {4000, 1, 4000});
    for (const float x : {0.0f, 150.0f, -900.0f, 1900.0f})
        for (const float z : {0.0f, 333.0f, -1500.0f}) {
            engine::RaycastHit hit;
            ASSERT_TRUE(s.physics.Raycast({x, 1, z}, {0, -1, 0}, 2.0f, &hit));
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f) << x << " " << z;
            EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
        }
}

}  // namespace
