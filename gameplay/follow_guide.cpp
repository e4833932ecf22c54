/*
 * Moves the follower by writing its transform directly. OnCreated caches that transform and seeds
 * `velocity`, which OnAfterFrame then carries from frame to frame.
 */
#include "gameplay/follow_guide.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace gameplay {

void follow_guide::OnCreated() {
    thisTransform = &transform();
    velocity = engine::Vec3(0.5f, 0.5f, 0.5f);
}

void follow_guide::OnAfterFrame() {
    if (!useSmoothing) return;
    engine::SceneObject* guide = target.get();
    if (!guide || !thisTransform) return;
    const engine::Vec3 to = guide->transform().position();
    const engine::Vec3 here = thisTransform->position();
    if (glm::distance(to, here) > kStandDistance) {
        const engine::Time& time = scene().engine().time();
        const float dt = time.deltaTime();
        // Each velocity component is passed from the member, so smoothing continues with the speed
        // reached in the last frame; a fresh vector here would lose it.
        const engine::Vec3 smoothed(engine::SmoothDamp(here.x, to.x, velocity.x, SMOOTH_TIME, dt),
                                    engine::SmoothDamp(here.y, to.y, velocity.y, SMOOTH_TIME, dt),
                                    engine::SmoothDamp(here.z, to.z, velocity.z, SMOOTH_TIME, dt));
        // At 0.4 s after start-up t is 0.4, a partial move; from 1 s on it stays 1 and the
        // smoothed point is used as it is.
        const float t = engine::Clamp01(time.realtimeSinceStartup());
        thisTransform->SetPosition(engine::SlerpVectors(here, smoothed, t));
    } else if (auto* body = object().GetComponent<engine::Rigidbody>()) {
        body->constraints = engine::RigidbodyConstraints::FreezeAll;
    }
}

}  // namespace gameplay
