#include "noise/NoiseSimd.h"

#include <atomic>
#include <cmath>
#include <cstdint>

#include "noise/Fbm.h"
#include "noise/PerlinNoise.h"
#include "noise/PerlinTable.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define TG_NOISE_X86 1
#include <immintrin.h>
#endif
#if defined(__GNUC__) || defined(__clang__)
#define TG_NOISE_VECTOR 1
#endif

namespace noise::simd {

namespace {
Level Detect() {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return Level::AVX2;
#endif
    // The vector level is not chosen by itself: on x86 (SSE2) it is slower than the portable
    // level, and on other CPUs it has not been measured yet (ForceLevel selects it).
    return Level::Portable;
}
}  // namespace

Level DetectedLevel() {
    static const Level detected = Detect();
    return detected;
}

namespace {
// The best level this build and CPU can run (the vector level needs only the compiler).
Level BestAvailable() {
    const Level d = DetectedLevel();
#if TG_NOISE_VECTOR
    if (d < Level::Vector) return Level::Vector;
#endif
    return d;
}
}  // namespace

namespace detail {
std::atomic<std::int32_t> activeLevel{static_cast<std::int32_t>(DetectedLevel())};
}  // namespace detail

void ForceLevel(Level level) {
    const auto wanted = static_cast<std::int32_t>(level);
    const auto best = static_cast<std::int32_t>(BestAvailable());
    detail::activeLevel.store(wanted < best ? wanted : best, std::memory_order_relaxed);
}
void ResetLevel() { detail::activeLevel.store(static_cast<std::int32_t>(DetectedLevel()), std::memory_order_relaxed); }

const char* LevelName(Level level) {
    switch (level) {
        case Level::Portable:
            return "portable";
        case Level::Vector:
            return "vector";
        case Level::AVX2:
            return "AVX2";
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
    const __m256i packed =
        _mm256_permutevar8x32_epi32(_mm256_castpd_si256(notPositive), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    return _mm_add_epi32(t, _mm256_castsi256_si128(packed));  // wraps like the scalar path
}

TG_AVX2_INLINE float FloatAbs(float v) { return _mm_cvtss_f32(_mm_andnot_ps(_mm_set_ss(-0.0f), _mm_set_ss(v))); }

TG_AVX2_INLINE __m256d Lerp4(__m256d t, __m256d a, __m256d b) {
    return _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(b, a), t), a);
}

// The gradient of hash h is g1 + g2 with g1 = (+-)x or (+-)y and g2 = (+-)y, (+-)z or (+-)x. Addition
// commutes exactly, so it is also first + second with first = (+-)x or (+-)y and second = (+-)y or
// (+-)z (for h = 12 and 14 the two terms swap, with their signs): two candidates per term, one
// blend each.
constexpr void GradientTerms(std::int32_t h, bool& firstIsY, bool& negateFirst, bool& secondIsZ, bool& negateSecond) {
    const bool b0 = (h & 1) != 0, b1 = (h & 2) != 0;
    if (h == 12 || h == 14) {  // y + x: x first, carrying bit 1's sign
        firstIsY = false, negateFirst = b1, secondIsZ = false, negateSecond = b0;
    } else {
        firstIsY = h >= 8, negateFirst = b0, secondIsZ = h >= 4, negateSecond = b1;
    }
}

constexpr std::uint64_t TermBits(std::int32_t h, int negateFirstBit, int firstIsYBit, int secondIsZBit,
                                 int negateSecondBit) {
    bool firstIsY = false, negateFirst = false, secondIsZ = false, negateSecond = false;
    GradientTerms(h & 15, firstIsY, negateFirst, secondIsZ, negateSecond);
    return std::uint64_t{negateFirst} << negateFirstBit | std::uint64_t{firstIsY} << firstIsYBit |
           std::uint64_t{secondIsZ} << secondIsZBit | std::uint64_t{negateSecond} << negateSecondBit;
}

// The kernels' constant data, in one object so that one base address reaches all of it.
//
// pairs[i] (batch kernel): the terms of the hashes permutation[i] (the "even" corner) and
// permutation[i + 1] (the "odd" corner) as single bits, placed so that every mask is one operation
// away, or none (blendv reads bit 63 only; the exclusive-or signs must be bit 63 alone). Even
// corner: bit 63 first = y (the word itself is that mask), 62 second = z, 39 and 55 (each alone in
// its byte) negate first and negate second. Odd corner: bit 0 negate first, 2 first = y, 3 second
// = z, 47 (alone in its byte) negate second.
//
// terms[i] (one-point kernel): the terms of permutation[i] and of permutation[i + 1] as two words:
// bit 1 first = y (read by vpermilpd), bit 63 second = z (read by blendv), bit 23 negate first and
// bit 39 negate second (alone in bytes 2 and 4).
struct alignas(64) KernelTables {
    double six[4], fifteen[4], ten[4], one[4];
    // Byte shuffles: byte k of each 64-bit lane to its top byte, the other bytes zero.
    char fromByte2[32], fromByte4[32], fromByte5[32], fromByte6[32];
    std::uint8_t perm[512];    // permutation as bytes
    std::uint16_t perm2[512];  // permutation x 2: a hash's offset in `terms`, in 8-byte units
    std::uint64_t pairs[512];
    std::uint64_t terms[512][2];
};
constexpr void TopByteFrom(char (&shuffle)[32], int k) {
    for (int i = 0; i < 32; ++i)  // byte shuffles index within 128-bit halves
        shuffle[i] = i % 8 == 7 ? static_cast<char>((i / 8) % 2 * 8 + k) : static_cast<char>(0x80);
}
constexpr KernelTables MakeKernelTables() {
    KernelTables t{};
    for (int i = 0; i < 4; ++i) {
        t.six[i] = 6.0, t.fifteen[i] = 15.0, t.ten[i] = 10.0, t.one[i] = 1.0;
    }
    TopByteFrom(t.fromByte2, 2), TopByteFrom(t.fromByte4, 4), TopByteFrom(t.fromByte5, 5), TopByteFrom(t.fromByte6, 6);
    const auto& p = noise::detail::kPerlinPermutation.v;
    for (int i = 0; i < 512; ++i) {
        const std::int32_t even = p[i], odd = p[(i + 1) & 511];
        t.perm[i] = static_cast<std::uint8_t>(even);
        t.perm2[i] = static_cast<std::uint16_t>(even * 2);
        t.pairs[i] = TermBits(even, 39, 63, 62, 55) | TermBits(odd, 0, 2, 3, 47);
        t.terms[i][0] = TermBits(even, 23, 1, 63, 39);
        t.terms[i][1] = TermBits(odd, 23, 1, 63, 39);
    }
    return t;
}
alignas(64) constexpr KernelTables kTables = MakeKernelTables();

// Arithmetic with a constant vector as the memory operand: the compiler would broadcast each
// constant into a register first, one more instruction in flight per use.
#define TG_MEMORY_OPERAND(name, insn, T)                                                              \
    TG_AVX2_INLINE T name(T a, const void* m) {                                                       \
        T r;                                                                                          \
        asm(insn " %[m], %[a], %[r]" : [r] "=x"(r) : [a] "x"(a), [m] "m"(*static_cast<const T*>(m))); \
        return r;                                                                                     \
    }
TG_MEMORY_OPERAND(MulMem, "vmulpd", __m256d)
TG_MEMORY_OPERAND(AddMem, "vaddpd", __m256d)
TG_MEMORY_OPERAND(SubMem, "vsubpd", __m256d)
TG_MEMORY_OPERAND(AndMem, "vandpd", __m256d)
TG_MEMORY_OPERAND(ShuffleBytesMem, "vpshufb", __m256i)
#undef TG_MEMORY_OPERAND

TG_AVX2_INLINE __m256d Fade4(__m256d t) {
    const KernelTables& c = kTables;
    const __m256d t3 = _mm256_mul_pd(_mm256_mul_pd(t, t), t);
    return _mm256_mul_pd(t3, AddMem(_mm256_mul_pd(SubMem(MulMem(t, c.six), c.fifteen), t), c.ten));
}

TG_AVX2_INLINE __m256d GradientMasked(__m256i negateFirst, __m256i firstIsY, __m256i secondIsZ, __m256i negateSecond,
                                      __m256d x, __m256d y, __m256d z) {
    const __m256d first = _mm256_blendv_pd(x, y, _mm256_castsi256_pd(firstIsY));
    const __m256d second = _mm256_blendv_pd(y, z, _mm256_castsi256_pd(secondIsZ));
    return _mm256_add_pd(_mm256_xor_pd(first, _mm256_castsi256_pd(negateFirst)),
                         _mm256_xor_pd(second, _mm256_castsi256_pd(negateSecond)));
}
// The gradient of the even corner of a pair lane (the shift by one as an addition).
TG_AVX2_INLINE __m256d GradientEven(__m256i d, __m256d x, __m256d y, __m256d z) {
    return GradientMasked(ShuffleBytesMem(d, kTables.fromByte4), d, _mm256_add_epi64(d, d),
                          ShuffleBytesMem(d, kTables.fromByte6), x, y, z);
}
// The gradient of the odd corner of a pair lane.
TG_AVX2_INLINE __m256d GradientOdd(__m256i d, __m256d x, __m256d y, __m256d z) {
    return GradientMasked(_mm256_slli_epi64(d, 63), _mm256_slli_epi64(d, 61), _mm256_slli_epi64(d, 60),
                          ShuffleBytesMem(d, kTables.fromByte5), x, y, z);
}

// 4 points' cell: the gradient selections of the 8 corners as `pairs` lanes (the even part
// for corners 000, 100, 010, 110, the odd part for 001, 101, 011, 111) and the offsets in the cell.
struct Cell4 {
    __m256i hA0, hB0, hA1, hB1;
    __m256d fx, fy, fz;
};

TG_AVX2_INLINE __m256d Finish4(const Cell4& c) {
    const __m256d fx = c.fx, fy = c.fy, fz = c.fz;
    const __m256d u = Fade4(fx), v = Fade4(fy), w = Fade4(fz);
    const __m256d fx1 = SubMem(fx, kTables.one), fy1 = SubMem(fy, kTables.one), fz1 = SubMem(fz, kTables.one);
    const __m256d g000 = GradientEven(c.hA0, fx, fy, fz);
    const __m256d g100 = GradientEven(c.hB0, fx1, fy, fz);
    const __m256d g010 = GradientEven(c.hA1, fx, fy1, fz);
    const __m256d g110 = GradientEven(c.hB1, fx1, fy1, fz);
    const __m256d g001 = GradientOdd(c.hA0, fx, fy, fz1);
    const __m256d g101 = GradientOdd(c.hB0, fx1, fy, fz1);
    const __m256d g011 = GradientOdd(c.hA1, fx, fy1, fz1);
    const __m256d g111 = GradientOdd(c.hB1, fx1, fy1, fz1);
    return Lerp4(w, Lerp4(v, Lerp4(u, g000, g100), Lerp4(u, g010, g110)),
                 Lerp4(v, Lerp4(u, g001, g101), Lerp4(u, g011, g111)));
}

// Points per block of the batch kernels (a multiple of 8).
constexpr std::size_t kBlock = 64;

// Two table words as the lanes of a vector, each load part of the lane insert.
TG_AVX2_INLINE __m128i Lanes2(const std::uint64_t* lo, const std::uint64_t* hi) {
    const __m128d l = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lo)));
    return _mm_castpd_si128(_mm_loadh_pd(l, reinterpret_cast<const double*>(hi)));
}
TG_AVX2_INLINE __m256i Join(__m128i lo, __m128i hi) { return _mm256_set_m128i(hi, lo); }

