#pragma once
// SurfaceObjects: the copies of a template scattered over one surface patch, added to the
// patch's scene object by PlacementHelper. The copies live under an "Objects" child of that
// object and go with the patch; destroying this component destroys them first.
// Main thread only.
//
//   Populate(s, template)   places a copy at each vertex of s's mesh whose height value (red)
//                           and polarity (green) lie in range, with objectChance per vertex;
//                           one chance draw per qualifying vertex, then the four draws of
//                           PlacementHelper::PlaceObject
//
// An empty template, a patch without a mesh, or mesh arrays of different lengths are logged
// and place nothing.

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/math/Math.h"

namespace planet {

class Surface;

class SurfaceObjects : public engine::Component {
public:
    // --- fields, in declaration order ---
    std::optional<std::vector<engine::Handle<engine::SceneObject>>> surfaceObjects;  // none until Populate
    engine::Handle<Surface> surface;
    float objectChance = 0.2f;
    float minHeight = 0.2f, maxHeight = 0.25f;
    float minPolarity = 0.0f, maxPolarity = 0.7f;
    engine::Vec3 scale{1, 1, 1};
    engine::Vec3 rotation{0, 0, 0};
    engine::Vec3 scaleVariation{0, 0, 0};
    engine::Vec3 rotationVariation{0, 0, 0};

    // --- hooks ---
    void OnDestroyed() override;

    // --- operations ---
    void Populate(Surface& s, const engine::Template& objectTemplate);

private:
    // Destroys every still existing copy (the list keeps its entries, the container stays).
    void DestroyExistingObjects();
};

}  // namespace planet
