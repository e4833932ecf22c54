/*
 * Checks module results against values worked out by hand or recomputed step by step in the test.
 * Constant leaves from C isolate an operator's formula; Fbm leaves serve where the evaluated point
 * has to matter. Many comparisons are exact, through EXPECT_EQ or Bits, so they fix the order and
 * precision of the float operations and not just the formula. The curve tests also call
 * BezierCurve directly, because Curve rescales both the time and the result around it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "ModuleCases.h"
#include "noise/Modules.h"

namespace {

using namespace noise;
using noise_test::Bits;

ModulePtr C(float v) { return std::make_shared<Const>(v); }

TEST(Modules, BareModuleBaseYieldsZero) {
    ModuleBase m;
    EXPECT_EQ(m.GetValue(0.3f, -2.0f, 7.0f), 0.0f);
}

// An empty sum is 0. The ridged flag makes |0| * -2 + 1 = 1 of it and the billow flag 2 * |0| = 0;
// a negative octave count acts like zero octaves.
TEST(Fbm, ZeroOctavesGiveZeroOneOrZero) {
    EXPECT_EQ(Fbm(1, 2, 0.5f, 0, 0, false, false).GetValue(0.3f, 0.4f, 0.5f), 0.0f);
    EXPECT_EQ(Fbm(1, 2, 0.5f, 0, 0, true, false).GetValue(0.3f, 0.4f, 0.5f), 1.0f);
    EXPECT_EQ(Fbm(1, 2, 0.5f, 0, 0, false, true).GetValue(0.3f, 0.4f, 0.5f), 0.0f);
    EXPECT_EQ(Fbm(1, 2, 0.5f, -3, 0, true, false).GetValue(0.3f, 0.4f, 0.5f), 1.0f);
}

TEST(Fbm, SumsOctavesInSinglePrecision) {
    const float x = 0.31f, y = -0.62f, z = 0.77f;
    const Fbm fbm(1.5f, 2.0f, 0.5f, 3, 2.25f, false, false);
    float sum = 0, f = 1.5f, amp = 1;
    for (int o = 0; o < 3; ++o) {
        // The seed is added before the frequency is applied, and the double from Noise is narrowed
        // to float before the amplitude; doing either later could round differently and change the
        // bits. The octaves use frequencies 1.5, 3, 6 and amplitudes 1, 0.5, 0.25.
        const float n = static_cast<float>(PerlinNoise::Noise(f * (x + 2.25f), f * (y + 2.25f), f * (z + 2.25f)));
        sum += amp * n;
        f *= 2.0f;
        amp *= 0.5f;
    }
    EXPECT_EQ(Bits(fbm.GetValue(x, y, z)), Bits(sum));
    // For a sum of 0.75 ridged gives -0.5. With both flags billow then gives 1; in the other order
    // 1.5 would become -2.
    const float ridged = std::fabs(sum) * -2.0f + 1.0f;
    EXPECT_EQ(Bits(Fbm(1.5f, 2.0f, 0.5f, 3, 2.25f, true, false).GetValue(x, y, z)), Bits(ridged));
    EXPECT_EQ(Bits(Fbm(1.5f, 2.0f, 0.5f, 3, 2.25f, false, true).GetValue(x, y, z)), Bits(2.0f * std::fabs(sum)));
    // Both flags: ridged first, then billow.
    EXPECT_EQ(Bits(Fbm(1.5f, 2.0f, 0.5f, 3, 2.25f, true, true).GetValue(x, y, z)), Bits(2.0f * std::fabs(ridged)));
}

// x + s is rounded to float in the same way inside the seeded module and here in the call, so the
// bits match.
TEST(Fbm, SeedIsAnOffsetOfAllThreeCoordinates) {
    noise_test::Random r(3);
    for (float s : {12.5f, -700.0f, 0.125f}) {
        const Fbm seeded(1.1f, 2.0f, 0.5f, 5, s, false, false);
        const Fbm plain(1.1f, 2.0f, 0.5f, 5, 0.0f, false, false);
        for (int i = 0; i < 50; ++i) {
            const float x = r.Uniform(-1, 1), y = r.Uniform(-1, 1), z = r.Uniform(-1, 1);
            EXPECT_EQ(Bits(seeded.GetValue(x, y, z)), Bits(plain.GetValue(x + s, y + s, z + s)));
        }
    }
}

// Rows are trees of constants, so the point has no effect. Blend weighs by (c + 1) / 2: control 3
// gives weight 2 and 1 + 2 * 2 = 5. With Clamp min 1 and max -1 the lower bound is tested first:
// 0.99 becomes 1, while 1.0 passes that test and is cut to -1. Weight limits its weight to 0..1: 2
// acts as 1 and yields -0.5, -1 acts as 0 and yields the input 2.
TEST(Operators, ValueTable) {
    struct Case {
        const char* name;
        ModulePtr module;
        float expected;
    } cases[] = {
        {"Abs", std::make_shared<Abs>(C(-0.75f)), 0.75f},
        {"Add", std::make_shared<Add>(C(0.5f), C(0.25f)), 0.75f},
        {"Blend mid", std::make_shared<Blend>(C(1.0f), C(3.0f), C(0.0f)), 2.0f},
        {"Blend c=3 extrapolates", std::make_shared<Blend>(C(1.0f), C(3.0f), C(3.0f)), 1.0f + 2.0f * 2.0f},
        {"Clamp low", std::make_shared<Clamp>(-0.5f, 0.5f, C(-2.0f)), -0.5f},
        {"Clamp high", std::make_shared<Clamp>(-0.5f, 0.5f, C(2.0f)), 0.5f},
        {"Clamp inside", std::make_shared<Clamp>(-0.5f, 0.5f, C(0.25f)), 0.25f},
        {"Clamp min>max at min", std::make_shared<Clamp>(1.0f, -1.0f, C(1.0f)), -1.0f},
        {"Clamp min>max above", std::make_shared<Clamp>(1.0f, -1.0f, C(5.0f)), -1.0f},
        {"Clamp min>max below", std::make_shared<Clamp>(1.0f, -1.0f, C(0.99f)), 1.0f},
        {"Clamp min>max far below", std::make_shared<Clamp>(1.0f, -1.0f, C(-5.0f)), 1.0f},
        {"Const", C(0.375f), 0.375f},
        {"Divide", std::make_shared<Divide>(C(1.0f), C(4.0f)), 0.25f},
        {"Exponent", std::make_shared<Exponent>(2.0f, C(3.0f)), 9.0f},
        {"Exponent root", std::make_shared<Exponent>(0.5f, C(2.25f)), 1.5f},
        {"Invert", std::make_shared<Invert>(C(0.5f)), -0.5f},
        {"Max", std::make_shared<Max>(C(0.5f), C(0.25f)), 0.5f},
        {"Min", std::make_shared<Min>(C(0.5f), C(0.25f)), 0.25f},
        {"Multiply", std::make_shared<Multiply>(C(0.5f), C(-3.0f)), -1.5f},
        {"Power", std::make_shared<Power>(C(2.0f), C(-2.0f)), 0.25f},
        {"Subtract", std::make_shared<Subtract>(C(0.5f), C(2.0f)), -1.5f},
        {"Terrace 1", std::make_shared<Terrace>(-1.0f, 1.0f, 1.0f, C(1.0f)), 0.0f},
        {"Terrace -1", std::make_shared<Terrace>(-1.0f, 1.0f, 1.0f, C(-1.0f)), -0.5f},
        {"Terrace 0", std::make_shared<Terrace>(-1.0f, 1.0f, 1.0f, C(0.0f)), -0.25f},
        {"Terrace outside", std::make_shared<Terrace>(-1.0f, 1.0f, 1.0f, C(1.5f)), 1.5f},
        {"Terrace power clamps", std::make_shared<Terrace>(-1.0f, 1.0f, 10.0f, C(1.0f)), 1.0f},
        {"Weight", std::make_shared<Weight>(C(2.0f), 0.25f, 1.0f), 0.75f * 2.0f + 0.25f},
        {"Weight over 1", std::make_shared<Weight>(C(2.0f), 2.0f, -0.5f), -0.5f},
        {"Weight below 0", std::make_shared<Weight>(C(2.0f), -1.0f, -0.5f), 2.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(c.module->GetValue(0.1f, 0.2f, 0.3f), c.expected) << c.name;
}

// Such operands give infinities or NaN and no exception. A negative base has a real power for the
// whole exponent 3, (-2)^3 = -8, but not for 0.5.
TEST(Operators, IeeeSpecialValuesPropagate) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Divide(C(1.0f), C(0.0f)).GetValue(0, 0, 0), inf);
    EXPECT_EQ(Divide(C(-1.0f), C(0.0f)).GetValue(0, 0, 0), -inf);
    EXPECT_TRUE(std::isnan(Divide(C(0.0f), C(0.0f)).GetValue(0, 0, 0)));
    EXPECT_TRUE(std::isnan(Exponent(0.5f, C(-4.0f)).GetValue(0, 0, 0)));
    EXPECT_EQ(Exponent(3.0f, C(-2.0f)).GetValue(0, 0, 0), -8.0f);
    // NaN: both Clamp tests fail and the value passes; Max/Min give b; Terrace passes it on.
    EXPECT_TRUE(std::isnan(Clamp(-1, 1, C(nan)).GetValue(0, 0, 0)));
    // A comparison with NaN is false, so the second child is taken and the order of the children
    // matters. std::fmax, which ignores a NaN, would break the next line.
    EXPECT_EQ(Max(C(nan), C(2.0f)).GetValue(0, 0, 0), 2.0f);
    EXPECT_TRUE(std::isnan(Max(C(2.0f), C(nan)).GetValue(0, 0, 0)));
    EXPECT_EQ(Min(C(nan), C(2.0f)).GetValue(0, 0, 0), 2.0f);
    EXPECT_TRUE(std::isnan(Terrace(-1, 1, 1, C(nan)).GetValue(0, 0, 0)));
}

TEST(Operators, TranslateShiftsThePoint) {
    const ModulePtr fbm = noise_test::MakeFbm(0.0f);
    const Translate t(0.5f, -1.25f, 3.0f, fbm);
    EXPECT_EQ(Bits(t.GetValue(0.2f, 0.3f, 0.4f)), Bits(fbm->GetValue(0.2f + 0.5f, 0.3f - 1.25f, 0.4f + 3.0f)));
}

// In the Blend line a is both the first input and the control: control -1 would give a, 0 the
// midpoint and 1 gives b.
TEST(Operators, ChildrenAreEvaluatedAtTheSamePoint) {
    const ModulePtr a = noise_test::MakeFbm(1.0f), b = noise_test::MakeFbm(2.0f);
    const float x = 0.6f, y = -0.1f, z = 0.3f;
    const float va = a->GetValue(x, y, z), vb = b->GetValue(x, y, z);
    EXPECT_EQ(Bits(Subtract(a, b).GetValue(x, y, z)), Bits(va - vb));
    EXPECT_EQ(Bits(Divide(a, b).GetValue(x, y, z)), Bits(va / vb));
    EXPECT_EQ(Bits(Blend(a, b, a).GetValue(x, y, z)), Bits(va + (vb - va) * ((va + 1.0f) * 0.5f)));
}

// A missing child is refused while the tree is being built, not at evaluation. Curve accepts
// absent keyframes; its line here throws because of the child.
TEST(Operators, NullChildIsRejected) {
    EXPECT_THROW(Abs(nullptr), std::invalid_argument);
    EXPECT_THROW(Add(C(1), nullptr), std::invalid_argument);
    EXPECT_THROW(Curve(std::nullopt, nullptr), std::invalid_argument);
}

// Curve turns the input a into the time (a + 1) / 2 and the result v into 2v - 1: input 0 becomes
// time 0.5, value 0.5 and output 0. Inputs beyond -1 and 1 get the end values.
TEST(Curve, DefaultKeyframesMapTheRangeOntoItself) {
    const auto keys = noise_test::DefaultKeys();
    struct Case {
        float in, out;
    } cases[] = {{-1.0f, -1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-5.0f, -1.0f}, {5.0f, 1.0f}};
    for (const auto& c : cases) EXPECT_EQ(Curve(keys, C(c.in)).GetValue(0, 0, 0), c.out) << c.in;
    // 2 (3t^2 - 2t^3) - 1 with t = (a + 1) / 2.
    const float a = 0.5f, t = 0.75f;
    // The curve value is 0.84375 and the output 0.6875.
    EXPECT_FLOAT_EQ(Curve(keys, C(a)).GetValue(0, 0, 0), 2.0f * (3 * t * t - 2 * t * t * t) - 1.0f);
}

// Input -1 is time 0, ahead of the first keyframe at 0.2. No segment has started by then, and the
// result is the last keyframe's 0.8, not the first one's 0.1; Curve makes 0.6 of it.
TEST(Curve, BeforeTheFirstKeyframeGivesTheLastValue) {
    const std::vector<SerializableKeyframe> keys = {SerializableKeyframe(0, 0, 0.2f, 0.1f),
                                                    SerializableKeyframe(0, 0, 1.0f, 0.8f)};
    EXPECT_FLOAT_EQ(Curve(keys, C(-1.0f)).GetValue(0, 0, 0), 2.0f * 0.8f - 1.0f);
    EXPECT_FLOAT_EQ(BezierCurve::Evaluate(0.1f, keys), 0.8f);
}

// Absent and empty lists differ: Evaluate gives -1 for no list, which Curve turns into 2 * -1 - 1
// = -3, and 0 for an empty one.
TEST(Curve, AbsentKeyframesGiveMinusThree) {
    EXPECT_EQ(Curve(std::nullopt, C(0.3f)).GetValue(0, 0, 0), -3.0f);
    EXPECT_EQ(BezierCurve::Evaluate(0.5f, std::optional<std::vector<SerializableKeyframe>>{}), -1.0f);
    EXPECT_EQ(BezierCurve::Evaluate(0.5f, std::vector<SerializableKeyframe>{}), 0.0f);
}

// Tangents are multiplied by the segment length d = 3 - 1 = 2, since t runs from 0 to 1 and not
// over the time. With t = 0.25 the four terms are 0.09375, 0.5625, 0.421875 and 0.234375, together
// 1.3125.
TEST(BezierCurve, HermiteSegmentWithScaledTangents) {
    const SerializableKeyframe k1(0.0f, 2.0f, 1.0f, 0.5f);   // outTangent 2 at time 1, value 0.5
    const SerializableKeyframe k2(-1.0f, 0.0f, 3.0f, 1.5f);  // inTangent -1 at time 3, value 1.5
    const float t = 0.25f, d = 2.0f;
    const float t2 = t * t, t3 = t2 * t;
    const float expected = (t3 - t2) * (d * -1.0f) + (t3 - 2 * t2 + t) * (2.0f * d) + (2 * t3 - 3 * t2 + 1) * 0.5f +
                           (3 * t2 - 2 * t3) * 1.5f;
    EXPECT_EQ(Bits(BezierCurve::Bezier(t, k1, k2)), Bits(expected));
    EXPECT_EQ(BezierCurve::Bezier(0.0f, k1, k2), 0.5f);
    EXPECT_EQ(BezierCurve::Bezier(1.0f, k1, k2), 1.5f);
    // Evaluate picks the segment around the time.
    const std::vector<SerializableKeyframe> keys = {SerializableKeyframe(0, 0, 0.0f, 0.0f), k1, k2};
    // Time 1.5 lies (1.5 - 1) / 2 = 0.25 into the segment from k1 to k2, the same t as above.
    EXPECT_EQ(Bits(BezierCurve::Evaluate(1.5f, keys)), Bits(expected));
    EXPECT_EQ(BezierCurve::Evaluate(3.0f, keys), 1.5f);
    EXPECT_EQ(BezierCurve::Evaluate(1.0f, keys), 0.5f);  // exactly on a keyframe: its segment starts there
}

TEST(BezierCurve, TiesGoToTheLaterKeyframeAndNaNStopsTheScan) {
    // Two keyframes at the same time: the later one starts the segment.
    const std::vector<SerializableKeyframe> keys = {
        SerializableKeyframe(0, 0, 0.0f, 0.0f), SerializableKeyframe(0, 0, 0.5f, 9.0f),
        SerializableKeyframe(0, 0, 0.5f, 0.25f), SerializableKeyframe(0, 0, 1.0f, 1.0f)};
    EXPECT_EQ(BezierCurve::Evaluate(0.5f, keys), 0.25f);
    // A NaN time ends with the last keyframe's value, as a time before the first keyframe does.
    EXPECT_EQ(BezierCurve::Evaluate(std::numeric_limits<float>::quiet_NaN(), keys), 1.0f);
}

// Comparisons with a NaN time are false, so the scan must stop on a keyframe later than the wanted
// time, not on one that fails to be earlier or equal; the second form would halt at the NaN
// keyframe and leave the later ones unreached.
TEST(BezierCurve, AKeyframeWithANaNTimeDoesNotStopTheScan) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<SerializableKeyframe> keys = {
        SerializableKeyframe(0, 0, 0.0f, 0.0f), SerializableKeyframe(0, 0, nan, 5.0f),
        SerializableKeyframe(1.0f, -1.0f, 0.5f, 0.25f), SerializableKeyframe(2.0f, 0.0f, 1.0f, 1.0f)};
    // The scan passes the NaN keyframe (never chosen) and picks the segment from 0.5 to 1.
    EXPECT_EQ(Bits(BezierCurve::Evaluate(0.75f, keys)), Bits(BezierCurve::Bezier(0.5f, keys[2], keys[3])));
    EXPECT_EQ(BezierCurve::Evaluate(1.0f, keys), 1.0f);
    // Before the NaN keyframe's successor the chosen keyframe is the first: its segment runs to
    // the NaN keyframe.
    EXPECT_TRUE(std::isnan(BezierCurve::Evaluate(0.25f, keys)));
}

}  // namespace
