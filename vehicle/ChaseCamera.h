#pragma once
// ChaseCamera: moves its object (the camera) behind and above a vehicle and looks at it.
// Main thread only.
//
// After every frame, while enabled and `target` exists: the wanted position lies `distance`
// behind the vehicle along its heading (its forward axis flattened onto the horizontal, turned
// after it smoothly) and `height` above it; the camera glides there within about `smoothTime`
// seconds of game time and looks at a point `lookHeight` above the vehicle. On being enabled
// (and when the target changes) it jumps straight to the wanted pose.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"

namespace engine {
class SceneObject;
}

namespace vehicle {

class ChaseCamera : public engine::Component {
public:
    engine::Handle<engine::SceneObject> target;  // the followed vehicle
    float distance = 10.0f;
    float height = 5.0f;
    float smoothTime = 0.3f;        // seconds
    float headingSmoothing = 4.0f;  // per second: how quickly the view swings after the vehicle
    float lookHeight = 1.5f;

    void OnEnabled() override { snap_ = true; }
    void OnAfterFrame() override;

    // The pose the camera heads for now.
    engine::Vec3 WantedPosition() const;

private:
    engine::Vec3 velocity_{0.0f};
    float heading_ = 0.0f;  // degrees about +y, 0 along +z
    bool snap_ = true;
    engine::SceneObject* lastTarget_ = nullptr;
};

}  // namespace vehicle
