#include "noise/PerlinNoise.h"

#include <bit>
#include <cstdint>

#include "noise/NoiseSimd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace noise {

namespace {
// permutation[i] = table[i mod 256], built at compile time: constant data, complete before any
// call and never written.
struct Doubled {
    std::int32_t v[512];
};
constexpr Doubled MakeDoubled(const std::int32_t (&t)[256]) {
    Doubled d{};
    for (int i = 0; i < 512; ++i) d.v[i] = t[i & 255];
    return d;
}

// The permutation of 0..255 that terrain files depend on.
constexpr std::int32_t kTable[256] = {
    15,  131, 91,  90,  13,  95,  201, 194, 96,  7,   53,  233, 140, 30,  225, 69,
    36,  103, 142, 6,   8,   99,  21,  37,  240, 10,  23,  120, 190, 148, 0,   247,
    94,  234, 75,  197, 26,  62,  203, 32,  252, 219, 57,  117, 35,  11,  87,  33,
    177, 149, 88,  237, 56,  20,  174, 136, 175, 125, 171, 168, 74,  68,  134, 48,
    165, 71,  139, 27,  77,  166, 231, 111, 146, 158, 83,  133, 229, 60,  122, 230,
    211, 220, 41,  105, 55,  92,  102, 46,  245, 244, 40,  143, 63,  54,  65,  25,
    216, 161, 1,   73,  80,  169, 187, 209, 76,  132, 208, 89,  18,  188, 130, 200,
    196, 135, 116, 159, 86,  198, 100, 164, 3,   109, 173, 64,  186, 52,  226, 5,
    217, 250, 124, 202, 123, 38,  255, 147, 126, 118, 59,  85,  82,  212, 207, 206,
    227, 16,  47,  58,  189, 28,  17,  182, 183, 42,  170, 223, 213, 248, 152, 119,
    44,  221, 2,   155, 154, 163, 70,  101, 153, 167, 43,  9,   172, 129, 39,  22,
    110, 253, 108, 19,  98,  113, 79,  232, 224, 185, 178, 112, 246, 218, 104, 251,
    97,  228, 34,  242, 193, 238, 241, 210, 12,  144, 179, 191, 162, 81,  107, 51,
    145, 235, 249, 239, 14,  106, 49,  199, 192, 214, 31,  181, 84,  204, 157, 184,
    127, 115, 176, 121, 50,  4,   45,  150, 254, 138, 236, 222, 93,  205, 29,  114,
    67,  141, 24,  72,  128, 243, 215, 195, 66,  78,  137, 156, 61,  160, 180, 151,
};
constexpr Doubled kPermutation = MakeDoubled(kTable);
}  // namespace

#define TG_P8(i) kPermutation.v[i], kPermutation.v[i + 1], kPermutation.v[i + 2], kPermutation.v[i + 3], \
                 kPermutation.v[i + 4], kPermutation.v[i + 5], kPermutation.v[i + 6], kPermutation.v[i + 7]
#define TG_P64(i) TG_P8(i), TG_P8(i + 8), TG_P8(i + 16), TG_P8(i + 24), TG_P8(i + 32), TG_P8(i + 40), \
                  TG_P8(i + 48), TG_P8(i + 56)
const std::int32_t PerlinNoise::table[256] = {
    TG_P64(0), TG_P64(64), TG_P64(128), TG_P64(192),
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
    if (simd::ActiveLevel() == simd::Level::AVX2) return simd::NoiseOneAvx2(x, y, z);
    return NoiseScalar(x, y, z);
}

void PerlinNoise::Noise(const double* x, const double* y, const double* z, double* out, std::size_t n) {
    const std::size_t done = simd::NoiseBatch(x, y, z, out, n);
    for (std::size_t i = done; i < n; ++i) out[i] = Noise(x[i], y[i], z[i]);
}

}  // namespace noise
