// Rigid bodies: gravity, forces by mode, drag, frozen axes, kinematic pushing, continuous
// collision, refused input and repeatable trajectories.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/HingeJoint.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::ForceMode;
using engine::RigidbodyConstraints;
using engine::Vec3;

namespace {

TEST(Rigidbody, FallsUnderGravityAndRestsOnTheGround) {
    test::PhysicsScene s;
    s.Ground();
    engine::SceneObject& ball = s.Object("Ball", {0, 10, 0});
    ball.AddComponent<engine::SphereCollider>();
    auto& rb = s.Body(ball);
    // Adding up 50 steps that update velocity before position gives a fall of about 5.00 m rather
    // than the exact 4.905, so the height tolerance has to be wider than that difference.
    s.Steps(50);  // 1 s of free fall: about g/2
    EXPECT_NEAR(ball.transform().position().y, 10.0f - 4.905f, 0.15f);
    EXPECT_NEAR(rb.velocity().y, -9.81f, 0.05f);
    // The ball needs about 1.4 s to fall the 9.5 m to contact, so these 4 s also cover settling.
    // It rests with its centre one radius, 0.5, above the ground.
    s.Steps(200);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(rb.velocity()), 0.0f, 0.05f);
}

// One step after each kind of push on a 2 kg body, without gravity.
TEST(Rigidbody, ForceModesScaleByMassAndStep) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one 0.02 s step of a push of 10 along x
    };
    // Force and Impulse divide by the mass of 2, and Force and Acceleration multiply by the step
    // of 0.02 s. The push of 10 thus gives 0.1, 5, 0.2 and 10 m/s, four values far enough apart
    // that mixed-up modes fail.
    const Case cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
                          {ForceMode::Impulse, 10.0f / 2},
                          {ForceMode::Acceleration, 10.0f * 0.02f},
                          {ForceMode::VelocityChange, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        test::PhysicsScene s;
        engine::SceneObject& o = s.Object("Body");
        s.Box(o, {1, 1, 1});
        auto& rb = s.Body(o, 2.0f);
        rb.useGravity = false;
        rb.angularDrag = 0.0f;
        s.Steps(1);
        rb.AddForce({10, 0, 0}, c.mode);
        s.Steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f);
        // A force left in place would add its share again here, and Force mode would read 0.2
        // instead of 0.1.
        s.Steps(1);  // a push lasts one step
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f);
    }
}

TEST(Rigidbody, ForceAtAnOffsetPointAlsoTurnsTheBody) {
    test::PhysicsScene s;
    engine::SceneObject& o = s.Object("Body");
    s.Box(o, {1, 1, 1});
    auto& rb = s.Body(o);
    rb.useGravity = false;
    // The body is at the origin with mass 1, so the impulse gives 10 m/s along z wherever it is
    // applied. The offset of 1 m adds the turn: a solid unit cube of 1 kg has inertia 1/6, so the
    // ideal rate is 60 rad/s, and the check below asks just for the direction and a clear size.
    rb.AddForceAtPosition({0, 0, 10}, {1, 0, 0}, ForceMode::Impulse);
    s.Steps(1);
    EXPECT_NEAR(rb.velocity().z, 10.0f, 1e-3f);
    // r x F = (1,0,0) x (0,0,10) = (0,-10,0): a turn about -y.
    EXPECT_LT(rb.angularVelocity().y, -1.0f);
    EXPECT_NEAR(rb.angularVelocity().x, 0.0f, 1e-4f);
}

TEST(Rigidbody, DragSlowsALinearMotionByItsRate) {
    test::PhysicsScene s;
    engine::SceneObject& a = s.Object("A");
    s.Box(a, {1, 1, 1});
    auto& free = s.Body(a);
    // Set 5 m to the side, so the two boxes run parallel along z and never touch.
    engine::SceneObject& b = s.Object("B", {5, 0, 0});
    s.Box(b, {1, 1, 1});
    auto& dragged = s.Body(b);
    dragged.drag = 1.0f;
    for (auto* rb : {&free, &dragged}) {
        rb->useGravity = false;
        rb->SetVelocity({0, 0, 10});
    }
    s.Steps(50);
    EXPECT_NEAR(free.velocity().z, 10.0f, 1e-3f);
    // The exact value is 3.68. Stepwise damping lands close by, 10 * 0.98^50 = 3.64 or 10 /
    // 1.02^50 = 3.72, and the tolerance admits either form.
    EXPECT_NEAR(dragged.velocity().z, 10.0f * std::exp(-1.0f), 0.1f);  // about e^-1 after 1 s at drag 1
}

