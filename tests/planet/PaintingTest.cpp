#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "tests/support/PlanetFixture.h"
#include "engine/core/Log.h"

using namespace planet;
using namespace planet::test;
using engine::Vec2;
using S = SurfacePosition;

namespace {

struct PaintFixture : PlanetFixture {
    std::map<Surface*, int> rebuilt;
    PaintFixture() : PlanetFixture(false) {
        planet->subdivisions = 2;
        Generate();
        planet->SurfaceGenerated.Subscribe([this](Surface& s) { ++rebuilt[&s]; });
        planet->brushFalloff = false;
    }
    const std::vector<float>& Grid(S face) { return *planet->GetModifierArray(face); }
    int Changed(S face) {
        int n = 0;
        for (float v : Grid(face)) n += v != 0.0f;
        return n;
    }
};

TEST(Painting, StampCoversTheBrushSquare) {
    PaintFixture f;  // brushSize 0.1, R = 128: b = 13, stamps -6 .. 5
    f.planet->Paint(f.Root(0), Vec2(0.25f, 0.25f));
    EXPECT_EQ(f.Changed(S::TOP), 144);
    const auto& g = f.Grid(S::TOP);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool inside = x >= 26 && x <= 37 && y >= 26 && y <= 37;
            ASSERT_EQ(g[x + 128 * y], inside ? f.planet->brushStrength : 0.0f) << x << "," << y;
        }
}

