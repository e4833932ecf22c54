#pragma once
// Orbisk: static helpers that create a planet ready for configuration and its shells, in the
// current engine's scene. Main thread only.
//
//   CreatePlanet(name = "Planet")   a new object with a Planet and a SurfaceColor on the
//                                   "TexturedPlanet" shader; nothing generated
//   CreateAtmosphere(radius)        the template "Prefabs/Atmosphere", local scale radius
//   CreateHydrosphere(radius)       the template "Prefabs/Hydrosphere", local scale radius
// A shell template not registered by code is read from "<path>.txt" under the resources root
// (ShellTemplate) on first use. Each returns nullptr (logged) without a current engine or, for
// the shells, without the template.

#include <string>

namespace engine {
class SceneObject;
}

namespace planet {

class Planet;

class Orbisk {
public:
    Orbisk() = delete;

    static Planet* CreatePlanet() { return CreatePlanet("Planet"); }
    static Planet* CreatePlanet(const std::string& name);
    static engine::SceneObject* CreateAtmosphere(float radius);
    static engine::SceneObject* CreateHydrosphere(float radius);
};

}  // namespace planet
