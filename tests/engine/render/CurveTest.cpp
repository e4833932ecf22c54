#include <gtest/gtest.h>

#include "engine/render/Curve.h"

using namespace engine;

TEST(Curve, LinearHoldsTheEndValuesOutsideTheKeys) {
    const Curve c = Curve::Linear(0, 0, 1, 1);
    const float cases[][2] = {{-5, 0}, {0, 0}, {0.25f, 0.25f}, {0.5f, 0.5f}, {0.9f, 0.9f}, {1, 1}, {7, 1}};
    for (const auto& tc : cases) EXPECT_NEAR(c.Evaluate(tc[0]), tc[1], 1e-6f) << "t=" << tc[0];
}

TEST(Curve, HermiteSegmentsUseTheTangents) {
    // Flat tangents: the smooth step 3s^2 - 2s^3 between 0 and 2.
    Curve flat({{0, 0, 0, 0}, {2, 2, 0, 0}});
    EXPECT_NEAR(flat.Evaluate(0.5f), 2 * (3 * 0.0625f - 2 * 0.015625f), 1e-6f);
    EXPECT_NEAR(flat.Evaluate(1.0f), 1.0f, 1e-6f);
    // Out tangent 4 at 0 to 0 at 1: h10 * out = (s^3 - 2s^2 + s) * 4 at s = 0.5 -> 0.5.
    Curve steep({{0, 0, 0, 4}, {1, 0, 0, 0}});
    EXPECT_NEAR(steep.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_TRUE(Curve().keys().empty());
    EXPECT_EQ(Curve().Evaluate(0.3f), 0.0f);
    EXPECT_EQ(Curve({{1, 5, 0, 0}}).Evaluate(-3), 5.0f);
}

TEST(Curve, EditingKeepsTimeOrder) {
    Curve c;
    EXPECT_EQ(c.AddKey(1, 10), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(2, 20), 2);
    EXPECT_EQ(c.AddKey(1, 99), -1);  // a key at that time exists
    EXPECT_EQ(c.length(), 3);
    EXPECT_EQ(c.MoveKey(0, {3, 30, 0, 0}), 2);
    EXPECT_EQ(c.keys()[0].time, 1);
    EXPECT_EQ(c.keys()[2].value, 30);
    c.SmoothTangents(1);  // through (1, 10) and (3, 30)
    c.SmoothTangents(2);  // one-sided: from (2, 20)
    EXPECT_EQ(c.keys()[1].inTangent, 10);
    EXPECT_EQ(c.keys()[2].outTangent, 10);
    EXPECT_NEAR(c.Evaluate(2.5f), 25.0f, 1e-3f);
    c.RemoveKey(0);
    c.RemoveKey(9);  // out of range: ignored
    EXPECT_EQ(c.length(), 2);
    EXPECT_EQ(c.Evaluate(0), 20);
}
