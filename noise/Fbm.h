#pragma once
// Fbm: seeded fractal sum of gradient noise, optionally ridged or billowed. Single
// precision except the noise call itself (double).

#include <cstdint>

#include "noise/ModuleBase.h"

namespace noise {

class Fbm : public ModuleBase {
public:
    // Fields, in declaration order.
    const std::int32_t octaves;
    const float frequency;
    const float lacunarity;
    const float gain;
    const float seed;
    const bool ridged;
    const bool billow;

    Fbm(float frequency_, float lacunarity_, float gain_, std::int32_t octaves_, float seed_,
        bool ridged_, bool billow_);

    float GetValue(float x, float y, float z) const override;
    void GetValues(const float* x, const float* y, const float* z, float* out,
                   std::size_t n) const override;
};

}  // namespace noise
