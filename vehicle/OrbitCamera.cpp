/*
 * Turns pointer movement into yaw and pitch, then rebuilds the camera position from those angles
 * each frame.
 */
#include "vehicle/OrbitCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace vehicle {

void OrbitCamera::OnAfterFrame() {
    engine::SceneObject* t = target.get();
    if (!t) return;
    const engine::Input& in = scene().engine().input();
    const bool touch = in.touchCount() == 1;
    const bool held = in.GetMouseButton(0) || touch;
    const engine::Vec2 at = touch ? in.touches().front().position : in.mousePosition();
    // dragging_ still holds the previous frame's state here, so the first frame of a press only
    // records last_. Without that, the distance from the old pointer position would swing the
    // camera.
    if (held && dragging_) {
        const engine::Vec2 d = at - last_;
        yaw += d.x * dragSpeed;
        pitch -= d.y * dragSpeed;
    }
    dragging_ = held;
    last_ = at;
    pitch = engine::Clamp(pitch, minPitch, maxPitch);
    const engine::Vec3 centre = t->transform().position();
    const engine::Vec3 look = engine::Euler(pitch, yaw, 0.0f) * engine::kForward;
    transform().SetPosition(centre - look * distance);
    transform().LookAt(centre);
}

}  // namespace vehicle
