#pragma once
// MissionWorld: puts a mission scene's world into the scene the mission builder made: the town,
// then by the mission's parameters the player (the guide with its bones and hips collider, or
// the bus with its trailer and timber load), the tourists, the on-screen controls of the kind
// of level, the destination (volume, parking bay or ring), hazards, water, props, AI traffic on
// the ring road, traffic lights, the hotel room's doors, the zoo's checkpoint chain and the
// landing airliner. Main thread only, while a scene is being built.
//
// Objects it names for the rest of the game: "Guide" (tag "Player") with "mixamorig:Hips";
// "Girl" and "Boy"; "Bus" (from the vehicle factory) and "Van"; "Destination" (tag
// "Destination"); "Joystick Canvas" (walking controls, under "GamePlayUI"); "Driving Controls";
// "Main Camera".

#include "scenes/MissionTable.h"

namespace engine {
class Scene;
}

namespace scenes {

class MissionWorld {
public:
    // Builds the world of `mission` into `scene`.
    static void Build(engine::Scene& scene, const MissionParams& mission);
    // Reads the mission table from the engine's resources and builds the world of the scene's
    // build index; a table without that scene builds nothing and says so in the log.
    static void Build(engine::Scene& scene);
};

}  // namespace scenes