// The lookups of 4 points with scalar 64-bit loads of adjacent table entries (faster here than
// the gather instructions), and the cell offsets.
TG_AVX2_INLINE Cell4 RegHashes(__m256d x, __m256d y, __m256d z) {
    alignas(16) std::uint32_t ix[4], iy[4], iz[4];
    const __m128i mask = _mm_set1_epi32(255);
    const __m128i X0 = FastFloor4(x), Y0 = FastFloor4(y), Z0 = FastFloor4(z);
    _mm_store_si128(reinterpret_cast<__m128i*>(ix), _mm_and_si128(X0, mask));
    _mm_store_si128(reinterpret_cast<__m128i*>(iy), _mm_and_si128(Y0, mask));
    _mm_store_si128(reinterpret_cast<__m128i*>(iz), _mm_and_si128(Z0, mask));
    const std::int32_t* p = PerlinNoise::permutation;
    __m128i h[4][2];  // corner pairs AA, AB, BA, BB; points 0-1, 2-3
    for (int half = 0; half < 2; ++half) {
        const std::uint64_t* at[2][4];
        for (int j = 0; j < 2; ++j) {
            const int k = 2 * half + j;
            // Unsigned 64-bit index arithmetic: no sign or zero extensions between the loads.
            std::uint64_t px, pa, pb;
            __builtin_memcpy(&px, p + ix[k], 8);
            const std::uint64_t A = (px & 0xffffffffu) + iy[k];
            const std::uint64_t B = (px >> 32) + iy[k];
            __builtin_memcpy(&pa, p + A, 8);
            __builtin_memcpy(&pb, p + B, 8);
            const std::uint64_t* sel = kTables.pairs + iz[k];
            at[j][0] = sel + (pa & 0xffffffffu);
            at[j][1] = sel + (pa >> 32);
            at[j][2] = sel + (pb & 0xffffffffu);
            at[j][3] = sel + (pb >> 32);
        }
        for (int c = 0; c < 4; ++c) h[c][half] = Lanes2(at[0][c], at[1][c]);
    }
    return Cell4{Join(h[0][0], h[0][1]),
                 Join(h[2][0], h[2][1]),
                 Join(h[1][0], h[1][1]),
                 Join(h[3][0], h[3][1]),
                 _mm256_sub_pd(x, _mm256_cvtepi32_pd(X0)),
                 _mm256_sub_pd(y, _mm256_cvtepi32_pd(Y0)),
                 _mm256_sub_pd(z, _mm256_cvtepi32_pd(Z0))};
}

