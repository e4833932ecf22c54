#pragma once
// RenderSettings: the scene-wide render state the game sets: fog (on/off, mode, colour,
// density, linear start and end distances), the ambient light, the skybox material and how far
// from the camera shadows reach. Process-wide, main thread only.
//
// Fog factor f (1: no fog) at view distance d: Linear (end - d) / (end - start); Exponential
// exp(-density d); ExponentialSquared exp(-(density d)^2); colour = mix(fogColor, colour, f).

#include <memory>

#include "engine/math/Color.h"

namespace engine {

class Material;

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;

    static inline Color ambientLight = Color(0.2f, 0.2f, 0.22f, 1.0f);
    // Drawn behind everything by cameras that clear to the skybox (nullptr: their colour).
    static inline std::shared_ptr<Material> skybox;
    static inline float shadowDistance = 60.0f;
};

}  // namespace engine
