/*
 * Follows the target with two separate smoothings: one turns heading_ after the vehicle, the other
 * moves the camera towards the position worked out from it. OnAfterFrame updates heading_ first
 * because WantedPosition reads it, and aims last so that the view fits the final position. snap_
 * skips both smoothings for one frame and stays set while there is no target.
 */
#include "vehicle/ChaseCamera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace vehicle {

namespace {
float HeadingOf(const engine::Transform& t) {
    const engine::Vec3 f = t.forward();
    // A forward axis pointing straight up or down has no horizontal direction, so the heading
    // falls back to 0.
    if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return 0.0f;
    return std::atan2(f.x, f.z) * engine::kRad2Deg;
}
// Shortest signed difference b - a in degrees.
float DeltaAngle(float a, float b) {
    // fmod leaves d between -360 and 360, so one correction is enough: from 350 to 10 gives -340,
    // then 20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}
}  // namespace

engine::Vec3 ChaseCamera::WantedPosition() const {
    engine::SceneObject* t = target.get();
    if (!t) return transform().position();
    const float h = heading_ * engine::kDeg2Rad;
    const engine::Vec3 back(-std::sin(h), 0.0f, -std::cos(h));
    return t->transform().position() + back * distance + engine::Vec3(0, height, 0);
}

void ChaseCamera::OnAfterFrame() {
    engine::SceneObject* t = target.get();
    if (!t) return;
    if (t != lastTarget_) snap_ = true;
    lastTarget_ = t;
    const float dt = scene().engine().time().deltaTime();
    const float want = HeadingOf(t->transform());
    if (snap_) {
        heading_ = want;
    } else {
        // The exponential makes the turn independent of frame rate: at 4 per second and dt 0.1, k
        // is about 0.33.
        const float k = 1.0f - std::exp(-headingSmoothing * dt);
        heading_ += DeltaAngle(heading_, want) * k;
    }
    const engine::Vec3 wanted = WantedPosition();
    engine::Transform& me = transform();
    if (snap_) {
        me.SetPosition(wanted);
        // Speed left from the previous chase would otherwise carry into the next SmoothDamp call.
        velocity_ = engine::Vec3(0.0f);
        snap_ = false;
    } else {
        me.SetPosition(engine::SmoothDamp(me.position(), wanted, velocity_, smoothTime, dt));
    }
    me.LookAt(t->transform().position() + engine::Vec3(0, lookHeight, 0));
}

}  // namespace vehicle
