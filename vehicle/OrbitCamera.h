#pragma once
// OrbitCamera: holds its object (the camera) on a sphere of `distance` around `target`, turned
// by dragging with the primary mouse button or one finger, and looking at the target.
// Main thread only.
//
// After every frame, while enabled and `target` exists: a drag turns yaw and pitch by
// dragSpeed degrees per pixel (pitch kept between minPitch and maxPitch); the camera then
// stands at target - (the direction of yaw and pitch) x distance.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"

namespace engine {
class SceneObject;
}

namespace vehicle {

class OrbitCamera : public engine::Component {
public:
    engine::Handle<engine::SceneObject> target;
    float distance = 10.0f;
    float yaw = 0.0f;     // degrees about +y; 0 looks along +z
    float pitch = 20.0f;  // degrees down
    float dragSpeed = 0.3f;
    float minPitch = -5.0f;
    float maxPitch = 80.0f;

    void OnEnabled() override { dragging_ = false; }
    void OnAfterFrame() override;

private:
    bool dragging_ = false;
    engine::Vec2 last_{0.0f};
};

}  // namespace vehicle
