/*
 * Checks the gradient noise routine and its helpers in three ways: against worked values, against
 * a plain reference written out here, and level against level. RefNoise combines the other Ref
 * helpers but reads the library's own permutation table, so that table gets a test of its own.
 * Equality is mostly judged on bit patterns, which tells 0.0 from -0.0 and shows a difference in
 * the last bit. The SIMD level is forced by a separate call and not passed to Noise, so the tests
 * that force one reset it at the end.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "ModuleCases.h"
#include "noise/NoiseSimd.h"
#include "noise/PerlinNoise.h"

namespace {

using noise::PerlinNoise;
using noise_test::Bits;

// A direct, branchy transcription of the algorithm, to check the branch-free library code against.
int RefFloor(double v) {
    // The cast is defined only when the truncated value fits an int, so callers must stay in that
    // range. Zero and negative whole numbers land one below the true floor: -2.0 gives -3.
    const int t = static_cast<int>(v);
    return v > 0 ? t : t - 1;
}
double RefGrad(int hash, double x, double y, double z) {
    // Only the low four bits count. For hash 13, g1 is y and g2 is z; bit 0 negates g1 and bit 1
    // is clear, so the result is -y + z.
    const int h = hash & 15;
    const double g1 = h < 8 ? x : y;
    const double g2 = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -g1 : g1) + ((h & 2) ? -g2 : g2);
}
double RefFade(double t) { return t * t * t * ((t * 6 - 15) * t + 10); }
// The grouping matters to the bitwise tests: a rearranged form such as (1 - t) * a + t * b can
// round differently.
double RefLerp(double t, double a, double b) { return (b - a) * t + a; }
double RefNoise(double x, double y, double z) {
    const int X0 = RefFloor(x), Y0 = RefFloor(y), Z0 = RefFloor(z);
    // The mask wraps each cell index into 0 to 255, negative ones included: -1 becomes 255.
    const int X = X0 & 255, Y = Y0 & 255, Z = Z0 & 255;
    // Offsets are taken from the unmasked cell. With x = -2.0 the cell is -3 and the offset is 1,
    // so the fade is 1 and the weight falls on the upper corner, whose own offset x - 1 is 0.
    x -= X0;
    y -= Y0;
    z -= Z0;
    const double u = RefFade(x), v = RefFade(y), w = RefFade(z);
    const auto* p = PerlinNoise::permutation;
    // The sums need no further masking: a table entry and Y or Z are each at most 255, so the
    // largest sum is 510 and its + 1 neighbour is 511, the end of the doubled table.
    const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z, B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
    return RefLerp(w,
                   RefLerp(v, RefLerp(u, RefGrad(p[AA], x, y, z), RefGrad(p[BA], x - 1, y, z)),
                           RefLerp(u, RefGrad(p[AB], x, y - 1, z), RefGrad(p[BB], x - 1, y - 1, z))),
                   RefLerp(v, RefLerp(u, RefGrad(p[AA + 1], x, y, z - 1), RefGrad(p[BA + 1], x - 1, y, z - 1)),
                           RefLerp(u, RefGrad(p[AB + 1], x, y - 1, z - 1), RefGrad(p[BB + 1], x - 1, y - 1, z - 1))));
}

TEST(PerlinNoise, TablesAreThePermutationAndItsDoubledForm) {
    // 256 distinct integers with least 0 and greatest 255 leave no gap.
    std::set<int> seen(std::begin(PerlinNoise::table), std::end(PerlinNoise::table));
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 255);
    const int firstRow[16] = {15, 131, 91, 90, 13, 95, 201, 194, 96, 7, 53, 233, 140, 30, 225, 69};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(PerlinNoise::table[i], firstRow[i]);
    EXPECT_EQ(PerlinNoise::table[128], 217);
    EXPECT_EQ(PerlinNoise::table[255], 151);
    for (int i = 0; i < 512; ++i) ASSERT_EQ(PerlinNoise::permutation[i], PerlinNoise::table[i % 256]) << i;
}

TEST(PerlinNoise, FastFloorTruncatesAndSubtractsOneAtAndBelowZero) {
    struct Case {
        double v;
        int expected;
    } cases[] = {{2.7, 2},   {-0.5, -1}, {0.0, -1},    {-0.0, -1},  {-2.0, -3},    {1.0, 1},
                 {-1.0, -2}, {-2.5, -3}, {255.9, 255}, {1e-300, 0}, {-1e-300, -1}, {2147483647.5, 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(PerlinNoise::FastFloor(c.v), c.expected) << c.v;
    // Out of range and NaN: truncation gives INT32_MIN, and the minus one wraps.
    EXPECT_EQ(PerlinNoise::FastFloor(1e12), INT32_MIN);
    // A negative value has one taken from INT32_MIN, which wraps, while 1e12 is positive and keeps
    // INT32_MIN. NaN fails v > 0, so it goes the way of the negative value.
    EXPECT_EQ(PerlinNoise::FastFloor(-1e12), INT32_MAX);
    EXPECT_EQ(PerlinNoise::FastFloor(std::nan("")), INT32_MAX);
}

TEST(PerlinNoise, GradientMatchesTheSelectionRuleForEveryHash) {
    // These are 10, -23 and 29 thirty-seconds, exact in binary, and each choice of two axes and
    // their signs gives a different sum, so a wrong pick shows.
    const double x = 0.3125, y = -0.71875, z = 0.90625;
    // Goes four times through the 16 low-bit patterns, so the higher bits must have no effect.
    for (int hash = 0; hash < 64; ++hash) {
        EXPECT_EQ(Bits(PerlinNoise::Gradient(hash, x, y, z)), Bits(RefGrad(hash, x, y, z))) << hash;
    }
    EXPECT_EQ(PerlinNoise::Gradient(0, 1, 2, 4), 3.0);    // x + y
    EXPECT_EQ(PerlinNoise::Gradient(7, 1, 2, 4), -5.0);   // -x - z
    EXPECT_EQ(PerlinNoise::Gradient(12, 1, 2, 4), 3.0);   // y + x
    EXPECT_EQ(PerlinNoise::Gradient(13, 1, 2, 4), 2.0);   // -y + z
    EXPECT_EQ(PerlinNoise::Gradient(14, 1, 2, 4), 1.0);   // y - x
    EXPECT_EQ(PerlinNoise::Gradient(15, 1, 2, 4), -6.0);  // -y - z
}

TEST(PerlinNoise, FadeAndLerp) {
    EXPECT_EQ(PerlinNoise::Fade(0.0), 0.0);
    EXPECT_EQ(PerlinNoise::Fade(1.0), 1.0);
    // By hand: 0.125 * ((3 - 15) * 0.5 + 10) = 0.125 * 4 = 0.5.
    EXPECT_EQ(PerlinNoise::Fade(0.5), 0.5);
    EXPECT_EQ(PerlinNoise::Lerp(0.25, 2.0, 6.0), 3.0);
}

// Both one-point paths (portable and, where the CPU has it, the vector one).
TEST(PerlinNoise, EqualsADirectTranscriptionBitForBit) {
    for (auto level : {noise::simd::Level::Portable, noise::simd::Level::Vector, noise::simd::Level::AVX2}) {
        noise::simd::ForceLevel(level);
        // Seeding inside the loop gives each level the same points.
        noise_test::Random r(42);
        for (int i = 0; i < 20000; ++i) {
            // One point in three ranges up to 600 either way, past the 256-cell period, so the
            // index wrap is exercised too.
            const double scale = (i % 3 == 0) ? 600.0 : 4.0;
            const double x = r.Uniform(-1, 1) * scale, y = r.Uniform(-1, 1) * scale, z = r.Uniform(-1, 1) * scale;
            ASSERT_EQ(Bits(PerlinNoise::Noise(x, y, z)), Bits(RefNoise(x, y, z)))
                << noise::simd::LevelName(noise::simd::ActiveLevel()) << " " << x << " " << y << " " << z;
        }
        // Whole and half-whole coordinates, where the offsets are exactly 0 or 1, signed zeros and
        // values so close to zero that an offset of 1 - v rounds to 1.
        for (double x : {-2.0, -1.0, -0.5, 0.0, -0.0, -1e-300, 0.5, 1.0, 3.0})
            for (double y : {-1.0, 0.0, -0.0, 0.25, 2.0, 1e-300})
                for (double z : {-3.0, 0.0, -0.0, -1e-20, 0.75, 1.0})
                    ASSERT_EQ(Bits(PerlinNoise::Noise(x, y, z)), Bits(RefNoise(x, y, z))) << x << " " << y << " " << z;
    }
    noise::simd::ResetLevel();
}

TEST(PerlinNoise, EveryLevelEqualsThePortableOneAtTheEdgesOfTheIndexRange) {
    // Where the truncation saturates or the minus one wraps, and non-finite values; NaNs need only
    // be NaN at every level.
    const double inf = std::numeric_limits<double>::infinity();
    // For example, -2147483647.5 truncates to -2147483647 and the minus one still fits, while
    // -2147483648.0 truncates to INT32_MIN and the minus one wraps to INT32_MAX.
    const double edges[] = {2147483646.5,  2147483647.0,  2147483647.5,  2147483648.0, -2147483646.5, -2147483647.5,
                            -2147483648.0, -2147483648.5, -2147483649.0, 3e9,          -3e9,          1e300,
                            -1e300,        inf,           -inf,          std::nan("")};
    const double others[] = {0.25, -3.75, 0.0};
    std::vector<std::array<double, 3>> points;
    for (double e : edges)
        for (double o : others) {
            // Each axis takes the edge value in turn, and negating 0.0 brings in -0.0.
            points.push_back({e, o, -o});
            points.push_back({o, e, o});
            points.push_back({-o, o, e});
        }
    // The portable level serves as reference because the cast in RefFloor is undefined for many of
    // these values.
    noise::simd::ForceLevel(noise::simd::Level::Portable);
    std::vector<double> expected;
    for (const auto& q : points) expected.push_back(PerlinNoise::Noise(q[0], q[1], q[2]));
    for (auto level : {noise::simd::Level::Vector, noise::simd::Level::AVX2}) {
        noise::simd::ForceLevel(level);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double v = PerlinNoise::Noise(points[i][0], points[i][1], points[i][2]);
            if (std::isnan(expected[i])) {
                EXPECT_TRUE(std::isnan(v)) << i;
            } else {
                EXPECT_EQ(Bits(v), Bits(expected[i])) << noise::simd::LevelName(noise::simd::ActiveLevel()) << " "
                                                      << points[i][0] << " " << points[i][1] << " " << points[i][2];
            }
        }
    }
    noise::simd::ResetLevel();
}

TEST(PerlinNoise, IsZeroAtLatticePointsAndContinuousAcrossZero) {
    // At 5.0 the offset is 0, at -7.0 the cell is -8 and the offset 1. Either way the corner that
    // gets the full weight has zero offsets, so its gradient is 0.
    for (double x : {0.0, 1.0, -1.0, 5.0, -7.0, 300.0})
        for (double y : {0.0, 2.0, -3.0})
            for (double z : {0.0, -1.0, 4.0}) EXPECT_EQ(PerlinNoise::Noise(x, y, z), 0.0) << x << y << z;
    for (double y : {0.3, -0.45, 1.7}) {
        // 0.0 belongs to cell -1 with offset 1, while 1e-9 lies in cell 0, so the samples straddle
        // a cell border. The tolerance is ten times the step, which leaves room for the slope.
        const double at = PerlinNoise::Noise(0.0, y, 0.6);
        EXPECT_NEAR(PerlinNoise::Noise(1e-9, y, 0.6), at, 1e-8);
        EXPECT_NEAR(PerlinNoise::Noise(-1e-9, y, 0.6), at, 1e-8);
        // The other whole numbers, where FastFloor is one below the true floor, are continuous too.
        const double at2 = PerlinNoise::Noise(-2.0, y, 0.6);
        EXPECT_NEAR(PerlinNoise::Noise(-2.0 + 1e-9, y, 0.6), at2, 1e-8);
        EXPECT_NEAR(PerlinNoise::Noise(-2.0 - 1e-9, y, 0.6), at2, 1e-8);
    }
}

TEST(PerlinNoise, StaysWithinTheTheoreticalRange) {
    noise_test::Random r(7);
    double lo = 0, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const double v = PerlinNoise::Noise(r.Uniform(-50, 50), r.Uniform(-50, 50), r.Uniform(-50, 50));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, -1.5);
    EXPECT_LE(hi, 1.5);
    // The outer bounds alone would pass for a constant 0; these two require the samples to spread
    // both ways.
    EXPECT_LT(lo, -0.5);
    EXPECT_GT(hi, 0.5);
}

}  // namespace