// n <= kBlock points, n a multiple of 4; two groups of 4 points per step, so that the scalar
// lookups of one overlap the vector arithmetic of the other.
TG_AVX2_INLINE void NoiseBlock(const double* x, const double* y, const double* z, double* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const Cell4 a = RegHashes(_mm256_loadu_pd(x + i), _mm256_loadu_pd(y + i), _mm256_loadu_pd(z + i));
        const Cell4 b = RegHashes(_mm256_loadu_pd(x + i + 4), _mm256_loadu_pd(y + i + 4), _mm256_loadu_pd(z + i + 4));
        _mm256_storeu_pd(out + i, Finish4(a));
        _mm256_storeu_pd(out + i + 4, Finish4(b));
    }
    for (; i < n; i += 4) {
        _mm256_storeu_pd(out + i,
                         Finish4(RegHashes(_mm256_loadu_pd(x + i), _mm256_loadu_pd(y + i), _mm256_loadu_pd(z + i))));
    }
}

// The one-point kernel. Its time is set by how many instructions of consecutive calls the core can
// hold in flight, times the length of its dependency chain, so both are kept short: byte and
// 16-bit tables for the lookups, constants as memory operands, and gradient terms selected straight
// from the table bits (`terms`).

// FastFloor's minus one for a truncation t of v: t - 1 + (0 < v), with the comparison's carry flag.
// Only for t != INT32_MIN (v in range, not NaN).
TG_AVX2_INLINE std::uint32_t TruncMinusOne(std::int32_t t, double v, __m128d zero) {
    auto r = static_cast<std::uint32_t>(t);
    asm("vcomisd %[v], %[zero]\n\tadc $-1, %[r]" : [r] "+r"(r) : [v] "x"(v), [zero] "x"(zero) : "cc");
    return r;
}

