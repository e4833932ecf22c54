#pragma once
// VehicleModels: the drawn models of the showroom's three buses and three trailers, and of a
// timber log. Boxes only, no colliders (the vehicle factory's bodies carry the physics).
// Main thread only, during scene building.
//
// A bus model's origin is the middle of its body's underside, 0.3 m above the wheel centres
// and 0.3 m ahead of the driven bus's origin; its front is +z. Model 0 is the yellow city bus,
// 1 the blue coach with a third axle, 2 the red double-decker; each has windows, a windscreen,
// bumpers, lamps and drawn wheels. A trailer model's origin is 0.4 m above its wheel centres
// and 0.5 m behind the hitch's side of the van's origin: 0 the open timber bed with stakes, 1
// the blue bed with side boards, 2 the closed red van (which carries no timber).

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace scenes {

class VehicleModels {
public:
    static constexpr int kBuses = 3;
    // How far a bus model's wheels reach below its origin (to the ground it stands on).
    static constexpr float kBusWheelDepth = 0.85f;
    static constexpr int kTrailers = 3;
    // The paint of bus model `model` (0..2).
    static engine::Color BusPaint(int model);
    static engine::SceneObject& Bus(engine::Scene& scene, engine::SceneObject* parent, const std::string& name,
                                    int model);
    static engine::SceneObject& Trailer(engine::Scene& scene, engine::SceneObject* parent, const std::string& name,
                                        int model);
    // A log `length` long along z, lying with its underside on the origin: bark and cut ends.
    static engine::SceneObject& Log(engine::Scene& scene, engine::SceneObject* parent, const std::string& name,
                                    float length);
};

}  // namespace scenes
