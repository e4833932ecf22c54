/*
 * Drives a fly camera with scripted keys, axes and pointer positions and checks the pose it
 * reaches after a known number of physics steps. Each play-mode test places the body through
 * FlyRig, sets the input, runs frames and reads back position, rotation or the component's own
 * values. Bodies are placed either far from the planet, so that levelling does not mix with the
 * input being tested, or near it with no input at all. The last test repeats an input in edit
 * mode, where nothing may move.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/PlanetFixture.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "planet/FlyCamera.h"

using namespace planet;

namespace {

constexpr double kStep = 0.02;  // one physics step per frame

// Members initialise in declaration order: the engine has to exist before the objects made in its
// scene, and `body` before the components added to it.
struct FlyRig {
    engine::Engine engine{planet::test::Headless(true)};
    engine::ScriptedInput input;
    engine::SceneObject& body = engine.scene().CreateObject("Viewer");
    engine::SceneObject& centre = engine.scene().CreateObject("Planet");
    FlyCamera& fly = body.AddComponent<FlyCamera>();
    engine::Camera& camera = body.AddComponent<engine::Camera>();

    FlyRig() {
        engine.SetInputSource(&input);
        body.SetTag("MainCamera");
        // The centre pixel is (160, 120); the pointer positions in the mouse test are chosen
        // around it.
        camera.SetPixelSize(320, 240);
        fly.planet = &centre;
    }
};

float Dist(const engine::Vec3& a, const engine::Vec3& b) { return glm::length(a - b); }
// Largest component difference (Angle() is too coarse near zero for "did not turn").
float QuatDiff(const engine::Quat& a, const engine::Quat& b) {
    // Compares raw components, so q and -q count as different although they are the same rotation.
    // That suits a check that nothing was written, not one for equal orientation.
    return std::max({std::fabs(a.w - b.w), std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
}

}  // namespace

TEST(FlyCamera, StillWithoutInputFarFromThePlanet) {
    for (bool withPlanet : {true, false}) {
        SCOPED_TRACE(withPlanet ? "planet set, out of range" : "no planet");
        FlyRig rig;
        if (!withPlanet) rig.fly.planet = nullptr;
        rig.body.transform().SetPosition({0, 0, -500});
        rig.body.transform().SetEulerAngles({20, 30, 10});
        const engine::Quat r0 = rig.body.transform().rotation();
        rig.engine.RunFrames(20, kStep);
        EXPECT_EQ(rig.body.transform().position(), engine::Vec3(0, 0, -500));
        EXPECT_LT(QuatDiff(rig.body.transform().rotation(), r0), 1e-6f);
        EXPECT_EQ(rig.fly.Velocity(), engine::Vec3(0.0f));
    }
}

TEST(FlyCamera, MovesAlongItsLocalAxesAtTheModifiedSpeed) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        float factor;
    };
    const Case cases[] = {
        {"plain", {}, 1.0f},
        {"shift", {"left shift"}, 10.0f},
        {"alt", {"left alt"}, 100.0f},
        {"shift and alt: alt wins", {"left shift", "left alt"}, 100.0f},
        {"right shift does nothing", {"right shift"}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlyRig rig;
        rig.fly.speed = 0.5f;
        rig.body.transform().SetPosition({0, 0, -1000});
        // Turned +90 degrees about y: local +z is world +x, local +x is world -z.
        rig.body.transform().SetEulerAngles({0, 90, 0});
        for (const auto& k : c.keys) rig.input.KeyDown(k);
        rig.input.SetAxis("Horizontal", 1.0f);
        rig.input.SetAxis("Vertical", 0.5f);
        const int steps = 4;
        rig.engine.RunFrames(steps, kStep);
        // Speed is a distance per physics step and is not multiplied by the step time: with shift
        // it is 0.5 x 10 = 5 units a step.
        const float per = 0.5f * c.factor;
        // Horizontal 1 moves along local x (world -z) and vertical 0.5 along local z (world +x),
        // hence the direction (0.5, 0, -1). Without keys, four steps of 0.5 give 2, so the body
        // ends at (1, 0, -1002).
        const engine::Vec3 expected = engine::Vec3(0, 0, -1000) + engine::Vec3(0.5f, 0, -1.0f) * (per * steps);
        // The tolerance grows with the factor because the distance covered, and with it the
        // rounding error, does too.
        EXPECT_LT(Dist(rig.body.transform().position(), expected), 1e-3f * c.factor)
            << rig.body.transform().position().x << " " << rig.body.transform().position().z;
        EXPECT_FLOAT_EQ(rig.fly.CurrentSpeed(), per);
        // Velocity holds the axis input in local space, before speed or modifier keys are applied.
        EXPECT_EQ(rig.fly.Velocity(), engine::Vec3(1.0f, 0.0f, 0.5f));
    }
}

TEST(FlyCamera, MovesOncePerPhysicsStepNotPerFrame) {
    FlyRig rig;
    rig.body.transform().SetPosition({0, 0, -1000});
    rig.input.SetAxis("Vertical", 1.0f);
    rig.engine.RunFrames(10, 0.01);  // 0.1 s: five steps of 0.02
    // Each step covers the initial speed of 0.1, giving 0.5 in all; moving per frame would give
    // 1.0.
    EXPECT_NEAR(rig.body.transform().position().z, -1000.0f + 5 * 0.1f, 1e-3f);
}

TEST(FlyCamera, LevelsItselfWithinTheAlignDistance) {
    FlyRig rig;
    rig.fly.alignDistance = 200.0f;
    rig.body.transform().SetPosition({0, 150, 0});    // above the planet: away = +y
    rig.body.transform().SetEulerAngles({0, 0, 40});  // rolled 40 degrees
    const engine::Vec3 away(0, 1, 0);
    float lastAngle = engine::Angle(rig.body.transform().up(), away);
    EXPECT_NEAR(lastAngle, 40.0f, 1e-3f);
    // The first step turns by weight step x rotationSpeed x 3 = 0.18 toward level.
    rig.engine.Frame(kStep);
    const engine::Quat level = engine::LookAlong(rig.body.transform().forward(), away);
    // One step leaves 82 percent of the roll: 40 x 0.82 = 32.8 degrees.
    EXPECT_NEAR(engine::Angle(rig.body.transform().up(), away), 40.0f * (1 - 0.18f), 0.05f);
    // The target is the fully level pose, not the partly turned one the body has reached so far.
    EXPECT_LT(engine::Angle(rig.fly.TargetRotation(), level), 0.5f);
    // At 0.82 per step, 41 steps would leave about 0.01 degrees, well under the limit checked
    // after the loop. Inside the loop the angle may not grow, so an overshoot fails as well.
    for (int i = 0; i < 40; ++i) {
        rig.engine.Frame(kStep);
        const float a = engine::Angle(rig.body.transform().up(), away);
        EXPECT_LE(a, lastAngle + 1e-4f);
        lastAngle = a;
    }
    EXPECT_LT(lastAngle, 0.1f);
    EXPECT_EQ(rig.body.transform().position(), engine::Vec3(0, 150, 0));  // turning only

    // Just outside the distance nothing turns.
    FlyRig far;
    far.body.transform().SetPosition({0, 200.5f, 0});
    far.body.transform().SetEulerAngles({0, 0, 40});
    far.engine.RunFrames(10, kStep);
    EXPECT_NEAR(engine::Angle(far.body.transform().up(), away), 40.0f, 1e-3f);
}

TEST(FlyCamera, TurnsTowardTheMouseWhileThePrimaryButtonIsHeld) {
    struct Case {
        const char* name;
        engine::Vec2 mouse;
        float yawSign;    // sign of the forward vector's x after turning
        float pitchSign;  // sign of its y
    };
    // Pointer y grows upward: 230 of 240 is above the centre and must raise forward. A sign of 0
    // marks the axis that has to stay put.
    const Case cases[] = {
        {"right of centre", {300, 120}, 1, 0},
        {"left of centre", {20, 120}, -1, 0},
        {"above centre", {160, 230}, 0, 1},
        {"below centre", {160, 10}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlyRig rig;
        rig.body.transform().SetPosition({0, 0, -1000});
        rig.input.PointerDown(c.mouse);
        float last = 0.0f;
        for (int i = 0; i < 5; ++i) {
            rig.engine.Frame(kStep);
            const engine::Vec3 f = rig.body.transform().forward();
            // Multiplying by the expected sign makes progress positive in every case, so one
            // growing-value check covers all four directions.
            const float v = c.yawSign != 0 ? f.x * c.yawSign : f.y * c.pitchSign;
            EXPECT_GT(v, last + 1e-4f) << "step " << i;  // keeps turning while held
            last = v;
            if (c.yawSign != 0)
                EXPECT_NEAR(f.y, 0.0f, 0.02f);
            else
                EXPECT_NEAR(f.x, 0.0f, 1e-4f);
        }
        rig.input.PointerUp(c.mouse);
        // One frame runs after the release before the baseline is taken, so the comparison covers
        // just the frames that follow it.
        rig.engine.Frame(kStep);
        const engine::Quat released = rig.body.transform().rotation();
        rig.engine.RunFrames(5, kStep);
        EXPECT_LT(QuatDiff(rig.body.transform().rotation(), released), 1e-6f);
    }

    // At the centre the ray runs along forward: nothing turns.
    FlyRig rig;
    rig.body.transform().SetPosition({0, 0, -1000});
    rig.input.PointerDown({160, 120});
    rig.engine.RunFrames(5, kStep);
    EXPECT_LT(engine::Angle(rig.body.transform().forward(), engine::kForward), 0.05f);
}

TEST(FlyCamera, DoesNothingAtEditTime) {
    engine::Engine engine(planet::test::Headless(false));
    engine::ScriptedInput input;
    engine.SetInputSource(&input);
    engine::SceneObject& body = engine.scene().CreateObject("Viewer");
    body.AddComponent<FlyCamera>();
    // An axis is held so that standing still is due to edit mode and not to a lack of input.
    input.SetAxis("Vertical", 1.0f);
    engine.RunFrames(5, kStep);
    EXPECT_EQ(body.transform().position(), engine::Vec3(0.0f));
}
