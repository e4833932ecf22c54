#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/PlanetFixture.h"

using namespace planet;
using namespace planet::test;
using engine::Vec2;
using S = SurfacePosition;

namespace {

// Brush positions and sizes that are no grid coordinate at all paint nothing and rebuild nothing.
TEST(PlanetReview, PaintAtPositionsFarOutsideEveryFaceChangesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vec2 pos;
        float brushSize;
    };
    const Case cases[] = {
        {{nan, 0.5f}, 0.1f}, {{0.5f, nan}, 0.1f}, {{-inf, 0.5f}, 0.1f}, {{0.5f, inf}, 0.1f},
        {{-3.0e9f, 0.5f}, 0.1f}, {{0.5f, 3.0e9f}, 0.1f}, {{0.5f, 0.5f}, nan}, {{0.5f, 0.5f}, inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y << " size " << c.brushSize);
        PlanetFixture f(false);
        f.Generate();
        int rebuilt = 0;
        f.planet->SurfaceGenerated.Subscribe([&](Surface&) { ++rebuilt; });
        f.planet->brushFalloff = false;
        f.planet->brushSize = c.brushSize;
        for (int face = 0; face < kFaceCount; ++face) {
            f.planet->Paint(f.Root(static_cast<std::size_t>(face)), c.pos);
            for (int g = 0; g < kFaceCount; ++g)
                for (float v : *f.planet->GetModifierArray(static_cast<S>(g))) ASSERT_EQ(v, 0.0f) << face;
        }
        EXPECT_EQ(rebuilt, 0);
    }
}

// The same brush, placed normally, still paints (the guard above does not swallow real strokes).
TEST(PlanetReview, PaintNearTheFaceEdgeStillOverhangs) {
    PlanetFixture f(false);
    f.Generate();
    f.planet->brushFalloff = false;
    f.planet->Paint(f.Root(0), Vec2(0.99f, 0.5f));  // TOP x from 121 to 132: 5 columns on RIGHT
    int top = 0, right = 0;
    for (float v : *f.planet->GetModifierArray(S::TOP)) top += v != 0.0f;
    for (float v : *f.planet->GetModifierArray(S::RIGHT)) right += v != 0.0f;
    EXPECT_EQ(top, 7 * 12);
    EXPECT_EQ(right, 5 * 12);
}

}  // namespace
