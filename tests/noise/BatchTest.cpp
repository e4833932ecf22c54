/*
 * Checks that computing noise over arrays gives the same values as computing it one point at a
 * time, at each SIMD level in the list at the end. The fixture forces a level before the test body
 * and resets it afterwards, because that level is state outside the fixture. The bodies fill
 * coordinate arrays, make a batch call and compare each element with a one-point call through
 * SameValue.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <vector>

#include "ModuleCases.h"
#include "noise/NoiseSimd.h"
#include "noise/PerlinNoise.h"

namespace noise::simd {
// Shown by its name in test listings and failures (found by argument-dependent lookup).
void PrintTo(Level level, std::ostream* os) { *os << LevelName(level); }
}  // namespace noise::simd

namespace {

using noise::simd::Level;
using noise_test::Bits;

// Equal bit patterns; NaNs only need to be NaN on both sides (their payload is not part of the
// value).
template <class T>
::testing::AssertionResult SameValue(T a, T b) {
    if (std::isnan(a) && std::isnan(b)) return ::testing::AssertionSuccess();
    // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
    if (Bits(a) == Bits(b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b;
}

class BatchTest : public ::testing::TestWithParam<Level> {
protected:
    void SetUp() override {
        noise::simd::ForceLevel(GetParam());
        // Reading the level back shows whether the forced one took effect. A skip here keeps the
        // body from running, but TearDown still resets the level.
        if (noise::simd::ActiveLevel() != GetParam()) GTEST_SKIP() << "CPU or build lacks this SIMD level";
    }
    void TearDown() override { noise::simd::ResetLevel(); }
};

TEST_P(BatchTest, GradientNoiseArraysEqualTheOnePointPath) {
    noise_test::Random r(11);
    std::vector<double> x, y, z;
    const double inf = std::numeric_limits<double>::infinity();
    // Includes both signs of zero, the edges of the 32-bit integer range and values beyond it,
    // infinities and NaN: inputs for which a vector conversion to integer can part from a scalar
    // one.
    const double special[] = {0.0,    -0.0,         1.0,           -1.0, -2.0, 255.0, 256.0, -256.0,      1e-12,
                              -1e-12, 2147483647.5, -2147483648.5, 3e9,  -3e9, inf,   -inf,  std::nan("")};
    for (double a : special)
        for (double b : {0.5, -0.0, -7.0}) {
            x.push_back(a);
            y.push_back(b);
            z.push_back(a * 0.5);
        }
    for (int i = 0; i < 20000; ++i) {
        // One point in five is spread over +-1e5, the rest stay within +-3.
        const double s = (i % 5 == 0) ? 1e5 : 3.0;
        x.push_back(r.Uniform(-1, 1) * s);
        y.push_back(r.Uniform(-1, 1) * s);
        z.push_back(r.Uniform(-1, 1) * s);
    }
    const std::size_t n = x.size();
    std::vector<double> out(n);
    noise::PerlinNoise::Noise(x.data(), y.data(), z.data(), out.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
        ASSERT_TRUE(SameValue(out[i], noise::PerlinNoise::Noise(x[i], y[i], z[i])))
            << "point " << i << " (" << x[i] << ", " << y[i] << ", " << z[i] << ")";
    }
}

TEST_P(BatchTest, EveryModuleKindEqualsTheOnePointPath) {
    const noise_test::Points p = noise_test::SamplePoints(4000);
    const std::size_t n = p.size();
    std::vector<float> out(n);
    for (const auto& c : noise_test::AllModuleCases()) {
        // out is reused between kinds; the filler stops an element the batch call skipped from
        // passing with the previous kind's value.
        std::fill(out.begin(), out.end(), 123.0f);
        c.module->GetValues(p.x.data(), p.y.data(), p.z.data(), out.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_TRUE(SameValue(out[i], c.module->GetValue(p.x[i], p.y[i], p.z[i])))
                << c.name << " point " << i << " (" << p.x[i] << ", " << p.y[i] << ", " << p.z[i] << ")";
        }
    }
}

TEST_P(BatchTest, AnyLengthAndOffsetIsCovered) {
    // Lengths around the SIMD width and the operator chunk size, at unaligned starts.
    const noise_test::Points p = noise_test::SamplePoints(400);
    const auto cases = noise_test::AllModuleCases();
    std::vector<float> out(p.size() + 1);
    for (std::size_t len : {0u, 1u, 7u, 8u, 9u, 15u, 17u, 63u, 64u, 65u, 129u, 200u}) {
        // The furthest read is start 3 plus length 200, well inside the 439 points (39 fixed and
        // 400 random). The inputs are shifted, while out is written from its beginning.
        for (std::size_t start : {0u, 1u, 3u}) {
            for (const auto& c : cases) {
                out[len] = 42.0f;  // guard element just past the end
                c.module->GetValues(p.x.data() + start, p.y.data() + start, p.z.data() + start, out.data(), len);
                ASSERT_EQ(out[len], 42.0f) << c.name << " wrote past the end";
                for (std::size_t i = 0; i < len; ++i) {
                    const std::size_t k = start + i;
                    ASSERT_TRUE(SameValue(out[i], c.module->GetValue(p.x[k], p.y[k], p.z[k])))
                        << c.name << " len " << len << " start " << start << " i " << i;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BatchTest, ::testing::Values(Level::Portable, Level::Vector, Level::AVX2),
                         [](const auto& info) { return std::string(noise::simd::LevelName(info.param)); });

}  // namespace
