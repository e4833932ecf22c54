// The chase camera behind its vehicle, smooth and switchable; the orbit camera around its
// target, turned by dragging.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/OrbitCamera.h"

using engine::Vec3;

namespace {

// The rig drives an engine with two empty objects, and each test adds a chase or orbit camera to
// cam with car as its target. The tests move car or feed pointer events, step frames of 1/60 s and
// then read cam's transform. The engine must stay the first member, since car and cam are
// references bound to objects created in its scene.
struct Rig {
    engine::Engine engine{[] {
        engine::EngineOptions o;
        o.persistentPrefs = false;
        return o;
    }()};
    engine::SceneObject& car = engine.scene().CreateObject("Car");
    engine::SceneObject& cam = engine.scene().CreateObject("Camera");
    void Frames(int n) { engine.RunFrames(n, 1.0 / 60.0); }
};

// Angle in degrees between the camera's view and the direction to a point.
float AimError(const engine::SceneObject& cam, const Vec3& point) {
    return engine::Angle(cam.transform().forward(), point - cam.transform().position());
}

// A turn of 90 degrees about up faces the vehicle along +x, so behind it means a smaller x: 5 - 8
// = -3, at height 3 and the same z. One frame is enough because the camera's first frame puts it
// in place without a glide.
TEST(ChaseCamera, SitsBehindAndAboveTheVehicleLookingAtIt) {
    Rig r;
    r.car.transform().SetPosition({5, 0, 5});
    r.car.transform().SetRotation(engine::AngleAxis(90.0f, engine::kUp));  // facing +x
    auto& chase = r.cam.AddComponent<vehicle::ChaseCamera>();
    chase.target = &r.car;
    chase.distance = 8.0f;
    chase.height = 3.0f;
    r.Frames(1);
    const Vec3 p = r.cam.transform().position();
    EXPECT_NEAR(p.x, 5.0f - 8.0f, 1e-3f);
    EXPECT_NEAR(p.y, 3.0f, 1e-3f);
    EXPECT_NEAR(p.z, 5.0f, 1e-3f);
    EXPECT_LT(AimError(r.cam, Vec3(5, chase.lookHeight, 5)), 0.1f);
}

TEST(ChaseCamera, FollowsSmoothlyAndCatchesUp) {
    Rig r;
    auto& chase = r.cam.AddComponent<vehicle::ChaseCamera>();
    chase.target = &r.car;
    r.Frames(1);
    const Vec3 before = r.cam.transform().position();
    r.car.transform().SetPosition({0, 0, 20});  // a sudden jump of the vehicle
    r.Frames(1);
    const float moved = glm::length(r.cam.transform().position() - before);
    EXPECT_GT(moved, 0.0f);
    EXPECT_LT(moved, 5.0f);  // a glide, not a jump
    r.Frames(120);
    EXPECT_LT(glm::length(r.cam.transform().position() - chase.WantedPosition()), 0.05f);
    EXPECT_NEAR(r.cam.transform().position().z, 20.0f - chase.distance, 0.05f);
}

// With the vehicle at the origin facing -x, the place behind it is at x = +distance, z = 0. Two
// frames must leave the camera short of half that distance, and 240 more, 4 seconds, must bring it
// there.
TEST(ChaseCamera, SwingsRoundAfterTheVehicleTurns) {
    Rig r;
    auto& chase = r.cam.AddComponent<vehicle::ChaseCamera>();
    chase.target = &r.car;
    r.Frames(1);
    r.car.transform().SetRotation(engine::AngleAxis(-90.0f, engine::kUp));  // now facing -x
    r.Frames(2);
    EXPECT_LT(r.cam.transform().position().x, chase.distance * 0.5f);  // not there yet
    r.Frames(240);
    EXPECT_NEAR(r.cam.transform().position().x, chase.distance, 0.05f);
    EXPECT_NEAR(r.cam.transform().position().z, 0.0f, 0.05f);
}

TEST(ChaseCamera, DisabledItLeavesTheCameraAlone) {
    Rig r;
    auto& chase = r.cam.AddComponent<vehicle::ChaseCamera>();
    chase.target = &r.car;
    r.Frames(1);
    chase.SetEnabled(false);
    r.cam.transform().SetPosition({100, 100, 100});
    r.car.transform().SetPosition({0, 0, 50});
    r.Frames(30);
    // Compared exactly: while disabled the component must not write the transform at all, although
    // its target has moved.
    EXPECT_EQ(r.cam.transform().position(), Vec3(100, 100, 100));
    chase.SetEnabled(true);  // back at its vehicle at once
    r.Frames(1);
    // The tolerance is far tighter than for a glide, so a camera that only started to catch up in
    // this one frame would fail.
    EXPECT_NEAR(r.cam.transform().position().z, 50.0f - chase.distance, 1e-3f);
}

TEST(OrbitCamera, CirclesItsTargetAtItsDistanceAndTurnsWithADrag) {
    Rig r;
    r.car.transform().SetPosition({1, 2, 3});
    auto& orbit = r.cam.AddComponent<vehicle::OrbitCamera>();
    orbit.target = &r.car;
    orbit.distance = 6.0f;
    r.Frames(1);
    EXPECT_NEAR(glm::length(r.cam.transform().position() - Vec3(1, 2, 3)), 6.0f, 1e-4f);
    EXPECT_LT(AimError(r.cam, Vec3(1, 2, 3)), 0.1f);
    EXPECT_GT(r.cam.transform().position().y, 2.0f);  // pitched down at it from above
    const float yaw = orbit.yaw;
    engine::Input& in = r.engine.input();
    // The pointer is moved to the press point first and a frame runs before the drag, so the 100
    // pixels from x = 100 to 200 are the only travel that can turn the camera.
    in.Apply({engine::InputEvent::Kind::PointerMove, "", 0, {100, 100}});
    in.Apply({engine::InputEvent::Kind::MouseDown, "", 0, {100, 100}});
    r.Frames(1);
    in.Apply({engine::InputEvent::Kind::PointerMove, "", 0, {200, 100}});
    r.Frames(1);
    EXPECT_NEAR(orbit.yaw - yaw, 100 * orbit.dragSpeed, 1e-3f);
    EXPECT_NEAR(glm::length(r.cam.transform().position() - Vec3(1, 2, 3)), 6.0f, 1e-4f);
    in.Apply({engine::InputEvent::Kind::MouseUp, "", 0, {200, 100}});
    r.Frames(1);
    in.Apply({engine::InputEvent::Kind::PointerMove, "", 0, {400, 100}});
    r.Frames(1);
    EXPECT_NEAR(orbit.yaw - yaw, 100 * orbit.dragSpeed, 1e-3f);  // no drag without the button
}

}  // namespace