TEST(Painting, StrokeRebuildsExactlyTheTouchedRootPatches) {
    struct Case {
        Vec2 pos;
        std::vector<std::size_t> roots;
    };
    // subdivisions 2: TOP patches are roots 0 (0,0), 6 (1,0), 12 (0,1), 18 (1,1); LEFT (0,0) is 4.
    const Case cases[] = {
        {{0.25f, 0.25f}, {0}},
        {{0.5f, 0.25f}, {0, 6}},
        {{0.5f, 0.5f}, {0, 6, 12, 18}},
        {{0.01f, 0.25f}, {0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y);
        PaintFixture f;
        f.planet->Paint(f.Root(0), c.pos);
        std::map<Surface*, int> expected;
        for (std::size_t r : c.roots) expected[&f.Root(r)] = 1;
        EXPECT_EQ(f.rebuilt, expected);
    }
}

// After modifierResolution changes without ClearModifiers the grids keep their size: a stroke
// lands in the cells the samplers read and rebuilds the patches that read them.
TEST(Painting, StrokeUsesTheGridsSizeAfterTheFieldChanges) {
    for (const int changed : {64, 256}) {
        SCOPED_TRACE(changed);
        PaintFixture f;  // grids of 128
        f.planet->modifierResolution = changed;
        f.planet->Paint(f.Root(0), Vec2(0.25f, 0.25f));
        EXPECT_EQ(f.Changed(S::TOP), 144);
        EXPECT_EQ(f.Grid(S::TOP)[32 + 128 * 32], f.planet->brushStrength);
        EXPECT_EQ(f.planet->GetBilinearInterpolatedModifierAt(32.0f, 32.0f, S::TOP), f.planet->brushStrength);
        EXPECT_EQ(f.rebuilt, (std::map<Surface*, int>{{&f.Root(0), 1}}));
        // New patches read the same cells: a root made now covers the same quarter of the grid.
        f.planet->ClearSurfaces();
        f.Generate();
        EXPECT_EQ(f.Root(0).modifierResolution, 64.0f);
        EXPECT_EQ(f.Root(0).modifierStartX, 0.0f);
        EXPECT_EQ(f.Root(6).modifierStartX, 64.0f);
    }
}

TEST(Painting, OverhangContinuesOnTheNeighbourFace) {
    PaintFixture f;
    f.planet->Paint(f.Root(0), Vec2(0.01f, 0.25f));  // x from -5 to 6 on TOP
    // TOP x < 0 continues on LEFT at (y, -x - 1): five columns of twelve.
    EXPECT_EQ(f.Changed(S::TOP), 7 * 12);
    EXPECT_EQ(f.Changed(S::LEFT), 5 * 12);
    EXPECT_EQ(f.Grid(S::LEFT)[32 + 128 * 0], f.planet->brushStrength);  // TOP (-1, 32)
}

TEST(Painting, SetAndLimits) {
    struct Case {
        Planet::BrushMode mode;
        float start, strength, setValue, expected;
    };
    const Case cases[] = {
        {Planet::BrushMode::SET, 0.0f, 1.0f, 0.4f, 0.4f},
        {Planet::BrushMode::SET, 0.0f, 1.0f, 3.0f, 1.0f},   // within the high limit
        {Planet::BrushMode::SET, 0.2f, 0.5f, 0.6f, 0.4f},   // halfway
        {Planet::BrushMode::SET, 0.2f, 7.0f, 0.6f, 0.6f},   // weight clamped to 1
        {Planet::BrushMode::ADD, 0.95f, 0.1f, 0.0f, 1.0f},  // beyond the high limit
        {Planet::BrushMode::SUBSTRACT, -0.95f, 0.1f, 0.0f, -1.0f},
        {Planet::BrushMode::SUBSTRACT, 0.5f, 0.125f, 0.0f, 0.375f},
    };
    for (const auto& c : cases) {
        PaintFixture f;
        auto* g = f.planet->modifiers.Writable(S::FRONT);
        std::fill(g->begin(), g->end(), c.start);
        f.planet->brushMode = c.mode;
        f.planet->brushStrength = c.strength;
        f.planet->brushSetValue = c.setValue;
        f.planet->Paint(f.Root(1), Vec2(0.5f, 0.5f));
        EXPECT_FLOAT_EQ(f.Grid(S::FRONT)[64 + 128 * 64], c.expected) << static_cast<int>(c.mode) << " " << c.start;
        EXPECT_EQ(f.Grid(S::FRONT)[0], c.start);  // outside the brush
    }
}

TEST(Painting, FalloffFollowsTheCurveFromTheCentre) {
    PaintFixture f;
    f.planet->brushFalloff = true;
    f.planet->brushStrength = 1.0f;
    f.planet->Paint(f.Root(0), Vec2(0.25f, 0.25f));  // centre sample (32, 32)
    const auto& g = f.Grid(S::TOP);
    EXPECT_FLOAT_EQ(g[32 + 128 * 32], 1.0f);
    // (35, 32): distance 3/128 of a brush radius of 0.05 -> 1 - 0.46875.
    EXPECT_FLOAT_EQ(g[35 + 128 * 32], 1.0f - (3.0f / 128.0f) / 0.05f);
    // (26, 26) is beyond the radius: the curve holds 1 there, so nothing is added.
    EXPECT_FLOAT_EQ(g[26 + 128 * 26], 0.0f);
}

TEST(Painting, BrushTextureScalesTheStrength) {
    struct Case {
        bool texture, alpha;
        float expected;
    };
    // A texture of grey 0.5 with alpha 0.25, or no texture at all (opaque black).
    const Case cases[] = {{true, true, 0.25f}, {true, false, 0.5f}, {false, true, 1.0f}, {false, false, 0.0f}};
    for (const auto& c : cases) {
        PaintFixture f;
        f.planet->brushStrength = 1.0f;
        f.planet->useBrushTexture = true;
        f.planet->useBrushAlpha = c.alpha;
        if (c.texture)
            f.planet->brushTexture = std::make_shared<engine::Texture>(4, 4, engine::Color(0.5f, 0.5f, 0.5f, 0.25f));
        f.planet->Paint(f.Root(0), Vec2(0.25f, 0.25f));
        EXPECT_NEAR(f.Grid(S::TOP)[32 + 128 * 32], c.expected, 1e-6f) << c.texture << c.alpha;
    }
}

TEST(Painting, CornerOverhangIsSkippedAndBadFaceIsLogged) {
    PaintFixture f;
    f.planet->Paint(f.Root(0), Vec2(0.0f, 0.0f));  // TOP's corner: x and y from -6 to 5
    EXPECT_EQ(f.Changed(S::TOP), 6 * 6);
    EXPECT_EQ(f.Changed(S::LEFT), 6 * 6);  // x < 0, y >= 0
    EXPECT_EQ(f.Changed(S::BACK), 6 * 6);  // x >= 0, y < 0
    int total = 0;
    for (int face = 0; face < kFaceCount; ++face) total += f.Changed(static_cast<S>(face));
    EXPECT_EQ(total, 3 * 36);  // the quarter past both edges is skipped

    engine::LogCapture log;
    f.Root(0).surfacePosition = static_cast<S>(9);
    f.planet->Paint(f.Root(0), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Planet: Paint on a face without a modifier grid: 9"));
}

// Brush positions and sizes that are no grid coordinate at all paint nothing and rebuild nothing.
TEST(Painting, PaintAtPositionsFarOutsideEveryFaceChangesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vec2 pos;
        float brushSize;
    };
    const Case cases[] = {
        {{nan, 0.5f}, 0.1f},     {{0.5f, nan}, 0.1f},    {{-inf, 0.5f}, 0.1f}, {{0.5f, inf}, 0.1f},
        {{-3.0e9f, 0.5f}, 0.1f}, {{0.5f, 3.0e9f}, 0.1f}, {{0.5f, 0.5f}, nan},  {{0.5f, 0.5f}, inf},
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
TEST(Painting, PaintNearTheFaceEdgeStillOverhangs) {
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
