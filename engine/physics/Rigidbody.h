#pragma once
// Rigidbody: makes its object a body moved by the physics world. Main thread only.
//
// A dynamic body (isKinematic false) is moved by the world: after each physics step its
// object's world position and rotation are set from the simulation. Writing the object's
// transform teleports it. A kinematic body is moved by whoever writes its object's transform
// (AI cars, animations); the world reads the pose before each step, pushes dynamic bodies out of
// its way and reports the triggers it swept through on the way, however far it moved.
//
// Forces and impulses added between two steps act during the next step. Velocities are in
// world units per second (angular: radians per second, about world axes). Vectors that are not
// finite are refused with a log line and change nothing; so is a transform that is not finite.
// The constraints freeze world axes: a frozen axis keeps its position (or rotation) and loses
// its velocity. Field changes take effect at the next physics step.
//
//   mass drag angularDrag useGravity isKinematic continuousCollision constraints
//   AddForce AddTorque AddForceAtPosition       with a ForceMode
//   velocity / SetVelocity, angularVelocity / SetAngularVelocity
//   MovePosition / MoveRotation                  write the object's pose (checked)
//   IsSleeping / WakeUp, nativeBody

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;
struct BodySlot;
struct WorldState;

enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flags)) != 0;
}

// Force: newtons, over the step. Impulse: newton seconds, at once. Acceleration and
// VelocityChange: the same without the mass.
enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

class Rigidbody : public Component {
public:
    float mass = 1.0f;          // kilograms, > 0
    float drag = 0.0f;          // linear velocity loses drag x dt of itself per step
    float angularDrag = 0.05f;  // the same for the angular velocity
    bool useGravity = true;     // the world's gravity (PhysicsWorld::gravity)
    bool isKinematic = false;
    // Sweeps fast motion so the body does not tunnel; works for a body whose one collider is a
    // box, sphere or capsule on the body's own object, centred there.
    bool continuousCollision = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    ~Rigidbody() override;

    void OnEnabled() override;
    void OnDisabled() override;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: the force plus the torque it makes about the body's origin.
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    // Velocity of the body's material at a world point.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    // Sets the object's world position / rotation (refused when not finite).
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    bool IsSleeping() const;
    void WakeUp();

    // The Bullet body while the rigidbody is in a world (brought up to date first), else nullptr.
    btRigidBody* nativeBody();

private:
    friend class PhysicsWorld;
    friend struct WorldState;
    BodySlot* slot_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    // Accumulated until the next step.
    Vec3 pendingForce_{0.0f}, pendingTorque_{0.0f};
    Vec3 pendingImpulse_{0.0f}, pendingAngularImpulse_{0.0f};
    Vec3 pendingVelocityChange_{0.0f}, pendingAngularVelocityChange_{0.0f};
    Vec3 pendingForceAccel_{0.0f}, pendingTorqueAccel_{0.0f};
    // Velocities set while not in a world.
    Vec3 velocity_{0.0f}, angularVelocity_{0.0f};
};

}  // namespace engine
