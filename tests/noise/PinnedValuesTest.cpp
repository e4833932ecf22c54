/*
 * Holds module and noise results to stored bit patterns, so a change in even the last bit of a
 * pinned value fails. Module trees are looked up by name and evaluated both singly and as a batch;
 * the noise function is called directly. Both tests compare the three forced SIMD levels with the
 * same table, which also holds the levels equal to each other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "ModuleCases.h"
#include "noise/NoiseSimd.h"
#include "noise/PerlinNoise.h"

namespace {

using noise_test::Bits;

// Values of every module kind (the trees of ModuleCases.h) at four points, as float bit patterns.
// They were produced by this implementation after checking it against the algorithm; any change
// to a value is a change of every terrain built from existing files.
struct Pinned {
    // Lookup key: it must match the case name from AllModuleCases exactly, while the order of the
    // rows has no effect.
    const char* name;
    // bits[i] belongs to kPoints[i], so the points cannot be changed or reordered without these
    // values.
    std::uint32_t bits[4];
};
const Pinned kPinned[] = {
    {"ModuleBase", {0x00000000u, 0x00000000u, 0x00000000u, 0x00000000u}},
    {"Fbm", {0xbef82e79u, 0xbd2c1c9au, 0x3e3827f2u, 0x3cef1b2cu}},
    {"FbmRidged", {0x3edf3bd4u, 0x3f7f43bcu, 0x3eab4d98u, 0x3f431f87u}},
    {"FbmBillow", {0x3f3befd5u, 0x3f84cd4eu, 0x3e90605cu, 0x3e27b5e4u}},
    {"FbmRidgedBillow", {0x3f69b142u, 0x3fe6c952u, 0x3fd128d2u, 0x3f71043eu}},
    {"FbmOneOctave", {0xbdf8fb3fu, 0xbd5a5599u, 0x00000000u, 0x3e7c1192u}},
    {"Const", {0x3ec00000u, 0x3ec00000u, 0x3ec00000u, 0x3ec00000u}},
    {"Abs", {0x3ef82e79u, 0x3d2c1c9au, 0x3e3827f2u, 0x3cef1b2cu}},
    {"Add", {0xbe139eb6u, 0xbebfa3e7u, 0x3e1ecf49u, 0xbeb1d4e8u}},
    {"Blend", {0xbf1db0d2u, 0xbde0ac15u, 0x3e3b4f0cu, 0x3dbc5a10u}},
    {"Clamp", {0xbe4ccccdu, 0xbd2c1c9au, 0x3e3827f2u, 0x3cef1b2cu}},
    {"ClampInverted", {0x3dcccccdu, 0x3dcccccdu, 0xbdcccccdu, 0x3dcccccdu}},
    {"Curve", {0xbf2b8eccu, 0xbd810200u, 0x3e88a0c0u, 0x3d334740u}},
    {"CurveBent", {0xbfc00000u, 0x3e283918u, 0xbf4a3540u, 0xbe8bf068u}},
    {"CurveAbsent", {0xc0400000u, 0xc0400000u, 0xc0400000u, 0xc0400000u}},
    {"Divide", {0xbfb62e6au, 0x3e017e6au, 0xc0e87fb8u, 0xbd9ec339u}},
    {"Exponent", {0x3e278359u, 0x39bdc19cu, 0x3c60b76cu, 0x39189ddcu}},
    {"ExponentNegativeBase", {0xbde940f0u, 0xb89b9704u, 0x3bbe97ebu, 0x37d096e4u}},
    {"Invert", {0x3ef82e79u, 0x3d2c1c9au, 0xbe3827f2u, 0xbcef1b2cu}},
    {"Max", {0x3eae5f1eu, 0xbd2c1c9au, 0x3e3827f2u, 0x3cef1b2cu}},
    {"Min", {0xbef82e79u, 0xbeaa2054u, 0xbccac547u, 0xbec0c69bu}},
    {"Multiply", {0xbe290bcdu, 0x3c64c175u, 0xbb91dd6fu, 0xbc340de1u}},
    {"Power", {0x3e870610u, 0x3cca48d7u, 0x3da2f7ccu, 0x3c9a8c91u}},
    {"Subtract", {0xbf5346ccu, 0x3e949cc1u, 0x3e51809bu, 0x3ecfb84eu}},
    {"Terrace", {0xbebe0b9eu, 0xbe8560e4u, 0xbe51f604u, 0xbe788728u}},
    {"TerraceNarrow", {0xbef82e79u, 0x3f000000u, 0x3f000000u, 0x3f000000u}},
    {"Translate", {0x3e637b38u, 0xbe80765eu, 0xbe8c64a8u, 0xbf123985u}},
    {"Weight", {0xbde88b6cu, 0x3e5fbaa4u, 0x3ec50efbu, 0x3e8b3546u}},
    {"WeightOver", {0xbf000000u, 0xbf000000u, 0xbeffffffu, 0xbeffffffu}},
};
// The f suffix matters: 0.1f widened to double is not the double 0.1, so kPinnedNoise pins
// different inputs even where the digits look alike.
const float kPoints[4][3] = {{0.1f, 0.2f, 0.3f}, {-0.6f, 0.48f, 0.64f}, {0.0f, -1.0f, 0.0f}, {123.25f, -77.5f, 3.125f}};

struct PinnedNoise {
    double x, y, z;
    // Noise is compared at full double precision, hence 64 bits here against 32 for the float
    // module values.
    std::uint64_t bits;
};
// Seventeen significant digits are enough to restore a double exactly. The points cover both
// signs, whole and fractional coordinates, and indices that wrap: -2000.456 lies in cell -2001,
// which masked with 255 is 47.
const PinnedNoise kPinnedNoise[] = {
    {0.10000000000000001, 0.20000000000000001, 0.29999999999999999, 0xbfbf1f67de3f08c4ull},
    {-0.59999999999999998, 0.47999999999999998, 0.64000000000000001, 0xbfab4ab1e8a6bf40ull},
    {1.5, -2.25, 3.75, 0x3fc4c98800000000ull},
    {-0.5, -0.5, -0.5, 0x3fc0000000000000ull},
    {1000.123, -2000.4559999999999, 0.78900000000000003, 0x3fb06312134667b0ull},
    {12, 0.5, -7, 0xbfd0000000000000ull},
};

TEST(PinnedValues, EveryModuleKindAtFixedPoints) {
    std::map<std::string, noise::ModulePtr> modules;
    // Two cases with the same name would share one entry, leaving the map smaller than the number
    // of cases.
    for (const auto& c : noise_test::AllModuleCases()) modules[c.name] = c.module;
    // Catches a module kind added without a pinned row; the lookup below catches a row whose
    // module is gone.
    EXPECT_EQ(modules.size(), std::size(kPinned));
    for (auto level : {noise::simd::Level::Portable, noise::simd::Level::Vector, noise::simd::Level::AVX2}) {
        noise::simd::ForceLevel(level);
        for (const auto& pin : kPinned) {
            // Must come before the subscript, which would insert a default-constructed pointer for
            // an unknown name and then call through it.
            ASSERT_TRUE(modules.count(pin.name)) << pin.name;
            const auto& m = modules[pin.name];
            float x[4], y[4], z[4], batch[4];
            for (int i = 0; i < 4; ++i) {
                // GetValues takes one array per axis, so the rows of kPoints are split into
                // columns.
                x[i] = kPoints[i][0];
                y[i] = kPoints[i][1];
                z[i] = kPoints[i][2];
            }
            m->GetValues(x, y, z, batch, 4);
            for (int i = 0; i < 4; ++i) {
                // The single and the batch result are checked against the same bits, so the two
                // paths cannot drift apart at these points.
                EXPECT_EQ(Bits(m->GetValue(x[i], y[i], z[i])), pin.bits[i]) << pin.name << " point " << i;
                EXPECT_EQ(Bits(batch[i]), pin.bits[i]) << pin.name << " batch point " << i;
            }
        }
    }
    // Puts back the level choice, so that later tests in the same process do not run at the last
    // forced level.
    noise::simd::ResetLevel();
}

TEST(PinnedValues, GradientNoiseAtFixedPoints) {
    for (auto level : {noise::simd::Level::Portable, noise::simd::Level::Vector, noise::simd::Level::AVX2}) {
        noise::simd::ForceLevel(level);
        for (const auto& pin : kPinnedNoise) {
            EXPECT_EQ(Bits(noise::PerlinNoise::Noise(pin.x, pin.y, pin.z)), pin.bits)
                << pin.x << " " << pin.y << " " << pin.z;
        }
    }
    noise::simd::ResetLevel();
}

}  // namespace
