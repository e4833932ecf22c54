#pragma once
// FlyCamera: a free-flying camera that levels itself near a planet. Main thread only.
//
// Every physics step (step length = the fixed physics step), in this order:
//   1. while mouse button 0 is held: turn toward the point 10 units along the main camera's
//      ray through the mouse (own up as up), slerp weight step x rotationSpeed
//   2. within alignDistance of `planet`: turn toward own forward with up away from the planet
//      centre, slerp weight step x rotationSpeed x 3
//   3. velocity = ("Horizontal" axis, 0, "Vertical" axis)
//   4. currentSpeed = speed, x 10 while "left shift" is held, x 100 while "left alt" is held
//      (Alt wins)
//   5. move by velocity x currentSpeed along the own local axes
// Play mode only. Without a main camera step 1 is skipped (logged once).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace planet {

class FlyCamera : public engine::Component {
public:
    // --- fields, in declaration order ---
    float speed = 0.1f;
    float rotationSpeed = 3.0f;
    float alignDistance = 200.0f;
    engine::Handle<engine::SceneObject> planet;

private:
    float currentSpeed = 0.0f;
    engine::Vec3 velocity{0.0f};
    engine::Quat targetRotation{1, 0, 0, 0};

public:
    // --- hooks ---
    void OnPhysicsStep() override;

    // --- state of the last step (tools, tests) ---
    float CurrentSpeed() const { return currentSpeed; }
    const engine::Vec3& Velocity() const { return velocity; }
    const engine::Quat& TargetRotation() const { return targetRotation; }

private:
    bool warnedNoCamera_ = false;
};

}  // namespace planet
