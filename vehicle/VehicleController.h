#pragma once
// VehicleController: drives the Rigidbody on its object as a wheeled vehicle (the bus) on the
// VehicleWheel children below it. Main thread only.
//
// The driving model of a heavy vehicle: the engine pulls with full force up to a third of the
// top speed and with less and less up to the top speed (one fixed ratio, no gears); reversing
// is slower. Throttle against the motion brakes. The brakes act on every wheel, the handbrake on
// the wheels marked for it. The steering turns at a limited rate towards its target, and the
// greatest angle narrows from maxSteerAngle at a standstill to highSpeedSteerAngle at the top
// speed. With the brakes or the handbrake on at a crawl, the brakes also hold the vehicle
// against the slope it stands on (up to their force), so a parked vehicle does not creep.
//
// Each physics step it reads the input (ReadDriveInput unless readInput is off, in which case
// code sets `input`), sets the wheels and steps them; after each frame it poses the wheels.

#include "engine/core/Component.h"
#include "vehicle/DriveInput.h"
#include "vehicle/WheelSet.h"

namespace vehicle {

class VehicleController : public engine::Component {
public:
    float motorForce = 16000.0f;  // newtons at the driven wheels together
    float reverseForce = 9000.0f;
    float topSpeed = 22.0f;  // metres per second forward (about 80 km/h)
    float reverseTopSpeed = 5.0f;
    float brakeForce = 60000.0f;       // newtons over all wheels at full brake
    float handbrakeForce = 80000.0f;   // newtons over the handbrake wheels
    float rollingResistance = 0.012f;  // share of the weight that always brakes the wheels
    float maxSteerAngle = 35.0f;       // degrees, at a standstill
    float highSpeedSteerAngle = 8.0f;  // degrees, at the top speed
    float steerSpeed = 70.0f;          // degrees per second
    WheelTuning wheelTuning;
    bool readInput = true;
    DriveInput input;

    void OnPhysicsStep() override;
    void OnAfterFrame() override;

    // Metres per second along the vehicle's forward axis (negative when reversing).
    float speed() const;
    // Current steering angle in degrees (positive to the right).
    float steerAngle() const { return steer_; }
    // Brake in use this step, 0..1 (the brake, or throttle against the motion), and handbrake.
    float appliedBrake() const { return brake_; }
    float appliedHandbrake() const { return handbrake_; }
    const WheelSet& wheels() const { return wheels_; }

private:
    WheelSet wheels_;
    float steer_ = 0.0f;
    float brake_ = 0.0f;
    float handbrake_ = 0.0f;
    bool warned_ = false;
};

// Holds a grounded vehicle against the slope under it: the part of gravity along the ground,
// up to `holdForce` newtons, is cancelled for the next step.
void HoldOnSlope(engine::Component& vehicle, const WheelSet& wheels, float holdForce);

}  // namespace vehicle