// Freezing all axes stops a moving, spinning body where it is.
TEST(Rigidbody, FreezeAllStopsAMovingBodyWhereItIs) {
    test::PhysicsScene s;
    engine::SceneObject& o = s.Object("Bus", {0, 5, 0});
    s.Box(o, {2, 1, 4});
    auto& rb = s.Body(o, 100.0f);
    rb.SetVelocity({3, 2, 8});
    rb.SetAngularVelocity({0, 1, 0});
    s.Steps(10);
    // Makes sure there is motion to stop; on a body already at rest the checks below would prove
    // little.
    ASSERT_GT(glm::length(rb.velocity()), 1.0f);
    rb.constraints = RigidbodyConstraints::FreezeAll;
    // This force is still pending when the freeze takes effect, and it must not move the body or
    // show up in its velocity.
    rb.AddForce({1000, 1000, 1000});
    const Vec3 where = o.transform().position();
    const engine::Quat turn = o.transform().rotation();
    // Two seconds under gravity would drop a free body by almost 20 m, so the exact match of
    // position below shows that gravity is held off too.
    s.Steps(100);
    EXPECT_EQ(o.transform().position(), where);
    EXPECT_LT(engine::Angle(o.transform().rotation(), turn), 1e-3f);
    EXPECT_EQ(rb.velocity(), Vec3(0.0f));
    EXPECT_EQ(rb.angularVelocity(), Vec3(0.0f));
}

// Each frozen axis on its own: that coordinate stays, the others move.
TEST(Rigidbody, EachFrozenPositionAxisHoldsOnlyItsCoordinate) {
    const RigidbodyConstraints axes[] = {RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                                         RigidbodyConstraints::FreezePositionZ};
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        test::PhysicsScene s;
        engine::SceneObject& o = s.Object("Body", {1, 2, 3});
        s.Box(o, {1, 1, 1});
        auto& rb = s.Body(o);
        rb.constraints = axes[axis];
        rb.SetVelocity({4, 4, 4});
        // In 0.4 s a free axis moves 4 * 0.4 = 1.6 m. Gravity is still on and takes about 0.8 m
        // off the rise in y, which leaves about 0.8 m, still above the limit of 0.5.
        s.Steps(20);
        const Vec3 p = o.transform().position();
        const Vec3 start(1, 2, 3);
        for (int k = 0; k < 3; ++k) {
            if (k == axis)
                EXPECT_EQ(p[k], start[k]);
            else
                EXPECT_GT(std::abs(p[k] - start[k]), 0.5f);
        }
    }
}

TEST(Rigidbody, FrozenRotationKeepsTheBodyUpright) {
    test::PhysicsScene s;
    s.Ground();
    engine::SceneObject& o = s.Object("Post", {0, 1.5f, 0});
    s.Box(o, {0.2f, 3, 0.2f});
    auto& rb = s.Body(o);
    rb.constraints = RigidbodyConstraints::FreezeRotation;
    // The push acts at the top of the post, 1.5 m above its centre, and gives the 1 kg body 5 m/s.
    // The checks below want both halves: the rotation stays exactly the identity, and the post
    // still slides along x.
    rb.AddForceAtPosition({5, 0, 0}, {0, 3, 0}, ForceMode::Impulse);  // would topple it
    s.Steps(60);
    EXPECT_EQ(o.transform().rotation(), engine::Quat(1, 0, 0, 0));
    EXPECT_GT(o.transform().position().x, 1.0f);
}

