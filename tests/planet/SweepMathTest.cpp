#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "planet/SweepMath.h"

using namespace planet;
using engine::Vec3;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kSweepNaN = std::numeric_limits<float>::quiet_NaN();

// Same value, bit for bit (any NaN matches any NaN: the lanes need not keep its payload).
::testing::AssertionResult SameFloat(float a, float b) {
    if (std::isnan(a) && std::isnan(b)) return ::testing::AssertionSuccess();
    if (std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " (0x" << std::hex << std::bit_cast<std::uint32_t>(a) << ") vs " << b
                                         << " (0x" << std::bit_cast<std::uint32_t>(b) << ")";
}

// The culling angle as the level-of-detail sweep defines it, from the engine's normalisation.
float ReferenceAngle(const Vec3& view, const Vec3& planetPosition, const Vec3& point) {
    const Vec3 b = engine::SafeNormalize(planetPosition - point);
    const float denom = std::sqrt(glm::dot(view, view) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    return glm::degrees(std::acos(std::clamp(glm::dot(view, b) / denom, -1.0f, 1.0f)));
}

// Points that reach every branch: ordinary, on the centre, within 1e-5 of it, along and against
// the view (cosines rounded past +-1), signed zeros, huge, infinite and NaN coordinates; and
// one whose squared length depends on the order of the additions.
std::vector<Vec3> Points(const Vec3& centre, const Vec3& view) {
    return {
        Vec3(3.0f, 12.0f, -4.0f),
        Vec3(-7.25f, 0.5f, 9.0f),
        centre,
        centre + Vec3(4e-6f, -3e-6f, 0.0f),
        centre + Vec3(1e-5f, 0.0f, 0.0f),
        centre - view * 10.0f,
        centre + view * 10.0f,
        centre - view * 3.3f + Vec3(1e-6f, 0.0f, 0.0f),
        Vec3(-0.0f, 0.0f, -0.0f),
        Vec3(0.0f, -0.0f, 0.0f),
        Vec3(3e38f, 3e38f, 1.0f),
        Vec3(kInf, 1.0f, 2.0f),
        Vec3(1.0f, kSweepNaN, 2.0f),
        Vec3(1e-20f, 1e-20f, 1e-20f),
        Vec3(0.1f, 0.2f, 0.3f),
        Vec3(10.0f, 0.0f, 0.0f),
        // y * y = z * z = 0.6 ulp(1): (1 + y y) + z z rounds to 1 + 2 ulp, 1 + (y y + z z) to 1 + 1 ulp
        Vec3(1.0f, 2.674e-4f, 2.674e-4f),
    };
}

TEST(SweepMath, FourLaneDistancesEqualTheScalarLengths) {
    const Vec3 targets[] = {Vec3(0.0f), Vec3(0.3f, 14.0f, -0.2f), Vec3(-0.0f, 3e38f, 1.0f),
                            Vec3(kSweepNaN, 0.0f, 0.0f)};
    for (const Vec3& target : targets) {
        const std::vector<Vec3> points = Points(Vec3(0.5f, -1.0f, 2.0f), Vec3(0.0f, 0.0f, 1.0f));
        for (std::size_t first = 0; first + 4 <= points.size(); ++first) {
            float x[4], y[4], z[4], out[4];
            for (int k = 0; k < 4; ++k) {
                x[k] = points[first + k].x;
                y[k] = points[first + k].y;
                z[k] = points[first + k].z;
            }
            ProbeDistances4(x, y, z, target, out);
            for (int k = 0; k < 4; ++k) {
                EXPECT_TRUE(SameFloat(out[k], glm::length(points[first + k] - target))) << first + k;
                EXPECT_TRUE(SameFloat(out[k], ProbeDistance(points[first + k], target))) << first + k;
            }
        }
    }
}

TEST(SweepMath, FourLaneCullingAnglesEqualTheDefinition) {
    struct Case {
        const char* name;
        Vec3 view;
        Vec3 centre;
    };
    const Case cases[] = {
        {"planet at the origin", engine::SafeNormalize(Vec3(0.0f) - Vec3(0, 40, 0)), Vec3(0.0f)},
        {"moved planet, slanted view", engine::SafeNormalize(Vec3(0.5f, -1.0f, 2.0f) - Vec3(3, 12, -4)),
         Vec3(0.5f, -1.0f, 2.0f)},
        {"no view direction", Vec3(0.0f), Vec3(1.0f, 2.0f, 3.0f)},
        {"unnormalised view", Vec3(0.0f, -3.0f, 0.5f), Vec3(0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Vec3> points = Points(c.centre, c.view);
        // Every point in every lane: windows of four starting at each point, wrapping around.
        for (std::size_t first = 0; first < points.size(); ++first) {
            float x[4], y[4], z[4], out[4];
            for (int k = 0; k < 4; ++k) {
                const Vec3& p = points[(first + k) % points.size()];
                x[k] = p.x;
                y[k] = p.y;
                z[k] = p.z;
            }
            CullingAngles4(c.view, c.centre, x, y, z, out);
            for (int k = 0; k < 4; ++k) {
                const Vec3& p = points[(first + k) % points.size()];
                EXPECT_TRUE(SameFloat(out[k], ReferenceAngle(c.view, c.centre, p))) << (first + k) % points.size();
                EXPECT_TRUE(SameFloat(out[k], CullingAngle(c.view, c.centre, p))) << (first + k) % points.size();
            }
        }
    }
}

TEST(SweepMath, CullingAnglesAtTheEnds) {
    const Vec3 view(0.0f, -1.0f, 0.0f), centre(0.0f);
    float x[4] = {0.0f, 0.0f, 0.0f, 5.0f}, y[4] = {10.0f, -10.0f, 0.0f, 0.0f}, z[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float out[4];
    CullingAngles4(view, centre, x, y, z, out);
    EXPECT_EQ(out[0], 0.0f);             // facing the viewer
    EXPECT_NEAR(out[1], 180.0f, 1e-4f);  // the far side
    EXPECT_EQ(out[2], 0.0f);             // on the centre: no direction
    EXPECT_NEAR(out[3], 90.0f, 1e-4f);
}

}  // namespace
