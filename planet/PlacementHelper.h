#pragma once
// PlacementHelper: scatters copies of a template over a planet's patches of one level of
// detail (a SurfaceObjects component per generated patch), and places single copies on request.
// Main thread only.
//
//   OnEnabled               planet (default: the Planet on this object); subscribes
//                           OnSurfaceGenerated to its SurfaceGenerated (each enabling adds one;
//                           none is removed; the handler does nothing once this component is gone)
//   OnSurfaceGenerated(s)   decorates s when automatic placement is on and s is of lodLevel
//   GenerateObjects         OnSurfaceGenerated for each root patch
//   ClearObjects            destroys the copies of PlaceObject(parent, position, up)
//   ClearGeneratedObjects   destroys the SurfaceObjects components (and so their copies)
//   PlaceObject             one copy: scale + scaleVariation * s, look along `up`, then the
//                           extra Euler rotation; draws s, r1, r2, r3 in [-1, 1] in that order
//                           from engine::Random
//
// An empty objectToPlace is logged and places nothing (no component, no random draws).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/math/Math.h"

namespace planet {

class Planet;
class Surface;
class SurfaceObjects;

class PlacementHelper : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Handle<Planet> planet;
    engine::Template objectToPlace;
    engine::Vec3 scale{1, 1, 1};
    engine::Vec3 rotation{0, 0, 0};
    engine::Vec3 scaleVariation{0, 0, 0};
    engine::Vec3 rotationVariation{0, 0, 0};
    bool automaticPerVertexPlacement = true;
    std::int32_t lodLevel = 0;
    float objectChance = 0.2f;
    float minHeight = 0.2f, maxHeight = 0.25f;
    float minPolarity = 0.0f, maxPolarity = 0.7f;
    std::vector<engine::Handle<engine::SceneObject>> objects;
    std::vector<engine::Handle<SurfaceObjects>> surfaceObjects;

    // --- hooks ---
    void OnEnabled() override;

    // --- operations ---
    void OnSurfaceGenerated(Surface* s);
    void GenerateObjects();
    void ClearObjects();
    void ClearGeneratedObjects();
    // A copy with this component's settings under `parent` (may be null), recorded in objects.
    void PlaceObject(engine::SceneObject* parent, const engine::Vec3& position, const engine::Vec3& up);
    // The placement step shared by both paths; nullptr (logged) for an empty template.
    static engine::SceneObject* PlaceObject(const engine::Template& objectToPlace, engine::SceneObject* parent,
                                            const engine::Vec3& position, const engine::Vec3& up,
                                            const engine::Vec3& scale, const engine::Vec3& rotation,
                                            const engine::Vec3& scaleVariation, const engine::Vec3& rotationVariation);
};

}  // namespace planet
