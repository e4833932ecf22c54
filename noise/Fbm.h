#pragma once
// Fbm: seeded fractal sum of gradient noise, optionally ridged or billowed. Single
// precision except the noise call itself (double).

#include <cstdint>

#include "noise/ModuleBase.h"

namespace noise {

class Fbm : public ModuleBase {
public:
    // The defaults of a new generator node.
    static constexpr float kDefaultFrequency = 1.0f;
    static constexpr float kDefaultLacunarity = 2.0f;
    static constexpr float kDefaultGain = 0.5f;
    static constexpr std::int32_t kDefaultOctaves = 4;

    // Fields, in declaration order (the constructor's order).
    const float frequency;
    const float lacunarity;
    const float gain;
    const std::int32_t octaves;
    const float seed;
    const bool ridged;
    const bool billow;

    Fbm(float frequency_ = kDefaultFrequency, float lacunarity_ = kDefaultLacunarity, float gain_ = kDefaultGain,
        std::int32_t octaves_ = kDefaultOctaves, float seed_ = 0.0f, bool ridged_ = false, bool billow_ = false);

    float GetValue(float x, float y, float z) const override;
    void GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const override;
};

}  // namespace noise
