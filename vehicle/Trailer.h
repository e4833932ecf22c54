#pragma once
// Trailer: a towed vehicle (the van) on free-rolling VehicleWheel children, hitched to its
// tractor's Rigidbody by a HingeJoint about the trailer's up axis at `hitch`. Main thread only.
//
// When first started it adds the HingeJoint to its object if there is none; every physics step
// it keeps the joint connected to `tractor` and brakes with the tractor's VehicleController
// (brake and handbrake), holding against slopes as the tractor does.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "vehicle/WheelSet.h"

namespace engine {
class Rigidbody;
}

namespace vehicle {

class Trailer : public engine::Component {
public:
    engine::Handle<engine::Rigidbody> tractor;
    engine::Vec3 hitch{0.0f, 0.6f, 4.5f};  // in the trailer's axes
    float brakeForce = 25000.0f;           // newtons over all wheels at full brake
    WheelTuning wheelTuning;

    void OnStarted() override;
    void OnPhysicsStep() override;
    void OnAfterFrame() override;

    // World distance between the hitch as seen on the trailer and on the tractor (0 when the
    // joint holds; the tractor's side is where the hitch was on it when the joint was built).
    float hitchGap() const;
    const WheelSet& wheels() const { return wheels_; }

private:
    WheelSet wheels_;
    engine::Vec3 tractorHitch_{0.0f};  // in the tractor's axes
    bool tractorHitchTaken_ = false;
};

}  // namespace vehicle
