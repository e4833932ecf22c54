#include "noise/PerlinNoise.h"

#include <bit>
#include <cstdint>

#include "noise/NoiseSimd.h"
#include "noise/PerlinTable.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace noise {

namespace {
constexpr const auto& kPermutation = detail::kPerlinPermutation;
}  // namespace

#define TG_P8(i)                                                                                                   \
    kPermutation.v[i], kPermutation.v[i + 1], kPermutation.v[i + 2], kPermutation.v[i + 3], kPermutation.v[i + 4], \
        kPermutation.v[i + 5], kPermutation.v[i + 6], kPermutation.v[i + 7]
#define TG_P64(i) \
    TG_P8(i), TG_P8(i + 8), TG_P8(i + 16), TG_P8(i + 24), TG_P8(i + 32), TG_P8(i + 40), TG_P8(i + 48), TG_P8(i + 56)
const std::int32_t PerlinNoise::table[256] = {
    TG_P64(0),
    TG_P64(64),
    TG_P64(128),
    TG_P64(192),
};
alignas(64) const std::int32_t PerlinNoise::permutation[512] = {
    TG_P64(0), TG_P64(64), TG_P64(128), TG_P64(192), TG_P64(256), TG_P64(320), TG_P64(384), TG_P64(448),
};
#undef TG_P64
#undef TG_P8

namespace {
// Which coordinate each gradient hash (0..15) selects: 0 = x, 1 = y, 2 = z.
constexpr unsigned char kFirst[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr unsigned char kSecond[16] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2, 0, 2};
}  // namespace

// The kernel, with internal linkage so that it is inlined into Noise (the public functions are
// interposable in position-independent code and would stay calls).
namespace {

inline int FloorImpl(double v) {
    std::int32_t t;
#if defined(__SSE2__)
    t = _mm_cvttsd_si32(_mm_set_sd(v));  // truncation; INT32_MIN when out of range or NaN
#else
    t = (v > -2147483649.0 && v < 2147483648.0) ? static_cast<std::int32_t>(v) : INT32_MIN;
#endif
    const std::uint32_t minusOne = (v > 0.0) ? 0u : 1u;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(t) - minusOne);
}

inline double FadeImpl(double t) { return t * t * t * ((t * 6.0 - 15.0) * t + 10.0); }

inline double LerpImpl(double t, double a, double b) { return (b - a) * t + a; }

inline double GradientImpl(int hash, double x, double y, double z) {
    const unsigned h = static_cast<unsigned>(hash) & 15u;
    const double v[3] = {x, y, z};
    // g1 = x if h < 8 else y; g2 = y if h < 4, x if h is 12 or 14, else z; negation by the sign
    // bit (bit 0 negates g1, bit 1 negates g2). No branches: the hashes are random.
    const std::uint64_t b1 = std::bit_cast<std::uint64_t>(v[kFirst[h]]) ^ (std::uint64_t{h & 1u} << 63);
    const std::uint64_t b2 = std::bit_cast<std::uint64_t>(v[kSecond[h]]) ^ (std::uint64_t{h & 2u} << 62);
    return std::bit_cast<double>(b1) + std::bit_cast<double>(b2);
}

}  // namespace

int PerlinNoise::FastFloor(double v) { return FloorImpl(v); }
double PerlinNoise::Fade(double t) { return FadeImpl(t); }
double PerlinNoise::Lerp(double t, double a, double b) { return LerpImpl(t, a, b); }
double PerlinNoise::Gradient(int hash, double x, double y, double z) { return GradientImpl(hash, x, y, z); }

namespace {

double NoiseScalar(double x, double y, double z) {
    const std::int32_t X0 = FloorImpl(x);
    const std::int32_t Y0 = FloorImpl(y);
    const std::int32_t Z0 = FloorImpl(z);
    const std::int32_t Xi = X0 & 255;
    const std::int32_t Yi = Y0 & 255;
    const std::int32_t Zi = Z0 & 255;
    const double fx = x - static_cast<double>(X0);
    const double fy = y - static_cast<double>(Y0);
    const double fz = z - static_cast<double>(Z0);
    const double u = FadeImpl(fx);
    const double v = FadeImpl(fy);
    const double w = FadeImpl(fz);
    const std::int32_t* p = kPermutation.v;
    const std::int32_t A = p[Xi] + Yi;
    const std::int32_t AA = p[A] + Zi;
    const std::int32_t AB = p[A + 1] + Zi;
    const std::int32_t B = p[Xi + 1] + Yi;
    const std::int32_t BA = p[B] + Zi;
    const std::int32_t BB = p[B + 1] + Zi;
    const double fx1 = fx - 1.0;
    const double fy1 = fy - 1.0;
    const double fz1 = fz - 1.0;
    return LerpImpl(
        w,
        LerpImpl(v, LerpImpl(u, GradientImpl(p[AA], fx, fy, fz), GradientImpl(p[BA], fx1, fy, fz)),
                 LerpImpl(u, GradientImpl(p[AB], fx, fy1, fz), GradientImpl(p[BB], fx1, fy1, fz))),
        LerpImpl(v, LerpImpl(u, GradientImpl(p[AA + 1], fx, fy, fz1), GradientImpl(p[BA + 1], fx1, fy, fz1)),
                 LerpImpl(u, GradientImpl(p[AB + 1], fx, fy1, fz1), GradientImpl(p[BB + 1], fx1, fy1, fz1))));
}

}  // namespace

double PerlinNoise::Noise(double x, double y, double z) {
    // The SIMD kernel on the fall-through path: one taken branch (the tail jump) to reach it.
    if (simd::ActiveLevel() == simd::Level::AVX2) [[likely]]
        return simd::NoiseOneAvx2(x, y, z);
    return NoiseScalar(x, y, z);
}

void PerlinNoise::Noise(const double* x, const double* y, const double* z, double* out, std::size_t n) {
    const std::size_t done = simd::NoiseBatch(x, y, z, out, n);
    for (std::size_t i = done; i < n; ++i) out[i] = Noise(x[i], y[i], z[i]);
}

}  // namespace noise
