#include "noise/NoiseSimd.h"

#include <atomic>
#include <cstdint>

#include "noise/Fbm.h"
#include "noise/PerlinNoise.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define TG_NOISE_X86 1
#include <immintrin.h>
#endif

namespace noise::simd {

namespace {
Level Detect() {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return Level::AVX2;
#endif
    return Level::Portable;
}
}  // namespace

Level DetectedLevel() {
    static const Level detected = Detect();
    return detected;
}

namespace detail {
std::atomic<std::int32_t> activeLevel{static_cast<std::int32_t>(DetectedLevel())};
}  // namespace detail

void ForceLevel(Level level) {
    const auto wanted = static_cast<std::int32_t>(level);
    const auto best = static_cast<std::int32_t>(DetectedLevel());
    detail::activeLevel.store(wanted < best ? wanted : best, std::memory_order_relaxed);
}
void ResetLevel() { detail::activeLevel.store(static_cast<std::int32_t>(DetectedLevel()), std::memory_order_relaxed); }

const char* LevelName(Level level) {
    switch (level) {
        case Level::Portable: return "portable";
        case Level::AVX2: return "AVX2";
    }
    return "?";
}

#if TG_NOISE_X86
// AVX2 kernels. Only these functions carry the AVX2 target (no FMA target: products and sums stay
// separately rounded, as in the one-point path); they run only when the CPU reports AVX2.
#define TG_AVX2 __attribute__((target("avx2")))
#define TG_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace {

// FastFloor of 4 doubles: truncation (INT32_MIN when out of range or NaN), minus 1 unless v > 0.
TG_AVX2_INLINE __m128i FastFloor4(__m256d v) {
    const __m128i t = _mm256_cvttpd_epi32(v);
    const __m256d notPositive = _mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_NGT_UQ);
    // The low 32 bits of each 64-bit mask lane: -1 where v <= 0 (or NaN), else 0.
    const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_castpd_si256(notPositive),
                                                       _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    return _mm_add_epi32(t, _mm256_castsi256_si128(packed));  // wraps like the scalar path
}

TG_AVX2_INLINE __m256d Fade4(__m256d t) {
    const __m256d t3 = _mm256_mul_pd(_mm256_mul_pd(t, t), t);
    const __m256d inner = _mm256_add_pd(
        _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(t, _mm256_set1_pd(6.0)), _mm256_set1_pd(15.0)), t),
        _mm256_set1_pd(10.0));
    return _mm256_mul_pd(t3, inner);
}

TG_AVX2_INLINE __m256d Lerp4(__m256d t, __m256d a, __m256d b) {
    return _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(b, a), t), a);
}

// Gradient of 4 hashes: the low 4 bits of each 64-bit lane are h (higher bits are ignored).
TG_AVX2_INLINE __m256d Gradient4(__m256i h, __m256d x, __m256d y, __m256d z) {
    const __m256d sign = _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<long long>(0x8000000000000000ull)));
    // g1 = y when bit 3 is set (h >= 8), else x (blendv reads the sign bit only).
    const __m256d g1 = _mm256_blendv_pd(x, y, _mm256_castsi256_pd(_mm256_slli_epi64(h, 60)));
    // g2 = y when h < 4; x when h is 12 or 14; else z.
    const __m256i lt4 = _mm256_cmpeq_epi64(_mm256_and_si256(h, _mm256_set1_epi64x(12)), _mm256_setzero_si256());
    const __m256i is12or14 = _mm256_cmpeq_epi64(_mm256_and_si256(h, _mm256_set1_epi64x(13)), _mm256_set1_epi64x(12));
    __m256d g2 = _mm256_blendv_pd(z, x, _mm256_castsi256_pd(is12or14));
    g2 = _mm256_blendv_pd(g2, y, _mm256_castsi256_pd(lt4));
    // Bit 0 negates g1, bit 1 negates g2 (sign-bit flips).
    const __m256d s1 = _mm256_castsi256_pd(_mm256_slli_epi64(h, 63));
    const __m256d s2 = _mm256_and_pd(_mm256_castsi256_pd(_mm256_slli_epi64(h, 62)), sign);
    return _mm256_add_pd(_mm256_xor_pd(g1, s1), _mm256_xor_pd(g2, s2));
}

