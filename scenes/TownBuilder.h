#pragma once
// TownBuilder: the one town every mission scene stands in, laid out as a table of parts: the
// ground (a triangle mesh the wheels roll on), the roads, the airport with its runway and
// terminal, the bus parking lounge, the hotel with its room, the offroad track to the
// waterfall, the zoo with its animals, the tuck shop, the sea side. Buildings are solid boxes
// with colliders; everything is drawn with plain colours. Main thread only, while a scene is
// being built.
//
// Coordinates: metres, +x east, +z north, ground at y = 0. The places missions refer to are
// the constants below.

#include <string>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace scenes {

class TownBuilder {
public:
    static constexpr float kHalfSize = 300.0f;  // the ground spans -300..300 on x and z

    // Where the airliner stops on the runway and where its stair stands.
    static constexpr engine::Vec2 kPlaneStop{0.0f, -240.0f};
    static constexpr engine::Vec2 kStair{0.0f, -226.0f};
    // The hotel room's doorway (the door swings on its west post) and the room's centre.
    static constexpr engine::Vec2 kHotelDoor{-30.0f, 110.0f};
    static constexpr engine::Vec2 kHotelRoom{-30.0f, 118.0f};
    // The zoo's checkpoints in the order the chain visits them.
    static constexpr engine::Vec2 kZooPoints[3] = {{165.0f, 218.0f}, {185.0f, 238.0f}, {205.0f, 220.0f}};
    // The corners of the AI traffic loop (the ring road's right-hand lane), in driving order.
    static constexpr engine::Vec2 kTrafficLoop[4] = {
        {-117.0f, -3.0f}, {117.0f, -3.0f}, {117.0f, 203.0f}, {-117.0f, 203.0f}};
    // The traffic lights: where the ring road meets the avenue, for cars going east on z = -3
    // and west on z = 203.
    static constexpr engine::Vec2 kLights[2] = {{-10.0f, -3.0f}, {10.0f, 203.0f}};

    // Builds the whole town into `scene` under one object "Town".
    static engine::SceneObject& Build(engine::Scene& scene);

    // A solid box of `size` standing on the ground at (x, z) (its lowest face at y = base),
    // with a collider and a plain model.
    static engine::SceneObject& SolidBox(engine::Scene& scene, engine::SceneObject* parent, const std::string& name,
                                         engine::Vec3 at, engine::Vec3 size, engine::Color color);
    // A trigger volume of `size` centred at `centre` (no model).
    static engine::SceneObject& Volume(engine::Scene& scene, engine::SceneObject* parent, const std::string& name,
                                       engine::Vec3 centre, engine::Vec3 size);
};

}  // namespace scenes
