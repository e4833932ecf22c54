#pragma once
// Light: a directional light shining along its object's +z, with optional shadows. The renderer
// uses the first enabled one on an active object. Main thread only.
//
//   color intensity     what it adds to lit surfaces (colour x intensity x max(0, N.L))
//   shadows             casts shadows from renderers with castShadows onto those with
//                       receiveShadows (when the quality preset allows shadows)
//   shadowStrength      0: shadows invisible .. 1: only ambient light in the shadow

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class Light : public Component {
public:
    Color color = Color::White();
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.8f;
};

}  // namespace engine