// For 4 indices i: the 64-bit lanes (permutation[i], permutation[i + 1]) (low, high dword). Four
// scalar 64-bit loads: faster here than the AVX2 gather instruction.
TG_AVX2_INLINE __m256i GatherPair(__m128i index) {
    const std::int32_t* p = PerlinNoise::permutation;
    long long a, b, c, d;
    const std::uint64_t i01 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(index));
    const std::uint64_t i23 = static_cast<std::uint64_t>(_mm_extract_epi64(index, 1));
    __builtin_memcpy(&a, p + static_cast<std::uint32_t>(i01), 8);
    __builtin_memcpy(&b, p + (i01 >> 32), 8);
    __builtin_memcpy(&c, p + static_cast<std::uint32_t>(i23), 8);
    __builtin_memcpy(&d, p + (i23 >> 32), 8);
    return _mm256_setr_epi64x(a, b, c, d);
}

// The low dwords of the 4 lanes of a pair gather in the low half, the high dwords in the high half.
TG_AVX2_INLINE __m256i SplitPairs(__m256i pairs) {
    return _mm256_permutevar8x32_epi32(pairs, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
}

// Gradient noise of 4 points in two phases, so that the dependent table lookups of many points
// overlap: Hashes4 finds the 8 corner hashes (as 4 pair lanes), Finish4 computes the value. Per
// lane the same double operations in the same order as PerlinNoise::Noise.
struct Cell4 {
    __m256i hA0, hB0, hA1, hB1;  // low dword: corners 000, 100, 010, 110; high dword: 001, 101, 011, 111
};

TG_AVX2_INLINE Cell4 Hashes4(__m256d x, __m256d y, __m256d z) {
    const __m128i mask = _mm_set1_epi32(255);
    const __m128i Xi = _mm_and_si128(FastFloor4(x), mask);
    const __m128i Yi = _mm_and_si128(FastFloor4(y), mask);
    const __m128i Zi = _mm_and_si128(FastFloor4(z), mask);
    const __m256i px = SplitPairs(GatherPair(Xi));  // p[Xi] | p[Xi + 1]
    const __m128i A = _mm_add_epi32(_mm256_castsi256_si128(px), Yi);
    const __m128i B = _mm_add_epi32(_mm256_extracti128_si256(px, 1), Yi);
    const __m256i pa = SplitPairs(GatherPair(A));  // p[A] | p[A + 1]
    const __m256i pb = SplitPairs(GatherPair(B));  // p[B] | p[B + 1]
    const __m128i AA = _mm_add_epi32(_mm256_castsi256_si128(pa), Zi);
    const __m128i AB = _mm_add_epi32(_mm256_extracti128_si256(pa, 1), Zi);
    const __m128i BA = _mm_add_epi32(_mm256_castsi256_si128(pb), Zi);
    const __m128i BB = _mm_add_epi32(_mm256_extracti128_si256(pb, 1), Zi);
    return Cell4{GatherPair(AA), GatherPair(BA), GatherPair(AB), GatherPair(BB)};
}

TG_AVX2_INLINE __m256d Finish4(__m256d x, __m256d y, __m256d z, const Cell4& c) {
    const __m256d fx = _mm256_sub_pd(x, _mm256_cvtepi32_pd(FastFloor4(x)));
    const __m256d fy = _mm256_sub_pd(y, _mm256_cvtepi32_pd(FastFloor4(y)));
    const __m256d fz = _mm256_sub_pd(z, _mm256_cvtepi32_pd(FastFloor4(z)));
    const __m256d u = Fade4(fx), v = Fade4(fy), w = Fade4(fz);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d fx1 = _mm256_sub_pd(fx, one), fy1 = _mm256_sub_pd(fy, one), fz1 = _mm256_sub_pd(fz, one);
    const __m256d g000 = Gradient4(c.hA0, fx, fy, fz);
    const __m256d g100 = Gradient4(c.hB0, fx1, fy, fz);
    const __m256d g010 = Gradient4(c.hA1, fx, fy1, fz);
    const __m256d g110 = Gradient4(c.hB1, fx1, fy1, fz);
    const __m256d g001 = Gradient4(_mm256_srli_epi64(c.hA0, 32), fx, fy, fz1);
    const __m256d g101 = Gradient4(_mm256_srli_epi64(c.hB0, 32), fx1, fy, fz1);
    const __m256d g011 = Gradient4(_mm256_srli_epi64(c.hA1, 32), fx, fy1, fz1);
    const __m256d g111 = Gradient4(_mm256_srli_epi64(c.hB1, 32), fx1, fy1, fz1);
    return Lerp4(w, Lerp4(v, Lerp4(u, g000, g100), Lerp4(u, g010, g110)),
                 Lerp4(v, Lerp4(u, g001, g101), Lerp4(u, g011, g111)));
}

// Points per block of the two-phase batch kernels (a multiple of 8).
constexpr std::size_t kBlock = 64;

// n <= kBlock points, n a multiple of 4.
TG_AVX2_INLINE void NoiseBlock(const double* x, const double* y, const double* z, double* out, std::size_t n) {
    Cell4 cells[kBlock / 4];
    for (std::size_t i = 0; i < n; i += 4) {
        cells[i / 4] = Hashes4(_mm256_loadu_pd(x + i), _mm256_loadu_pd(y + i), _mm256_loadu_pd(z + i));
    }
    for (std::size_t i = 0; i < n; i += 4) {
        _mm256_storeu_pd(out + i, Finish4(_mm256_loadu_pd(x + i), _mm256_loadu_pd(y + i), _mm256_loadu_pd(z + i), cells[i / 4]));
    }
}

}  // namespace

