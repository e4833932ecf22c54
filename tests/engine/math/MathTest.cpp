#include <gtest/gtest.h>

#include "engine/math/Math.h"

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, CoordinateConvention) {
    // +90 about +y turns +z into +x; about +x turns +y into +z; about +z turns +x into +y.
    ExpectNear(AngleAxis(90, kUp) * kForward, kRight);
    ExpectNear(AngleAxis(90, kRight) * kUp, kForward);
    ExpectNear(AngleAxis(90, kForward) * kRight, kUp);
}

TEST(Math, EulerAppliesZThenXThenY) {
    Quat q = Euler(30, 40, 50);
    Quat manual = AngleAxis(40, kUp) * AngleAxis(30, kRight) * AngleAxis(50, kForward);
    ExpectNear(q * Vec3(0.3f, -0.7f, 0.2f), manual * Vec3(0.3f, -0.7f, 0.2f));
    // Round trip, including negative angles wrapped to [0, 360).
    struct Case {
        Vec3 in, out;
    };
    for (Case c : {Case{{10, 20, 30}, {10, 20, 30}}, Case{{-10, 200, 5}, {350, 200, 5}}, Case{{0, 0, 0}, {0, 0, 0}},
                   Case{{80, 170, 300}, {80, 170, 300}}}) {
        ExpectNear(EulerAngles(Euler(c.in)), c.out, 2e-3f);
    }
    // Straight up (gimbal lock) still reproduces the rotation.
    Quat up = Euler(90, 30, 0);
    ExpectNear(Euler(EulerAngles(up)) * kForward, up * kForward);
}

TEST(Math, LookAlong) {
    Quat q = LookAlong(Vec3(1, 0, 0), kUp);
    ExpectNear(q * kForward, kRight);
    ExpectNear(q * kUp, kUp);
    // Up is made perpendicular; the direction is exact.
    Quat tilted = LookAlong(Vec3(0, 1, 1), kUp);
    ExpectNear(tilted * kForward, glm::normalize(Vec3(0, 1, 1)));
    EXPECT_NEAR(glm::dot(tilted * kUp, tilted * kForward), 0.0f, 1e-5f);
    // Degenerate inputs give a valid rotation.
    ExpectNear(LookAlong(Vec3(0), kUp) * kForward, kForward);
    ExpectNear(LookAlong(Vec3(0, 2, 0), kUp) * kForward, kUp);
}

TEST(Math, SlerpOfRotationsAndVectors) {
    Quat a = kIdentity, b = AngleAxis(90, kUp);
    ExpectNear(Slerp(a, b, 0.5f) * kForward, AngleAxis(45, kUp) * kForward);
    ExpectNear(Slerp(a, b, 2.0f) * kForward, kRight);  // t is clamped
    // Position vectors: direction on the great circle, length interpolated.
    Vec3 v = SlerpVectors(Vec3(0, 0, 2), Vec3(4, 0, 0), 0.5f);
    EXPECT_NEAR(glm::length(v), 3.0f, 1e-4f);
    ExpectNear(glm::normalize(v), glm::normalize(Vec3(1, 0, 1)));
    // Opposite vectors still turn (no NaN).
    Vec3 o = SlerpVectors(Vec3(1, 0, 0), Vec3(-1, 0, 0), 0.5f);
    EXPECT_NEAR(glm::length(o), 1.0f, 1e-4f);
    EXPECT_NEAR(o.x, 0.0f, 1e-4f);
}

TEST(Math, ScalarHelpersAndNormalize) {
    EXPECT_EQ(Clamp01(-1.0f), 0.0f);
    EXPECT_EQ(Clamp01(2.0f), 1.0f);
    EXPECT_EQ(LerpClamped(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(LerpClamped(2.0f, 4.0f, 7.0f), 4.0f);
    EXPECT_EQ(SafeNormalize(Vec3(9e-6f, 0, 0)), Vec3(0.0f));
    ExpectNear(SafeNormalize(Vec3(2e-5f, 0, 0)), Vec3(1, 0, 0));
}

TEST(Math, SmoothDampConvergesWithoutOvershoot) {
    float v = 0.0f, x = 0.0f;
    float prev = x;
    for (int i = 0; i < 200; ++i) {
        x = SmoothDamp(x, 10.0f, v, 0.3f, 1.0f / 60.0f);
        EXPECT_GE(x, prev);
        EXPECT_LE(x, 10.0f);
        prev = x;
    }
    EXPECT_NEAR(x, 10.0f, 1e-2f);
    // Roughly smoothTime to cover most of the way: after 0.3 s well past half.
    float v2 = 0.0f, y = 0.0f;
    for (int i = 0; i < 18; ++i) y = SmoothDamp(y, 1.0f, v2, 0.3f, 1.0f / 60.0f);
    EXPECT_GT(y, 0.5f);
    EXPECT_LT(y, 0.9f);
    Vec3 vel(0.0f), p(0.0f);
    for (int i = 0; i < 300; ++i) p = SmoothDamp(p, Vec3(1, 2, 3), vel, 0.2f, 1.0f / 60.0f);
    ExpectNear(p, Vec3(1, 2, 3), 1e-3f);
}