TEST(Rigidbody, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    test::PhysicsScene s;
    s.Ground();
    engine::SceneObject& crate = s.Object("Crate", {0, 0.5f, 0});
    s.Box(crate, {1, 1, 1});
    s.Body(crate);
    engine::SceneObject& plough = s.Object("Plough", {-3, 0.5f, 0});
    s.Box(plough, {1, 2, 4});
    auto& rb = s.Body(plough, 1.0f, true);
    s.Steps(5);
    for (int i = 0; i < 50; ++i) {
        // Moves 0.1 m per step, which is 5 m/s. The plough's face starts at x = -2.5 and the
        // crate's at -0.5, so they meet after 2 m, around i = 20, and the rest of the loop pushes.
        plough.transform().SetPosition({-3.0f + 0.1f * i, 0.5f, 0});
        s.Steps(1);
    }
    // The contact must not push back on a kinematic body: its position is exactly the last one
    // written, x = 1.9.
    EXPECT_EQ(plough.transform().position(), Vec3(-3.0f + 0.1f * 49, 0.5f, 0));
    EXPECT_GT(crate.transform().position().x, 1.9f);  // pushed ahead of the plough's face
    EXPECT_FALSE(rb.IsSleeping());
}

// A small fast body against a thin wall: continuous collision stops it, plain steps let it
// pass (which shows the case is a real one).
TEST(Rigidbody, ContinuousCollisionStopsAFastBodyAtAThinWall) {
    for (bool ccd : {false, true}) {
        SCOPED_TRACE(ccd);
        test::PhysicsScene s;
        s.Box(s.Object("Wall"), {10, 10, 0.1f});
        engine::SceneObject& shot = s.Object("Shot", {0, 0, -5});
        shot.AddComponent<engine::SphereCollider>().radius = 0.1f;
        auto& rb = s.Body(shot, 0.1f);
        rb.useGravity = false;
        rb.continuousCollision = ccd;
        // At 200 m/s the shot covers 4 m per step, so plain steps put it at z = -5, -1 and 3. The
        // wall is 0.1 m thick at z = 0 and falls between two of these, where no overlap is ever
        // seen.
        rb.SetVelocity({0, 0, 200});
        s.Steps(10);
        if (ccd)
            EXPECT_LT(shot.transform().position().z, 0.0f);
        else
            EXPECT_GT(shot.transform().position().z, 1.0f);
    }
}

// Values that are not finite change nothing and say so.
TEST(Rigidbody, RefusesVectorsThatAreNotFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* line;
        std::function<void(engine::Rigidbody&)> call;
    };
    const Case cases[] = {
        {"Rigidbody 'Body': AddForce refused a force that is not finite",
         [&](engine::Rigidbody& rb) {
             rb.AddForce({nan, 0, 0});
         }},
        {"Rigidbody 'Body': AddForce refused a force that is not finite",
         [&](engine::Rigidbody& rb) {
             rb.AddForce({0, inf, 0}, ForceMode::Impulse);
         }},
        {"Rigidbody 'Body': AddTorque refused a torque that is not finite",
         [&](engine::Rigidbody& rb) {
             rb.AddTorque({0, 0, -inf});
         }},
        {"Rigidbody 'Body': AddForceAtPosition refused a force or point that is not finite",
         [&](engine::Rigidbody& rb) {
             rb.AddForceAtPosition({1, 0, 0}, {nan, 0, 0});
         }},
        {"Rigidbody 'Body': SetVelocity refused a velocity that is not finite",
         [&](engine::Rigidbody& rb) {
             rb.SetVelocity({inf, 0, 0});
         }},
        {"Rigidbody 'Body': SetAngularVelocity refused an angular velocity that is not finite",
         [&](engine::Rigidbody& rb) {
             rb.SetAngularVelocity({0, nan, 0});
         }},
        {"Rigidbody 'Body': MovePosition refused a position that is not finite",
         [&](engine::Rigidbody& rb) {
             rb.MovePosition({0, nan, 0});
         }},
        {"Rigidbody 'Body': the object's pose is not finite; the body stays where it was",
         [&](engine::Rigidbody& rb) {
             // This value goes in through the transform and not through a call on the body, so it
             // can be refused only when the world reads the pose. The object must still end at the
             // reference position, so the bad pose has to be replaced as well.
             rb.transform().SetPosition({inf, 0, 0});
         }},
    };
    // Runs the scene with one bad call after 5 steps, or with none for null, which gives the
    // reference. The box lands after about 0.55 s of the 0.7 s, so the comparison also covers
    // contact. The results are compared exactly, which works because equal inputs give equal
    // trajectories.
    auto run = [](const Case* c) {
        test::PhysicsScene s;
        s.Ground();
        engine::SceneObject& o = s.Object("Body", {0, 2, 0});
        s.Box(o, {1, 1, 1});
        auto& rb = s.Body(o);
        rb.SetVelocity({1, 0, 0});
        s.Steps(5);
        if (c) c->call(rb);
        s.Steps(30);
        return std::pair{o.transform().position(), rb.velocity()};
    };
    const auto reference = run(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        engine::LogCapture log;
        const auto got = run(&c);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.line)) << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_EQ(got.first, reference.first);
        EXPECT_EQ(got.second, reference.second);
    }
}