// One point, the 8 corners in two 4-lane vectors: P = corners (000, 001, 010, 011) and
// Q = (100, 101, 110, 111). The same double operations per corner and lerp as the scalar path.
TG_AVX2 double NoiseOneAvx2(double x, double y, double z) {
    const __m256d pos = _mm256_setr_pd(x, y, z, 0.0);
    const __m128i cell = FastFloor4(pos);                           // X0, Y0, Z0, -1
    const __m256d f = _mm256_sub_pd(pos, _mm256_cvtepi32_pd(cell));  // fx, fy, fz, 1
    const __m256d fade = Fade4(f);                                   // u, v, w, 1
    const __m128i index = _mm_and_si128(cell, _mm_set1_epi32(255));
    const std::int32_t Xi = _mm_cvtsi128_si32(index);
    const std::int32_t Yi = _mm_extract_epi32(index, 1);
    const std::int32_t Zi = _mm_extract_epi32(index, 2);
    const std::int32_t* p = PerlinNoise::permutation;
    const std::int32_t A = p[Xi] + Yi;
    const std::int32_t AA = p[A] + Zi;
    const std::int32_t AB = p[A + 1] + Zi;
    const std::int32_t B = p[Xi + 1] + Yi;
    const std::int32_t BA = p[B] + Zi;
    const std::int32_t BB = p[B + 1] + Zi;
    // Hash pairs (p[i], p[i + 1]) as one 64-bit load each.
    const __m128i hp = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + AA)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + AB)));
    const __m128i hq = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + BA)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + BB)));
    const __m256d f1 = _mm256_sub_pd(f, _mm256_set1_pd(1.0));  // fx - 1, fy - 1, fz - 1, 0
    const __m256d xp = _mm256_permute4x64_pd(f, 0x00);
    const __m256d xq = _mm256_permute4x64_pd(f1, 0x00);
    const __m256d ys = _mm256_blend_pd(_mm256_permute4x64_pd(f, 0x55), _mm256_permute4x64_pd(f1, 0x55), 0xC);
    const __m256d zs = _mm256_blend_pd(_mm256_permute4x64_pd(f, 0xAA), _mm256_permute4x64_pd(f1, 0xAA), 0xA);
    const __m256d gp = Gradient4(_mm256_cvtepu32_epi64(hp), xp, ys, zs);
    const __m256d gq = Gradient4(_mm256_cvtepu32_epi64(hq), xq, ys, zs);
    // Along x: (x00, x01, x10, x11) indexed by (y, z); then along y, then along z.
    const __m256d lx = Lerp4(_mm256_permute4x64_pd(fade, 0x00), gp, gq);
    const __m128d lo = _mm256_castpd256_pd128(lx);    // x00, x01
    const __m128d hi = _mm256_extractf128_pd(lx, 1);  // x10, x11
    const __m128d v = _mm_permute_pd(_mm256_castpd256_pd128(fade), 0x3);
    const __m128d ly = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(hi, lo), v), lo);  // y0, y1
    const double y0 = _mm_cvtsd_f64(ly);
    const double y1 = _mm_cvtsd_f64(_mm_unpackhi_pd(ly, ly));
    const double w = _mm_cvtsd_f64(_mm256_extractf128_pd(fade, 1));
    return (y1 - y0) * w + y0;
}

