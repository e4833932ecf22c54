#pragma once
// The SIMD batch kernels behind PerlinNoise::Noise (arrays) and Fbm::GetValues, with runtime
// selection of the instruction set. Every kernel does per lane exactly the double (noise) and
// single (Fbm) operations of the one-point path, in the same order (no FMA, truncating FastFloor,
// table lookups per lane; only the two terms of a gradient may be added the other way round, which
// is exact), so results are bit-identical to it.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace noise {
class Fbm;
}

namespace noise::simd {

enum class Level : std::int32_t {
    Portable = 0,  // scalar loop over the one-point path
    Vector = 1,    // compiler vector types, 2 doubles per vector (NEON on ARM64, SSE2 on x86-64);
                   // only when forced: slower than the portable level on x86, unmeasured elsewhere
    AVX2 = 2,      // x86-64 AVX2: 4 points per 4-lane double vector, two groups per step; the
                   // one-point paths too (8 cell corners, or 4 Fbm octaves, as vector lanes)
};

namespace detail {
// The active level; zero (portable) until the library's static initialisation has run.
extern std::atomic<std::int32_t> activeLevel;
}  // namespace detail

// The level the SIMD paths use: the best the CPU supports, unless forced.
inline Level ActiveLevel() { return static_cast<Level>(detail::activeLevel.load(std::memory_order_relaxed)); }
// The level chosen for this CPU: AVX2 when the CPU has it, else the portable level.
Level DetectedLevel();
// Forces a level (clamped to what the CPU and the build support), for tests and benchmarks.
// Every level gives the same values, so switching while other threads evaluate changes only
// their speed.
void ForceLevel(Level level);
// Back to the detected level.
void ResetLevel();
const char* LevelName(Level level);

// PerlinNoise::Noise for one point with the 8 cell corners in two 4-lane vectors. Only when
// ActiveLevel() is AVX2.
double NoiseOneAvx2(double x, double y, double z);
// Fbm::GetValue with 4 octaves at a time as the lanes of the batch kernel. Only when
// ActiveLevel() is AVX2.
float FbmOneAvx2(const Fbm& fbm, float x, float y, float z);

// Evaluate a prefix of the n points and return its length (a multiple of the SIMD width; 0 for
// the portable level). The caller finishes the rest with the one-point path.
std::size_t NoiseBatch(const double* x, const double* y, const double* z, double* out, std::size_t n);
std::size_t FbmBatch(const Fbm& fbm, const float* x, const float* y, const float* z, float* out, std::size_t n);

}  // namespace noise::simd
