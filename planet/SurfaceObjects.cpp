/*
 * Scatters copies of a template over a patch, testing each mesh vertex against a height range, a
 * polarity range and a random chance. Height and polarity are read from the red and green vertex
 * colour channels. Handles to the copies stay in surfaceObjects, which lets a later Populate or
 * the component's destruction remove them.
 */
#include "planet/SurfaceObjects.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/render/Mesh.h"
#include "planet/PlacementHelper.h"
#include "planet/Surface.h"

namespace planet {

void SurfaceObjects::OnDestroyed() { DestroyExistingObjects(); }

void SurfaceObjects::DestroyExistingObjects() {
    if (!surfaceObjects) return;
    // A copy already destroyed elsewhere resolves to null and is skipped.
    for (const auto& h : *surfaceObjects)
        if (engine::SceneObject* o = h.get()) scene().DestroyImmediate(*o);
}

void SurfaceObjects::Populate(Surface& s, const engine::Template& objectTemplate) {
    surface = engine::Handle<Surface>(&s);
    // Returns before the old copies are destroyed, so an empty template leaves the earlier
    // placement standing.
    if (objectTemplate.empty()) {
        engine::Log::Error("SurfaceObjects: no object template, nothing placed on " + s.name());
        return;
    }
    if (surfaceObjects) DestroyExistingObjects();
    surfaceObjects.emplace();

    engine::SceneObject& container = scene().CreateObject("Objects", &object());

    const engine::Mesh* mesh = s.mesh.get();
    if (!mesh) {
        engine::Log::Error("SurfaceObjects: " + s.name() + " has no mesh, nothing placed");
        return;
    }
    const auto& vertices = mesh->vertices;
    const auto& normals = mesh->normals;
    const auto& colors = mesh->colors;
    // The loop indexes all three arrays by vertex, so a shorter one would be read past its end.
    if (normals.size() != vertices.size() || colors.size() != vertices.size()) {
        engine::Log::Error("SurfaceObjects: mesh arrays of " + s.name() + " differ in length, nothing placed");
        return;
    }
    const engine::Handle<engine::SceneObject> containerHandle(&container);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const float height = colors[i].r;
        const float polarity = colors[i].g;
        if (!(minHeight <= height && height <= maxHeight)) continue;  // NaN fails too
        if (!(minPolarity <= polarity && polarity <= maxPolarity)) continue;
        // Drawn only for vertices inside both ranges; with objectChance 0.25, a draw of 0.2 places
        // a copy and 0.25 does not.
        if (!(engine::Random::value() < objectChance)) continue;
        engine::SceneObject* parent = containerHandle.get();
        engine::SceneObject* copy = PlacementHelper::PlaceObject(objectTemplate, parent, vertices[i], normals[i], scale,
                                                                 rotation, scaleVariation, rotationVariation);
        if (copy) surfaceObjects->emplace_back(copy);
    }
}

}  // namespace planet
