// Route: progress along a path, the pure-pursuit aim and the bend ahead.

#include <gtest/gtest.h>

#include "autoplay/Route.h"

namespace autoplay {
namespace {

using engine::Vec2;

// An L: 10 m north, then 10 m east.
Route L() { return Route({{0, 0}, {0, 10}, {0, 10}, {10, 10}}); }

TEST(Route, MeasuresAndInterpolatesItsPath) {
    const Route r = L();
    EXPECT_EQ(r.points().size(), 3u);  // the repeated corner is dropped
    EXPECT_FLOAT_EQ(r.length(), 20.0f);
    struct Case {
        float distance;
        Vec2 expected;
    };
    for (const Case& c : {Case{-1, {0, 0}}, Case{0, {0, 0}}, Case{4, {0, 4}}, Case{10, {0, 10}}, Case{15, {5, 10}},
                          Case{25, {10, 10}}}) {
        const Vec2 p = r.At(c.distance);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.distance;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.distance;
    }
}

TEST(Route, TracksForwardAndAimsAhead) {
    Route r = L();
    EXPECT_NEAR(r.Track({1, 3}), 3.0f, 1e-5f);  // beside the first leg
    const Vec2 aim = r.Aim(9.0f);               // round the corner
    EXPECT_NEAR(aim.x, 2.0f, 1e-5f);
    EXPECT_NEAR(aim.y, 10.0f, 1e-5f);
    // Progress never goes back, even when the position does.
    EXPECT_NEAR(r.Track({0, 1}), 3.0f, 1e-5f);
    EXPECT_NEAR(r.Track({6, 11}), 16.0f, 1e-5f);
    EXPECT_NEAR(r.remaining(), 4.0f, 1e-5f);
    // Past the end the aim is the last point.
    EXPECT_EQ(r.Aim(100.0f), Vec2(10, 10));
}

TEST(Route, DoesNotShortCutALoopThatPassesNearItself) {
    // Out 30 m, across 2 m, back 30 m: the return leg passes 2 m from the start.
    Route r({{0, 0}, {0, 30}, {2, 30}, {2, 0}});
    r.Track({0.5f, 1.0f});
    EXPECT_LT(r.progress(), 2.0f);
    // A position near the end of the path but also near the start keeps the early progress.
    r.Track({1.8f, 1.0f}, 15.0f);
    EXPECT_LT(r.progress(), 16.0f);
}

TEST(Route, SaysHowSharpTheComingBendIs) {
    Route r = L();
    r.Track({0, 2});
    EXPECT_NEAR(r.BendAhead(5.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(r.BendAhead(12.0f), 1.5707963f, 1e-4f);
    const Route empty;
    EXPECT_FLOAT_EQ(empty.length(), 0.0f);
    EXPECT_EQ(empty.Aim(3.0f), Vec2(0.0f));
}

}  // namespace
}  // namespace autoplay
