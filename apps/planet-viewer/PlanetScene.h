#pragma once
// PlanetScene: the scene planet-viewer flies around: a planet made by Orbisk on a terrain
// module file, its atmosphere and sea, a camera with FlyCamera, FogController on the
// atmosphere, a sun, and the viewer's own components. Main thread only.
//
//   kPlanetRadius               world units; the atmosphere and the sea are scaled to it
//   BuildPlanetScene            everything above in the current engine's scene; nothing (with
//                               the reason) when the terrain file cannot be read
//   LandingDirection            a spot on land with several height bands around it, for the
//                               scripted descent
//   FaceCoordinates             the face and face fractions (0 to 1) under a direction, as
//                               Planet::Paint takes them

#include <optional>
#include <string>

#include "engine/math/Math.h"
#include "planet/SurfacePosition.h"

namespace engine {
class Camera;
class Engine;
class SceneObject;
}  // namespace engine

namespace planet {
class Planet;
class FlyCamera;
class FogController;
class SurfaceColor;
}  // namespace planet

namespace planet_viewer {

inline constexpr float kPlanetRadius = 100.0f;
// Distance of the camera from the planet centre at the start: orbit.
inline constexpr float kOrbitDistance = 3.2f * kPlanetRadius;

struct PlanetScene {
    planet::Planet* planet = nullptr;
    planet::SurfaceColor* colour = nullptr;
    engine::SceneObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    planet::FlyCamera* fly = nullptr;
    planet::FogController* fog = nullptr;
    engine::SceneObject* atmosphere = nullptr;
    engine::SceneObject* hydrosphere = nullptr;
    engine::SceneObject* sun = nullptr;
};

struct SceneSettings {
    std::string terrainFile;  // a file path, read through the noise library's resources root
    int width = 1280;
    int height = 720;
};

// The scene, or nothing with `why` set.
std::optional<PlanetScene> BuildPlanetScene(engine::Engine& engine, const SceneSettings& settings, std::string& why);

// Unit direction of a land spot whose neighbourhood shows at least three height bands (the
// best found among a fixed set of candidates on the hemisphere facing `toward`).
engine::Vec3 LandingDirection(planet::Planet& planet, const engine::Vec3& toward);

struct FaceCoordinates {
    planet::SurfacePosition face = planet::SurfacePosition::TOP;
    engine::Vec2 position{0.0f};  // face fractions, 0 to 1
};
// Inverse of the patches' cube-to-sphere mapping for a (not necessarily unit) direction.
FaceCoordinates FaceCoordinatesOf(const engine::Vec3& direction);

}  // namespace planet_viewer
