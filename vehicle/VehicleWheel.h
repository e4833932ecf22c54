#pragma once
// VehicleWheel: one wheel of a vehicle (VehicleController or Trailer on an ancestor object).
// Main thread only.
//
// The wheel's object, tagged "Wheel" by convention, stands where the wheel's centre is with
// the suspension at rest; the vehicle takes that pose when it first builds its wheels and from
// then on moves the object every frame: up and down with the suspension, turned by the
// steering and spinning with the road. Wheel objects carry no colliders.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace vehicle {

class VehicleWheel : public engine::Component {
public:
    float radius = 0.5f;
    float suspensionRestLength = 0.35f;  // metres of travel above the rest pose
    bool steer = false;                  // turned by the steering
    bool drive = false;                  // driven by the engine
    bool handbrake = false;              // held by the handbrake

    // --- state, updated by the vehicle every physics step ---
    bool grounded = false;
    float spinDegrees = 0.0f;       // turned so far about the axle; grows when rolling forward
    float steerDegrees = 0.0f;      // current steering angle, positive to the right
    float suspensionLength = 0.0f;  // current distance from the mount to the wheel centre

private:
    friend class WheelSet;
    bool restTaken_ = false;
    engine::Vec3 restPosition_{0.0f};  // in the vehicle body's axes
    engine::Quat restRotation_{1, 0, 0, 0};
};

}  // namespace vehicle
