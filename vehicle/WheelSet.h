#pragma once
// WheelSet: the raycast wheels of one vehicle body, over Bullet's raycast vehicle. Used by
// VehicleController and Trailer; main thread only.
//
// Each physics step, Step casts one ray per wheel down from its mount (skipping triggers and
// the vehicle's own colliders), springs and damps the suspension and applies the tyre forces
// (engine, brake, side grip) to the body. PoseWheels moves the wheel objects to match.

#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "vehicle/VehicleWheel.h"

class btRaycastVehicle;
class btVehicleRaycaster;
class btRigidBody;

namespace engine {
class Rigidbody;
class SceneObject;
}  // namespace engine

namespace vehicle {

struct WheelTuning {
    float stiffness = 30.0f;  // spring, per unit of body mass (1/s^2)
    float compressionDamping = 4.0f;
    float reboundDamping = 3.0f;
    float grip = 1.6f;           // tyre friction against the road
    float rollInfluence = 0.1f;  // 0: side forces do not roll the body
};

class WheelSet {
public:
    WheelSet();
    ~WheelSet();
    WheelSet(const WheelSet&) = delete;
    WheelSet& operator=(const WheelSet&) = delete;

    // Builds the wheels of `body` (found below `root`) when the body or the wheels changed;
    // false when the body is not in a physics world.
    bool Prepare(engine::Rigidbody& body, engine::SceneObject& root, const WheelTuning& tuning);
    // Per wheel: engine force (newtons), brake force (newtons), steering (degrees, + right).
    void Set(std::size_t wheel, float engineForce, float brakeForce, float steerDegrees, float dt);
    // One step of the wheels: rays, suspension and tyre forces.
    void Step(float dt);
    // Moves the wheel objects to the wheels' poses.
    void PoseWheels();

    std::size_t size() const { return wheels_.size(); }
    VehicleWheel* wheel(std::size_t i) const { return wheels_[i].get(); }
    int groundedCount() const;
    // Mean ground normal under the grounded wheels (zero when none is).
    engine::Vec3 groundNormal() const;

private:
    btRigidBody* builtFor_ = nullptr;
    engine::Rigidbody* body_ = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::vector<engine::Handle<VehicleWheel>> wheels_;
};

}  // namespace vehicle