// The pair of table words (corners with z and z + 1) at `at` words from `terms`.
TG_AVX2_INLINE __m128i TermPair(const std::uint64_t* terms, std::uint64_t at) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(terms + at));
}

// The gradients of 4 corners whose lanes pair up by z within each 128-bit half, so that first
// (x or y) is a lane-local permute of xy = (x, y | x', y') and second (y or z) a blend.
TG_AVX2_INLINE __m256d GradientPairsOfZ(__m256i d, __m256d xy, __m256d y, __m256d z) {
    const KernelTables& t = kTables;
    const __m256d first = _mm256_permutevar_pd(xy, d);
    const __m256d second = _mm256_blendv_pd(y, z, _mm256_castsi256_pd(d));
    const __m256d negateFirst = _mm256_castsi256_pd(ShuffleBytesMem(d, t.fromByte2));
    const __m256d negateSecond = _mm256_castsi256_pd(ShuffleBytesMem(d, t.fromByte4));
    return _mm256_add_pd(_mm256_xor_pd(first, negateFirst), _mm256_xor_pd(second, negateSecond));
}

// Any point, exactly: the 4-point kernel with the point in every lane.
TG_AVX2 __attribute__((noinline, cold)) double NoiseAnyRange(double x, double y, double z) {
    const __m256d r = Finish4(RegHashes(_mm256_set1_pd(x), _mm256_set1_pd(y), _mm256_set1_pd(z)));
    return _mm256_cvtsd_f64(r);
}

}  // namespace

