/*
 * Every OnAfterFrame call resolves the target, damps the rig's position toward target plus offset
 * and, when heading is followed, rebuilds the rotation as pure yaw. The two damping velocities
 * carry over from call to call, so OnEnabled zeroes them before following resumes.
 */
#include "game_shell/FollowCameraRig.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace game_shell {
namespace {

// Heading of a rotation: degrees about +y of its forward axis, or nothing when it points straight up or down.
bool Heading(const engine::Quat& q, float& degrees) {
    // Below this horizontal length atan2 would return noise, so the caller is told there is no
    // heading.
    const engine::Vec3 f = q * engine::kForward;
    if (f.x * f.x + f.z * f.z < 1e-8f) return false;
    degrees = std::atan2(f.x, f.z) * engine::kRad2Deg;
    return true;
}

// Maps an angle into [-180, 180): 350 becomes -10, and -190 becomes 170 through the negative fmod
// branch.
float WrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a - 180.0f;
}

}  // namespace

void FollowCameraRig::OnEnabled() {
    velocity_ = engine::Vec3(0.0f);
    yawVelocity_ = 0.0f;
}

engine::SceneObject* FollowCameraRig::FindTarget() {
    if (engine::SceneObject* t = target.get()) return t;
    if (targetTag.empty()) return nullptr;
    engine::SceneObject* found = scene().FindWithTag(targetTag);
    // Caching the hit avoids a tag search on later calls while the object exists.
    if (found) target = engine::Handle<engine::SceneObject>(found);
    return found;
}

void FollowCameraRig::OnAfterFrame() {
    engine::SceneObject* t = FindTarget();
    if (!t) return;
    const float dt = engine::Engine::Current().time().deltaTime();
    const engine::Transform& goal = t->transform();
    float targetYaw = 0.0f;
    const bool hasHeading = followHeading && Heading(goal.rotation(), targetYaw);
    const engine::Vec3 turnedOffset = hasHeading ? engine::AngleAxis(targetYaw, engine::kUp) * offset : offset;
    transform().SetPosition(
        engine::SmoothDamp(transform().position(), goal.position() + turnedOffset, velocity_, smoothTime, dt));
    if (hasHeading) {
        float yaw = 0.0f;
        if (!Heading(transform().rotation(), yaw)) yaw = targetYaw;
        // Aims along the shorter arc: from 170 toward -170 the difference wraps to 20, so the aim
        // is 190.
        const float aim = yaw + WrapDegrees(targetYaw - yaw);
        yaw = engine::SmoothDamp(yaw, aim, yawVelocity_, turnSmoothTime, dt);
        transform().SetRotation(engine::AngleAxis(yaw, engine::kUp));
    }
}

}  // namespace game_shell
