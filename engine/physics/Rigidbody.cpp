/*
 * Sits between game code and the Bullet body of one object: it queues forces, forwards velocities
 * and writes poses. Enabling registers the component with the scene's world, and from then on
 * slot_ may lead to a Bullet body. Velocity calls use that body when it exists and the component's
 * own fields otherwise. Forces never reach Bullet from here; they add up in pending fields until
 * the world's next step. Input is checked before it is stored, because a single NaN would stay in
 * every later sum.
 */
#include "engine/physics/Rigidbody.h"

#include <string>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsSlots.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
bool Refuse(const Rigidbody& rb, const char* operation, const char* what) {
    Log::Error("Rigidbody '" + rb.object().name() + "': " + operation + " refused " + what + " that is not finite");
    return false;
}
}  // namespace

Rigidbody::~Rigidbody() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody::OnEnabled() {
    // Without an installed world the component stays unregistered, and velocities set on it are
    // kept in its own fields.
    if (PhysicsWorld* w = PhysicsWorld::Of(scene())) w->Register(*this);
}

void Rigidbody::OnDisabled() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!IsFinite(force)) {
        Refuse(*this, "AddForce", "a force");
        return;
    }
    // Each mode has its own sum because mass and step length are not applied here. Two Force calls
    // of (0, 10, 0) leave pendingForce_ at (0, 20, 0), whatever the mass.
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Impulse:
            pendingImpulse_ += force;
            break;
        case ForceMode::Acceleration:
            pendingForceAccel_ += force;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!IsFinite(torque)) {
        Refuse(*this, "AddTorque", "a torque");
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            pendingTorque_ += torque;
            break;
        case ForceMode::Impulse:
            pendingAngularImpulse_ += torque;
            break;
        case ForceMode::Acceleration:
            pendingTorqueAccel_ += torque;
            break;
        case ForceMode::VelocityChange:
            pendingAngularVelocityChange_ += torque;
            break;
    }
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (!IsFinite(force) || !IsFinite(worldPoint)) {
        Refuse(*this, "AddForceAtPosition", "a force or point");
        return;
    }
    AddForce(force, mode);
    // The lever arm runs from the object's position. With the object at the origin, a force (0,
    // 10, 0) at point (1, 0, 0) adds the torque (0, 0, 10).
    AddTorque(glm::cross(worldPoint - transform().position(), force), mode);
}

Vec3 Rigidbody::velocity() const {
    if (slot_ && slot_->body) return FromBullet(slot_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!IsFinite(v)) {
        Refuse(*this, "SetVelocity", "a velocity");
        return;
    }
    if (slot_ && slot_->body) {
        if (isKinematic) return;
        // Bullet's linear factor scales each axis, so a factor of (1, 0, 1) turns (3, 4, 5) into
        // (3, 0, 5). The activate call matters because a sleeping body would not move.
        slot_->body->setLinearVelocity(ToBullet(v) * slot_->body->getLinearFactor());
        slot_->body->activate(true);
    } else {
        velocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (slot_ && slot_->body) return FromBullet(slot_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!IsFinite(w)) {
        Refuse(*this, "SetAngularVelocity", "an angular velocity");
        return;
    }
    if (slot_ && slot_->body) {
        if (isKinematic) return;
        slot_->body->setAngularVelocity(ToBullet(w) * slot_->body->getAngularFactor());
        slot_->body->activate(true);
    } else {
        angularVelocity_ = w;
    }
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    // Turning adds the cross product of angular velocity and arm: spinning at (0, 0, 2), a point 3
    // units along x gains (0, 6, 0).
    return velocity() + glm::cross(angularVelocity(), worldPoint - transform().position());
}

void Rigidbody::MovePosition(const Vec3& position) {
    if (!IsFinite(position)) {
        Refuse(*this, "MovePosition", "a position");
        return;
    }
    transform().SetPosition(position);
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    // A quaternion of nearly zero length describes no rotation and cannot be normalised, so it is
    // turned down too.
    if (!IsFinite(rotation) || glm::length(rotation) < 1e-6f) {
        Refuse(*this, "MoveRotation", "a rotation");
        return;
    }
    transform().SetRotation(rotation);
}

bool Rigidbody::IsSleeping() const {
    return slot_ && slot_->body && slot_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (slot_ && slot_->body) slot_->body->activate(true);
}

btRigidBody* Rigidbody::nativeBody() {
    if (!world_) return nullptr;
    // Sync comes first because it may change what slot_ leads to; the slot keeps ownership of the
    // returned body.
    world_->Sync();
    return slot_ ? slot_->body.get() : nullptr;
}

}  // namespace engine
