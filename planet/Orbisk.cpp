/*
 * Creates a planet object or one of its shells in the current engine's scene, and returns null
 * when there is no engine. The two shell functions share CreateShell, which finds a template by
 * path, loading it from a text file if needed, and scales the instance by the radius. CreatePlanet
 * only adds components and sets the shader; configuring the planet and starting generation are
 * left to the caller.
 */
#include "planet/Orbisk.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Shader.h"
#include "planet/Planet.h"
#include "planet/ShellTemplate.h"
#include "planet/SurfaceColor.h"

namespace planet {
namespace {

engine::SceneObject* CreateShell(const char* path, float radius) {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) {
        engine::Log::Error(std::string("Orbisk: no engine to create ") + path + " in");
        return nullptr;
    }
    engine::Resources& res = e->resources();
    // Shells are content: a template not registered by code is read from "<path>.txt" under the
    // resources root on first use and registered.
    if (!res.HasTemplate(path) && !res.root().empty()) {
        // An absent file or a failed load registers nothing, so the next call looks again;
        // LoadTemplate below still runs and decides the outcome.
        const std::string file = std::string(path) + ".txt";
        if (res.Exists(file))
            if (auto fromFile = ShellTemplate::Load(res, file)) res.RegisterTemplate(path, std::move(*fromFile));
    }
    const engine::Template t = res.LoadTemplate(path);
    engine::SceneObject* shell = t.Instantiate(e->scene());
    if (!shell) return nullptr;
    // The radius is used as the scale itself, so the shell has that radius only if its template is
    // modelled with radius 1.
    shell->transform().SetLocalScale(engine::Vec3(radius, radius, radius));
    return shell;
}

}  // namespace

Planet* Orbisk::CreatePlanet(const std::string& name) {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) {
        engine::Log::Error("Orbisk: no engine to create a planet in");
        return nullptr;
    }
    engine::SceneObject& obj = e->scene().CreateObject(name);
    Planet& planet = obj.AddComponent<Planet>();
    SurfaceColor& color = obj.AddComponent<SurfaceColor>();
    color.shader = engine::Shader::Find("TexturedPlanet");
    return &planet;
}

engine::SceneObject* Orbisk::CreateAtmosphere(float radius) { return CreateShell("Prefabs/Atmosphere", radius); }

engine::SceneObject* Orbisk::CreateHydrosphere(float radius) { return CreateShell("Prefabs/Hydrosphere", radius); }

}  // namespace planet
