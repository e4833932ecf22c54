/*
 * Decorates patches of a planet with copies of a template, either as each patch is generated or on
 * demand. The generation event and GenerateObjects both lead to OnSurfaceGenerated, which adds a
 * SurfaceObjects component and lets it do the placing; PlaceObject makes single copies instead.
 * Handles to the results go into two lists, which the two clear methods work through.
 */
#include "planet/PlacementHelper.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "planet/Planet.h"
#include "planet/Surface.h"
#include "planet/SurfaceObjects.h"

namespace planet {

void PlacementHelper::OnEnabled() {
    if (!planet) planet = engine::Handle<Planet>(object().GetComponent<Planet>());
    Planet* p = planet.get();
    if (!p) return;
    // The callback holds a handle instead of this, because the subscription can outlive the
    // component: nothing here unsubscribes it.
    engine::Handle<PlacementHelper> self(this);
    p->SurfaceGenerated.Subscribe([self](Surface& s) {
        if (PlacementHelper* h = self.get()) h->OnSurfaceGenerated(&s);
    });
}

void PlacementHelper::OnSurfaceGenerated(Surface* s) {
    if (!s) return;
    if (!automaticPerVertexPlacement || s->lodLevel != lodLevel) return;
    if (objectToPlace.empty()) {
        engine::Log::Error("PlacementHelper: objectToPlace is empty, nothing placed on " + s->name());
        return;
    }
    SurfaceObjects& so = s->object().AddComponent<SurfaceObjects>();
    so.minHeight = minHeight;
    so.maxHeight = maxHeight;
    so.minPolarity = minPolarity;
    so.maxPolarity = maxPolarity;
    so.objectChance = objectChance;
    so.scale = scale;
    so.rotation = rotation;
    so.scaleVariation = scaleVariation;
    so.rotationVariation = rotationVariation;
    // Populate may end with the component destroyed, so it is recorded only if the handle is still
    // live afterwards.
    engine::Handle<SurfaceObjects> added(&so);
    so.Populate(*s, objectToPlace);
    if (added) surfaceObjects.push_back(added);
}

void PlacementHelper::GenerateObjects() {
    Planet* p = planet.get();
    if (!p) {
        engine::Log::Error("PlacementHelper: GenerateObjects without a planet");
        return;
    }
    // Works on a copy, since placing objects could change the planet's own list during the loop.
    const std::vector<engine::Handle<Surface>> roots = p->surfaces;
    for (const auto& s : roots) OnSurfaceGenerated(s.get());
}

void PlacementHelper::ClearObjects() {
    for (const auto& h : objects)
        if (engine::SceneObject* o = h.get()) scene().DestroyImmediate(*o);
    objects.clear();
}

void PlacementHelper::ClearGeneratedObjects() {
    for (const auto& h : surfaceObjects)
        if (SurfaceObjects* so = h.get()) scene().DestroyImmediate(*so);
    surfaceObjects.clear();
}

void PlacementHelper::PlaceObject(engine::SceneObject* parent, const engine::Vec3& position, const engine::Vec3& up) {
    engine::SceneObject* copy =
        PlaceObject(objectToPlace, parent, position, up, scale, rotation, scaleVariation, rotationVariation);
    if (copy) objects.emplace_back(copy);
}

// Copies made by calling this overload directly are not recorded, so ClearObjects will not remove
// them unless the caller adds them to objects.
engine::SceneObject* PlacementHelper::PlaceObject(const engine::Template& objectToPlace, engine::SceneObject* parent,
                                                  const engine::Vec3& position, const engine::Vec3& up,
                                                  const engine::Vec3& scale, const engine::Vec3& rotation,
                                                  const engine::Vec3& scaleVariation,
                                                  const engine::Vec3& rotationVariation) {
    if (objectToPlace.empty()) {
        engine::Log::Error("PlacementHelper: objectToPlace is empty, nothing placed");
        return nullptr;
    }
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!parent && !e) {
        engine::Log::Error("PlacementHelper: no scene to place into");
        return nullptr;
    }
    // One draw serves all three axes: scale 1 with variation 0.2 and s = -0.5 gives 0.9. Drawing
    // before Instantiate uses four numbers even when that fails, which keeps later draws in step.
    const float s = engine::Random::Range(-1.0f, 1.0f);
    const engine::Vec3 copyScale = scale + scaleVariation * s;
    const float r1 = engine::Random::Range(-1.0f, 1.0f);
    const float r2 = engine::Random::Range(-1.0f, 1.0f);
    const float r3 = engine::Random::Range(-1.0f, 1.0f);

    engine::Scene& scene = parent ? parent->scene() : e->scene();
    engine::SceneObject* copy = objectToPlace.Instantiate(scene, parent);
    if (!copy) return nullptr;
    engine::Transform& t = copy->transform();
    t.SetLocalScale(copyScale);
    t.SetPosition(position);
    // SetRotation replaces the whole rotation, so it has to come before Rotate adds the extra
    // angles; a y of 90 with variation 10 and r2 = 0.5 turns by 95.
    t.SetRotation(engine::LookAlong(up));
    t.Rotate(engine::Vec3(rotation.x + rotationVariation.x * r1, rotation.y + rotationVariation.y * r2,
                          rotation.z + rotationVariation.z * r3));
    return copy;
}

}  // namespace planet
