/*
 * Runs the trailer's physics step: it updates the joint, then loads the wheels with a brake force
 * taken from the tractor's controller, then steps them. The joint comes first, so it is kept up to
 * date even when the wheels cannot be prepared and the step ends early. Without a tractor or its
 * controller the brake stays 0.
 */
#include "vehicle/Trailer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/VehicleController.h"

namespace vehicle {

void Trailer::OnStarted() {
    if (!object().GetComponent<engine::HingeJoint>()) object().AddComponent<engine::HingeJoint>();
}

void Trailer::OnPhysicsStep() {
    auto* rb = object().GetComponent<engine::Rigidbody>();
    if (!rb) return;
    if (auto* joint = object().GetComponent<engine::HingeJoint>()) {
        if (joint->connectedBody != tractor.get()) joint->connectedBody = tractor;
        joint->anchor = hitch;
        joint->axis = engine::kUp;
    }
    if (engine::Rigidbody* t = tractor.get(); t && !tractorHitchTaken_) {
        // Taken once, on the first step with a tractor, and kept in the tractor's axes so that
        // hitchGap can later measure how far the two points have drifted apart.
        tractorHitch_ = t->transform().InverseTransformPoint(transform().TransformPoint(hitch));
        tractorHitchTaken_ = true;
    }
    if (!wheels_.Prepare(*rb, object(), wheelTuning)) return;
    const float dt = scene().engine().time().fixedDeltaTime();
    float brake = 0.0f;
    float handbrake = 0.0f;
    if (engine::Rigidbody* t = tractor.get())
        if (auto* driver = t->object().GetComponent<VehicleController>()) {
            brake = driver->appliedBrake();
            handbrake = driver->appliedHandbrake();
        }
    // The stronger of the two counts, not their sum: brake 0.5 with handbrake 1 gives the full
    // 25000 newtons, or 6250 on each of four wheels.
    const float total = std::max(brake, handbrake) * brakeForce;
    const float n = static_cast<float>(std::max<std::size_t>(1, wheels_.size()));
    for (std::size_t i = 0; i < wheels_.size(); ++i) wheels_.Set(i, 0.0f, total / n, 0.0f, dt);
    auto* rbSelf = rb;
    // Only a braked trailer that has nearly stopped is held, with no more force than its brakes
    // are giving.
    if (total > 0.0f && glm::length(rbSelf->velocity()) < 0.5f) HoldOnSlope(*this, wheels_, total);
    wheels_.Step(dt);
}

void Trailer::OnAfterFrame() { wheels_.PoseWheels(); }

float Trailer::hitchGap() const {
    engine::Rigidbody* t = tractor.get();
    // A result of 0 can also mean that the tractor's point has not been taken yet.
    if (!t || !tractorHitchTaken_) return 0.0f;
    return glm::length(transform().TransformPoint(hitch) - t->transform().TransformPoint(tractorHitch_));
}

}  // namespace vehicle