// One point. Lookups in scalar registers; the 8 cell corners as two 4-lane vectors, corners 000, 001,
// 010, 011 and 100, 101, 110, 111; the same double operations per corner and lerp as the scalar path.
TG_AVX2_INLINE double NoiseOne(double x, double y, double z) {
    const std::int32_t rx = _mm_cvttsd_si32(_mm_set_sd(x));
    const std::int32_t ry = _mm_cvttsd_si32(_mm_set_sd(y));
    const std::int32_t rz = _mm_cvttsd_si32(_mm_set_sd(z));
    // Out of range or NaN: the cell index saturates and the offsets need the integer path.
    if (__builtin_expect(rx == INT32_MIN, 0)) return NoiseAnyRange(x, y, z);
    if (__builtin_expect(ry == INT32_MIN, 0)) return NoiseAnyRange(x, y, z);
    if (__builtin_expect(rz == INT32_MIN, 0)) return NoiseAnyRange(x, y, z);
    const KernelTables& t = kTables;
    const __m128d zero = _mm_setzero_pd();
    const std::uint64_t xi = TruncMinusOne(rx, x, zero) & 255u;
    const std::uint64_t yi = TruncMinusOne(ry, y, zero) & 255u;
    const std::uint64_t zi = TruncMinusOne(rz, z, zero) & 255u;
    const std::uint64_t px0 = t.perm[xi], px1 = t.perm[xi + 1];
    const std::uint16_t* py = t.perm2 + yi;
    const std::uint64_t aa = py[px0], ab = py[px0 + 1], ba = py[px1], bb = py[px1 + 1];
    const std::uint64_t* terms = &t.terms[zi][0];  // a hash h x2 from perm2 is the pair at terms[h]
    const __m256i d0 = _mm256_inserti128_si256(_mm256_castsi128_si256(TermPair(terms, aa)), TermPair(terms, ab), 1);
    const __m256i d1 = _mm256_inserti128_si256(_mm256_castsi128_si256(TermPair(terms, ba)), TermPair(terms, bb), 1);

    // Offsets (fx, fy, fz, 1): within range the truncation as a double, minus 1 unless v > 0, is
    // the cell index exactly.
    const __m256d pos = _mm256_setr_pd(x, y, z, 0.0);
    const __m256d notPositive = _mm256_cmp_pd(pos, _mm256_setzero_pd(), _CMP_NGT_UQ);
    const __m256d trunc = _mm256_round_pd(pos, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256d f = _mm256_sub_pd(pos, _mm256_sub_pd(trunc, AndMem(notPositive, t.one)));
    const __m256d f1 = SubMem(f, t.one);
    const __m256d fade = Fade4(f);  // u, v, w, 1
    const __m128d fLow = _mm256_castpd256_pd128(f), f1Low = _mm256_castpd256_pd128(f1);
    // The gradient inputs of corners 000 001 | 010 011 and 100 101 | 110 111.
    const __m256d xy0 = _mm256_insertf128_pd(f, _mm_blend_pd(fLow, f1Low, 2), 1);  // fx fy | fx fy1
    const __m128d x1y = _mm_blend_pd(f1Low, fLow, 2);
    const __m256d xy1 = _mm256_insertf128_pd(_mm256_castpd128_pd256(x1y), f1Low, 1);  // fx1 fy | fx1 fy1
    const __m256d ys = _mm256_permute_pd(_mm256_insertf128_pd(f, f1Low, 1), 0xF);     // fy fy | fy1 fy1
    const __m256d xz = _mm256_unpacklo_pd(f, f1);                                     // fx fx1 | fz fz1
    const __m256d zs = _mm256_permute2f128_pd(xz, xz, 0x11);                          // fz fz1 | fz fz1
    const __m256d g0 = GradientPairsOfZ(d0, xy0, ys, zs);
    const __m256d g1 = GradientPairsOfZ(d1, xy1, ys, zs);
    // Along x, all four pairs at once, giving (y0z0, y0z1, y1z0, y1z1); then along y, the low half to
    // the high half; then along z.
    const __m256d u = _mm256_broadcastsd_pd(_mm256_castpd256_pd128(fade));
    const __m256d lx = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(g1, g0), u), g0);
    const __m128d ya = _mm256_castpd256_pd128(lx), yb = _mm256_extractf128_pd(lx, 1);
    const __m128d v = _mm_permute_pd(_mm256_castpd256_pd128(fade), 0x3);
    const __m128d ly = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(yb, ya), v), ya);  // z0, z1
    const __m128d z1 = _mm_permute_pd(ly, 0x1);
    const __m128d w = _mm256_extractf128_pd(fade, 1);
    return _mm_cvtsd_f64(_mm_add_sd(_mm_mul_sd(_mm_sub_sd(z1, ly), w), ly));
}

