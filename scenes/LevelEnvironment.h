#pragma once
// LevelEnvironment: the resource template "env prefab", the level's surroundings that checkenv
// copies into every mission scene: the land beyond the town's ground, a ring of distant hills,
// woods at the town's edge and a few clouds. Drawn only (no colliders, no navigation): nothing
// of it is within the player's reach. Main thread only.

namespace engine {
class Resources;
class Scene;
class SceneObject;
}  // namespace engine

namespace scenes {

class LevelEnvironment {
public:
    static constexpr const char* kTemplate = "env prefab";
    // Registers the template with the resources.
    static void Register(engine::Resources& resources);
    // One copy of the surroundings under `parent`, an object named "Environment".
    static engine::SceneObject& Build(engine::Scene& scene, engine::SceneObject* parent);
};

}  // namespace scenes
