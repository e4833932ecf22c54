/*
 * Sums octaves of PerlinNoise under a running frequency and amplitude, then optionally folds the
 * sum. GetValue handles one point, through AVX2 when that level is active. GetValues lets
 * simd::FbmBatch take a leading run of points and finishes the rest through GetValue.
 */
#include "noise/Fbm.h"

#include <cmath>

#include "noise/NoiseSimd.h"
#include "noise/PerlinNoise.h"

namespace noise {

Fbm::Fbm(float frequency_, float lacunarity_, float gain_, std::int32_t octaves_, float seed_, bool ridged_,
         bool billow_)
    : frequency(frequency_),
      lacunarity(lacunarity_),
      gain(gain_),
      octaves(octaves_),
      seed(seed_),
      ridged(ridged_),
      billow(billow_) {}

float Fbm::GetValue(float x, float y, float z) const {
    if (simd::ActiveLevel() == simd::Level::AVX2) return simd::FbmOneAvx2(*this, x, y, z);
    float sum = 0.0f;
    float f = frequency;
    float amplitude = 1.0f;
    for (std::int32_t i = 0; i < octaves; ++i) {
        // seed shifts the point before scaling, so the shift in noise space is multiplied by f as
        // well.
        const float sx = f * (x + seed);
        const float sy = f * (y + seed);
        const float sz = f * (z + seed);
        const float value = static_cast<float>(PerlinNoise::Noise(sx, sy, sz));
        sum += amplitude * value;
        f = f * lacunarity;
        amplitude = amplitude * gain;
    }
    // A sum of 0.1 becomes 0.8 when ridged and 0.2 when billow; with both flags, billow doubles
    // the ridged result.
    if (ridged) sum = std::fabs(sum) * -2.0f + 1.0f;
    if (billow) sum = std::fabs(sum) + std::fabs(sum);
    return sum;
}

void Fbm::GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const {
    const std::size_t done = simd::FbmBatch(*this, x, y, z, out, n);
    for (std::size_t i = done; i < n; ++i) out[i] = GetValue(x[i], y[i], z[i]);
}

}  // namespace noise