TG_AVX2 double NoiseOneAvx2(double x, double y, double z) { return NoiseOne(x, y, z); }

// Fbm::GetValue with the octaves as the lanes of the 4-point kernel (4 octaves at a time; the
// rest one by one), accumulated in octave order as in the one-point path.
TG_AVX2 float FbmOneAvx2(const Fbm& fbm, float x, float y, float z) {
    float sum = 0.0f;
    float f = fbm.frequency;
    float amplitude = 1.0f;
    const float px = x + fbm.seed, py = y + fbm.seed, pz = z + fbm.seed;
    std::int32_t octave = 0;
    for (; octave + 4 <= fbm.octaves; octave += 4) {
        alignas(16) float fs[4];
        float amps[4];
        for (int k = 0; k < 4; ++k) {
            fs[k] = f;
            amps[k] = amplitude;
            f = f * fbm.lacunarity;
            amplitude = amplitude * fbm.gain;
        }
        const __m128 vf = _mm_load_ps(fs);
        const Cell4 cell = RegHashes(_mm256_cvtps_pd(_mm_mul_ps(vf, _mm_set1_ps(px))),
                                     _mm256_cvtps_pd(_mm_mul_ps(vf, _mm_set1_ps(py))),
                                     _mm256_cvtps_pd(_mm_mul_ps(vf, _mm_set1_ps(pz))));
        alignas(16) float values[4];
        _mm_store_ps(values, _mm256_cvtpd_ps(Finish4(cell)));
        for (int k = 0; k < 4; ++k) sum += amps[k] * values[k];
    }
    for (; octave < fbm.octaves; ++octave) {
        const float value = static_cast<float>(NoiseOne(f * px, f * py, f * pz));
        sum += amplitude * value;
        f = f * fbm.lacunarity;
        amplitude = amplitude * fbm.gain;
    }
    if (fbm.ridged) sum = FloatAbs(sum) * -2.0f + 1.0f;
    if (fbm.billow) sum = FloatAbs(sum) + FloatAbs(sum);
    return sum;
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
                s = _mm256_add_ps(_mm256_mul_ps(_mm256_andnot_ps(signMask, s), _mm256_set1_ps(-2.0f)),
                                  _mm256_set1_ps(1.0f));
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
// Never selected without x86.
double NoiseOneAvx2(double x, double y, double z) { return PerlinNoise::Noise(x, y, z); }
float FbmOneAvx2(const Fbm& fbm, float x, float y, float z) { return fbm.GetValue(x, y, z); }
#endif

#if TG_NOISE_VECTOR
// The vector level: the compiler's own 2-lane double vectors, lowered to SSE2 or NEON. The same
// double operations per lane, in the same order, as the one-point path.
namespace {

typedef double V2d __attribute__((vector_size(16)));
typedef std::int64_t V2i __attribute__((vector_size(16)));
typedef std::uint64_t V2u __attribute__((vector_size(16)));

template <class To, class From>
inline To Bits(From v) {
    static_assert(sizeof(To) == sizeof(From));
    To t;
    __builtin_memcpy(&t, &v, sizeof t);
    return t;
}

// FastFloor per lane as a sign-extended int32 in an int64 lane: truncation, INT32_MIN when out
// of range or NaN, minus 1 unless v > 0, wrapping at 32 bits.
inline V2i FloorV(V2d v) {
    const V2i inRange = (v > -2147483649.0) & (v < 2147483648.0);
    const V2d safe = inRange ? v : V2d{0.0, 0.0};
    V2i t = __builtin_convertvector(safe, V2i);
    t = inRange ? t : V2i{INT32_MIN, INT32_MIN};
    t = t + ~(v > 0.0);  // minus 1 unless v > 0
    return Bits<V2i>(Bits<V2u>(t) << 32) >> 32;
}

inline V2d FadeV(V2d t) { return t * t * t * ((t * 6.0 - 15.0) * t + 10.0); }

inline V2d LerpV(V2d t, V2d a, V2d b) { return (b - a) * t + a; }

inline V2d GradientV(V2i h, V2d x, V2d y, V2d z) {
    const V2d g1 = (h & 8) != 0 ? y : x;
    const V2d g2 = (h & 12) == 0 ? y : ((h & 13) == 12 ? x : z);
    const V2u s1 = Bits<V2u>(h & 1) << 63;
    const V2u s2 = Bits<V2u>(h & 2) << 62;
    return Bits<V2d>(Bits<V2u>(g1) ^ s1) + Bits<V2d>(Bits<V2u>(g2) ^ s2);
}

inline V2d NoiseV(V2d x, V2d y, V2d z) {
    const V2i x0 = FloorV(x), y0 = FloorV(y), z0 = FloorV(z);
    const V2d fx = x - __builtin_convertvector(x0, V2d);
    const V2d fy = y - __builtin_convertvector(y0, V2d);
    const V2d fz = z - __builtin_convertvector(z0, V2d);
    // The 8 corner hashes of each lane, in scalar registers.
    struct Hashes {
        std::int64_t c[8];  // corners 000, 100, 010, 110, 001, 101, 011, 111
    };
    const auto lookup = [](std::int64_t x0, std::int64_t y0, std::int64_t z0) {
        const std::int32_t* p = PerlinNoise::permutation;
        const auto Xi = static_cast<std::int32_t>(x0 & 255);
        const auto Yi = static_cast<std::int32_t>(y0 & 255);
        const auto Zi = static_cast<std::int32_t>(z0 & 255);
        const std::int32_t A = p[Xi] + Yi, AA = p[A] + Zi, AB = p[A + 1] + Zi;
        const std::int32_t B = p[Xi + 1] + Yi, BA = p[B] + Zi, BB = p[B + 1] + Zi;
        return Hashes{{p[AA], p[BA], p[AB], p[BB], p[AA + 1], p[BA + 1], p[AB + 1], p[BB + 1]}};
    };
    const Hashes a = lookup(x0[0], y0[0], z0[0]);
    const Hashes b = lookup(x0[1], y0[1], z0[1]);
    V2i h[8];
    for (int c = 0; c < 8; ++c) h[c] = V2i{a.c[c], b.c[c]};
    const V2d u = FadeV(fx), v = FadeV(fy), w = FadeV(fz);
    const V2d fx1 = fx - 1.0, fy1 = fy - 1.0, fz1 = fz - 1.0;
    return LerpV(w,
                 LerpV(v, LerpV(u, GradientV(h[0], fx, fy, fz), GradientV(h[1], fx1, fy, fz)),
                       LerpV(u, GradientV(h[2], fx, fy1, fz), GradientV(h[3], fx1, fy1, fz))),
                 LerpV(v, LerpV(u, GradientV(h[4], fx, fy, fz1), GradientV(h[5], fx1, fy, fz1)),
                       LerpV(u, GradientV(h[6], fx, fy1, fz1), GradientV(h[7], fx1, fy1, fz1))));
}

std::size_t NoiseBatchVector(const double* x, const double* y, const double* z, double* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const V2d r = NoiseV(V2d{x[i], x[i + 1]}, V2d{y[i], y[i + 1]}, V2d{z[i], z[i + 1]});
        out[i] = r[0];
        out[i + 1] = r[1];
    }
    return i;
}

std::size_t FbmBatchVector(const Fbm& fbm, const float* x, const float* y, const float* z, float* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const float px0 = x[i] + fbm.seed, py0 = y[i] + fbm.seed, pz0 = z[i] + fbm.seed;
        const float px1 = x[i + 1] + fbm.seed, py1 = y[i + 1] + fbm.seed, pz1 = z[i + 1] + fbm.seed;
        float sum0 = 0.0f, sum1 = 0.0f;
        float f = fbm.frequency;
        float amplitude = 1.0f;
        for (std::int32_t o = 0; o < fbm.octaves; ++o) {
            const V2d r = NoiseV(V2d{f * px0, f * px1}, V2d{f * py0, f * py1}, V2d{f * pz0, f * pz1});
            sum0 += amplitude * static_cast<float>(r[0]);
            sum1 += amplitude * static_cast<float>(r[1]);
            f = f * fbm.lacunarity;
            amplitude = amplitude * fbm.gain;
        }
        if (fbm.ridged) {
            sum0 = std::fabs(sum0) * -2.0f + 1.0f;
            sum1 = std::fabs(sum1) * -2.0f + 1.0f;
        }
        if (fbm.billow) {
            sum0 = std::fabs(sum0) + std::fabs(sum0);
            sum1 = std::fabs(sum1) + std::fabs(sum1);
        }
        out[i] = sum0;
        out[i + 1] = sum1;
    }
    return i;
}

}  // namespace
#endif  // TG_NOISE_VECTOR

std::size_t NoiseBatch(const double* x, const double* y, const double* z, double* out, std::size_t n) {
#if TG_NOISE_X86
    if (ActiveLevel() == Level::AVX2) return NoiseBatchAvx2(x, y, z, out, n);
#endif
#if TG_NOISE_VECTOR
    if (ActiveLevel() == Level::Vector) return NoiseBatchVector(x, y, z, out, n);
#endif
    (void)x, (void)y, (void)z, (void)out, (void)n;
    return 0;
}

std::size_t FbmBatch(const Fbm& fbm, const float* x, const float* y, const float* z, float* out, std::size_t n) {
#if TG_NOISE_X86
    if (ActiveLevel() == Level::AVX2) return FbmBatchAvx2(fbm, x, y, z, out, n);
#endif
#if TG_NOISE_VECTOR
    if (ActiveLevel() == Level::Vector) return FbmBatchVector(fbm, x, y, z, out, n);
#endif
    (void)fbm, (void)x, (void)y, (void)z, (void)out, (void)n;
    return 0;
}

}  // namespace noise::simd
