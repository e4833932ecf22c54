#pragma once
// VehicleFactory: builds the standard bus and its trailer ("van") as object trees, for scenes,
// tests and benchmarks. Main thread only.
//
// The bus "Bus" (tag "Player"): Rigidbody of 9 t, VehicleController, VehicleCameraConfig; body
// colliders on the children "Collider" (the body) and "carMesh" (the roof), both tagged
// "Truck"; four or six wheels "Wheel FL", "Wheel FR", ... tagged "Wheel" (front wheels steer,
// the others drive and hold the handbrake). Its origin is at wheel-centre height.
// The trailer "Van" (tag "Traila"): Rigidbody of 2.5 t, Trailer and HingeJoint hitched to the
// bus's rear, a body collider "Van Body" tagged "Traila", four wheels on two rear axles, and
// optionally timber logs "Log 1".. on its bed, each a box collider that starts as a trigger.

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

#include "engine/math/Math.h"

namespace vehicle {

engine::SceneObject& CreateBus(engine::Scene& scene, const engine::Vec3& position,
                               const engine::Quat& rotation = engine::Quat(1, 0, 0, 0), int wheelCount = 4);
// A trailer hitched to `bus` (made by CreateBus), standing straight behind it.
engine::SceneObject& CreateTrailer(engine::Scene& scene, engine::SceneObject& bus, int logs = 0);

}  // namespace vehicle
