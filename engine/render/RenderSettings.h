#pragma once
// RenderSettings: the scene-wide render state the game sets: fog (on/off, mode, colour,
// density, linear start and end distances). Process-wide, main thread only.

#include "engine/math/Color.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
};

}  // namespace engine