// The same scene and inputs give the same trajectory, bit for bit.
TEST(Rigidbody, SameInputsGiveTheSameTrajectory) {
    auto run = [] {
        test::PhysicsScene s;
        s.Ground();
        std::vector<engine::Rigidbody*> bodies;
        for (int i = 0; i < 6; ++i) {
            // The boxes start 0.05 m apart in height and each is shifted from the one below, with
            // the heavier ones on top. The stack is therefore full of contacts, where a difference
            // in solving order would show.
            engine::SceneObject& o = s.Object("Box", {0.1f * i, 0.5f + 1.05f * i, 0.05f * i});
            s.Box(o, {1, 1, 1});
            bodies.push_back(&s.Body(o, 1.0f + i));
        }
        engine::SceneObject& ball = s.Object("Ball", {-6, 3, 0});
        ball.AddComponent<engine::SphereCollider>();
        bodies.push_back(&s.Body(ball, 5.0f));
        std::vector<Vec3> path;
        for (int step = 0; step < 200; ++step) {
            // The ball was added last, so back() is the ball. The impulse on its 5 kg gives 8 m/s
            // towards the stack.
            if (step == 20) bodies.back()->AddForce({40, 5, 1}, ForceMode::Impulse);
            s.Steps(1);
            for (auto* rb : bodies) path.push_back(rb->transform().position());
        }
        return path;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
    EXPECT_NE(first.front(), first.back());
}

TEST(Rigidbody, BadMassIsLoggedAndTakenAsOneKilogram) {
    engine::LogCapture log;
    test::PhysicsScene s;
    engine::SceneObject& o = s.Object("Body");
    s.Box(o, {1, 1, 1});
    auto& rb = s.Body(o, 0.0f);
    rb.useGravity = false;
    // With a mass of 1 this impulse gives exactly 1 m/s, so the speed checked below shows which
    // mass was really used, apart from what the log says.
    rb.AddForce({0, 0, 1}, ForceMode::Impulse);
    s.Steps(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Rigidbody 'Body': mass must be positive and finite; using 1"));
    EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-5f);
}

// A pendulum on a hinge to the world keeps its distance from the pivot and swings in its plane.
TEST(HingeJoint, PendulumStaysOnItsCircle) {
    test::PhysicsScene s;
    engine::SceneObject& bob = s.Object("Bob", {2, 5, 0});
    bob.AddComponent<engine::SphereCollider>().radius = 0.2f;
    s.Body(bob);
    auto& hinge = bob.AddComponent<engine::HingeJoint>();
    // The anchor is an offset from the bob's own position: (2, 5, 0) + (-2, 0, 0). The bob starts
    // level with the pivot, 2 m to its side.
    hinge.anchor = {-2, 0, 0};  // the pivot at (0, 5, 0)
    hinge.axis = {0, 0, 1};
    float lowest = 5.0f;
    // The checks run after every step because a joint that stretches in mid-swing could be back at
    // 2 m by the end.
    for (int i = 0; i < 100; ++i) {
        s.Steps(1);
        const Vec3 p = bob.transform().position();
        EXPECT_NEAR(glm::length(p - Vec3(0, 5, 0)), 2.0f, 0.02f);
        EXPECT_NEAR(p.z, 0.0f, 1e-3f);
        lowest = std::min(lowest, p.y);
    }
    EXPECT_TRUE(hinge.isBuilt());
    // The bottom of the circle is at 5 - 2 = 3, reached after roughly 0.85 s of the 2 s. A bob
    // that hung still would satisfy the distance checks, and this one shows that it swung.
    EXPECT_LT(lowest, 3.2f);
}

}  // namespace