namespace {

TG_AVX2 std::size_t NoiseBatchAvx2(const double* x, const double* y, const double* z, double* out, std::size_t n) {
    const std::size_t total = n & ~std::size_t{3};
    for (std::size_t i = 0; i < total; i += kBlock) {
        const std::size_t len = total - i < kBlock ? total - i : kBlock;
        NoiseBlock(x + i, y + i, z + i, out + i, len);
    }
    return total;
}

TG_AVX2 std::size_t FbmBatchAvx2(const Fbm& fbm, const float* x, const float* y, const float* z, float* out,
                                 std::size_t n) {
    const __m256 seed = _mm256_set1_ps(fbm.seed);
    const __m256 signMask = _mm256_set1_ps(-0.0f);
    alignas(32) double dx[kBlock], dy[kBlock], dz[kBlock], value[kBlock];
    alignas(32) float sx[kBlock], sy[kBlock], sz[kBlock], sum[kBlock];
    const std::size_t total = n & ~std::size_t{7};
    for (std::size_t o = 0; o < total; o += kBlock) {
        const std::size_t len = total - o < kBlock ? total - o : kBlock;
        for (std::size_t i = 0; i < len; i += 8) {
            _mm256_store_ps(sx + i, _mm256_add_ps(_mm256_loadu_ps(x + o + i), seed));
            _mm256_store_ps(sy + i, _mm256_add_ps(_mm256_loadu_ps(y + o + i), seed));
            _mm256_store_ps(sz + i, _mm256_add_ps(_mm256_loadu_ps(z + o + i), seed));
            _mm256_store_ps(sum + i, _mm256_setzero_ps());
        }
        float f = fbm.frequency;
        float amplitude = 1.0f;
        for (std::int32_t octave = 0; octave < fbm.octaves; ++octave) {
            const __m256 vf = _mm256_set1_ps(f);
            for (std::size_t i = 0; i < len; i += 8) {
                const __m256 px = _mm256_mul_ps(vf, _mm256_load_ps(sx + i));
                const __m256 py = _mm256_mul_ps(vf, _mm256_load_ps(sy + i));
                const __m256 pz = _mm256_mul_ps(vf, _mm256_load_ps(sz + i));
                _mm256_store_pd(dx + i, _mm256_cvtps_pd(_mm256_castps256_ps128(px)));
                _mm256_store_pd(dx + i + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(px, 1)));
                _mm256_store_pd(dy + i, _mm256_cvtps_pd(_mm256_castps256_ps128(py)));
                _mm256_store_pd(dy + i + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(py, 1)));
                _mm256_store_pd(dz + i, _mm256_cvtps_pd(_mm256_castps256_ps128(pz)));
                _mm256_store_pd(dz + i + 4, _mm256_cvtps_pd(_mm256_extractf128_ps(pz, 1)));
            }
            NoiseBlock(dx, dy, dz, value, len);
            const __m256 amp = _mm256_set1_ps(amplitude);
            for (std::size_t i = 0; i < len; i += 8) {
                const __m256 v = _mm256_set_m128(_mm256_cvtpd_ps(_mm256_load_pd(value + i + 4)),
                                                 _mm256_cvtpd_ps(_mm256_load_pd(value + i)));
                _mm256_store_ps(sum + i, _mm256_add_ps(_mm256_load_ps(sum + i), _mm256_mul_ps(amp, v)));
            }
            f = f * fbm.lacunarity;
            amplitude = amplitude * fbm.gain;
        }
        for (std::size_t i = 0; i < len; i += 8) {
            __m256 s = _mm256_load_ps(sum + i);
            if (fbm.ridged) {
                s = _mm256_add_ps(_mm256_mul_ps(_mm256_andnot_ps(signMask, s), _mm256_set1_ps(-2.0f)), _mm256_set1_ps(1.0f));
            }
            if (fbm.billow) {
                const __m256 a = _mm256_andnot_ps(signMask, s);
                s = _mm256_add_ps(a, a);
            }
            _mm256_storeu_ps(out + o + i, s);
        }
    }
    return total;
}

}  // namespace
#endif  // TG_NOISE_X86

#if !TG_NOISE_X86
double NoiseOneAvx2(double x, double y, double z) { return PerlinNoise::Noise(x, y, z); }  // never selected
#endif

std::size_t NoiseBatch(const double* x, const double* y, const double* z, double* out, std::size_t n) {
#if TG_NOISE_X86
    if (ActiveLevel() == Level::AVX2) return NoiseBatchAvx2(x, y, z, out, n);
#endif
    (void)x, (void)y, (void)z, (void)out, (void)n;
    return 0;
}

std::size_t FbmBatch(const Fbm& fbm, const float* x, const float* y, const float* z, float* out, std::size_t n) {
#if TG_NOISE_X86
    if (ActiveLevel() == Level::AVX2) return FbmBatchAvx2(fbm, x, y, z, out, n);
#endif
    (void)fbm, (void)x, (void)y, (void)z, (void)out, (void)n;
    return 0;
}

}  // namespace noise::simd
