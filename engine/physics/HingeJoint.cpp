/*
 * Registers a hinge with the scene's physics world while it is enabled and reads its angle from
 * the Bullet constraint, which the world makes in a later Sync once the needed bodies exist.
 */
#include "engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsSlots.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

HingeJoint::~HingeJoint() {
    if (world_) world_->Unregister(*this);
}

void HingeJoint::OnEnabled() {
    if (PhysicsWorld* w = PhysicsWorld::Of(scene())) w->Register(*this);
}

void HingeJoint::OnDisabled() {
    if (world_) world_->Unregister(*this);
}

bool HingeJoint::isBuilt() const { return slot_ && slot_->constraint; }

float HingeJoint::angle() const {
    if (!isBuilt()) return 0.0f;
    return static_cast<float>(slot_->constraint->getHingeAngle()) * kRad2Deg;
}

}  // namespace engine
