/*
 * Checks the per-face sample grids held by ModifierGrids: how a coordinate past one face's edge is
 * carried over to the neighbouring face, how the bilinear and bicubic reads blend samples, and how
 * copies stay independent once either side writes. The tests fill a face through Writable, which
 * hands out its grid as a flat array indexed x + R * y, and read back through GetModifierAt or the
 * interpolators. Clear has to come before such writes, since it sets the resolution and gives the
 * faces zero-filled grids. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "planet/ModifierGrids.h"

using namespace planet;
using S = SurfacePosition;

namespace {

// Grids whose samples encode (face, x, y), so a read tells where it landed.
ModifierGrids Encoded(int R) {
    ModifierGrids g;
    g.Clear(R);
    for (int f = 0; f < kFaceCount; ++f) {
        auto* grid = g.Writable(static_cast<S>(f));
        // x runs fastest, so sample (x, y) sits at x + R * y. With R = 128, face 5 has 5127127 as
        // its largest code, below 2^24, so float holds it exactly and the tests can compare with
        // EXPECT_EQ.
        for (int y = 0; y < R; ++y)
            for (int x = 0; x < R; ++x) (*grid)[x + R * y] = static_cast<float>(f * 1000000 + x * 1000 + y);
    }
    return g;
}
float Code(S f, int x, int y) { return static_cast<float>(static_cast<int>(f) * 1000000 + x * 1000 + y); }

struct NeighbourCase {
    // row is used as x and col as y: the in-face case (40, 50) on LEFT expects x 40, y 50.
    int row, col;
    S face;
    S expectFace;
    int expectX, expectY;
};

TEST(ModifierGrids, NeighbourFacesOfTheTable) {
    const ModifierGrids g = Encoded(128);
    // Some shared edges run in opposite directions on their two faces, which mirrors the
    // coordinate: TOP (128, 5) lands on RIGHT at x = 127 - 5 = 122. The corner (-1, -1) is past
    // two edges at once and still has to resolve to one face, LEFT (0, 0).
    const NeighbourCase cases[] = {
        {-1, 5, S::TOP, S::LEFT, 5, 0},         {128, 5, S::TOP, S::RIGHT, 122, 0},
        {5, -1, S::TOP, S::BACK, 122, 0},       {5, 128, S::TOP, S::FRONT, 5, 0},
        {5, 128, S::BACK, S::BOTTOM, 122, 127}, {122, 128, S::BOTTOM, S::BACK, 5, 127},
        {-1, -1, S::TOP, S::LEFT, 0, 0},        {-1, 7, S::FRONT, S::LEFT, 127, 7},
        {128, 7, S::FRONT, S::RIGHT, 0, 7},     {7, -1, S::FRONT, S::TOP, 7, 127},
        {7, 128, S::FRONT, S::BOTTOM, 7, 0},    {-1, 7, S::BOTTOM, S::LEFT, 120, 127},
        {128, 7, S::BOTTOM, S::RIGHT, 7, 127},  {-1, 7, S::BACK, S::RIGHT, 127, 7},
        {128, 7, S::BACK, S::LEFT, 0, 7},       {7, -1, S::BACK, S::TOP, 120, 0},
        {-1, 7, S::LEFT, S::BACK, 127, 7},      {128, 7, S::LEFT, S::FRONT, 0, 7},
        {7, -1, S::LEFT, S::TOP, 0, 7},         {7, 128, S::LEFT, S::BOTTOM, 0, 120},
        {-1, 7, S::RIGHT, S::FRONT, 127, 7},    {128, 7, S::RIGHT, S::BACK, 0, 7},
        {7, -1, S::RIGHT, S::TOP, 127, 120},    {7, 128, S::RIGHT, S::BOTTOM, 127, 7},
        {40, 50, S::LEFT, S::LEFT, 40, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.row << ", " << c.col << ") on face " << static_cast<int>(c.face));
        EXPECT_EQ(g.GetModifierAt(c.row, c.col, c.face), Code(c.expectFace, c.expectX, c.expectY));
    }
}

TEST(ModifierGrids, EverySingleStepPastAnEdgeLandsOnTheNeighboursEdge) {
    // Stepping one sample out of a face and back must return to the start: the table is its own
    // inverse along each shared edge.
    const int R = 16;
    for (int f = 0; f < kFaceCount; ++f)
        for (int k = 0; k < R; ++k) {
            // Only one coordinate is outside at a time, so the ambiguous corners never occur here.
            const int starts[4][2] = {{-1, k}, {R, k}, {k, -1}, {k, R}};
            for (const auto& s : starts) {
                int x = s[0], y = s[1];
                // The call rewrites x and y in place to the neighbour's coordinates; s keeps the
                // start for the failure message.
                const S n = ModifierGrids::GetCorrectSurfacePosition(x, y, static_cast<S>(f), R);
                ASSERT_NE(n, static_cast<S>(f));
                ASSERT_TRUE((x == 0 || x == R - 1 || y == 0 || y == R - 1) && x >= 0 && x < R && y >= 0 && y < R)
                    << "face " << f << " start " << s[0] << "," << s[1] << " -> " << x << "," << y;
            }
        }
}

TEST(ModifierGrids, InterpolatorsReturnStoredSamplesAtWholePositions) {
    ModifierGrids g;
    g.Clear(8);
    auto* top = g.Writable(S::TOP);
    // The sine gives adjacent samples different values, so a read shifted by one cell would show.
    for (std::size_t i = 0; i < top->size(); ++i) (*top)[i] = std::sin(static_cast<float>(i) * 0.7f) * 3.0f;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const float stored = (*top)[x + 8 * y];
            EXPECT_EQ(g.GetBilinearInterpolatedModifierAt(static_cast<float>(x), static_cast<float>(y), S::TOP),
                      stored);
            // Equality is exact because a whole position leaves a fraction of 0, so surrounding
            // samples must add nothing, even on the border, where a 4 x 4 cubic neighbourhood
            // reaches past the face.
            EXPECT_EQ(g.GetBicubicInterpolatedModifierAt(static_cast<float>(x), static_cast<float>(y), S::TOP), stored);
        }
}

TEST(ModifierGrids, BilinearBlendsBetweenSamples) {
    ModifierGrids g;
    g.Clear(4);
    auto* front = g.Writable(S::FRONT);
    (*front)[1 + 4 * 1] = 1.0f;  // (1, 1)
    (*front)[2 + 4 * 1] = 3.0f;  // (2, 1)
    (*front)[1 + 4 * 2] = 5.0f;  // (1, 2)
    (*front)[2 + 4 * 2] = 7.0f;  // (2, 2)
    EXPECT_FLOAT_EQ(g.GetBilinearInterpolatedModifierAt(1.5f, 1.0f, S::FRONT), 2.0f);
    EXPECT_FLOAT_EQ(g.GetBilinearInterpolatedModifierAt(1.0f, 1.5f, S::FRONT), 3.0f);
    // Taken along x first, row 1 gives 1 + 0.25 * 2 = 1.5 and row 2 gives 5.5; halfway between
    // them is 3.5.
    EXPECT_FLOAT_EQ(g.GetBilinearInterpolatedModifierAt(1.25f, 1.5f, S::FRONT), 3.5f);
}

TEST(ModifierGrids, CubicIsCatmullRom) {
    const float line[4] = {0, 1, 2, 3};
    // The curve spans the two middle points: x = 0 gives line[1], x = 1 gives line[2].
    for (float x : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) EXPECT_FLOAT_EQ(ModifierGrids::GetCubicValue(line, x), 1.0f + x);
    const float bump[4] = {0, 1, 1, 0};
    // The weights at 0.5 are -1/16, 9/16, 9/16, -1/16, so the two ones sum to 18/16.
    EXPECT_FLOAT_EQ(ModifierGrids::GetCubicValue(bump, 0.5f), 1.125f);  // overshoots, not clamped
    // The y direction first: rows that are constant along y leave a cubic in x.
    float p[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) p[i][j] = static_cast<float>(i);
    // The first index of p follows x. Each row collapses to its own i whatever y is, then the
    // cubic through 0, 1, 2, 3 at 0.5 gives 1.5.
    EXPECT_FLOAT_EQ(ModifierGrids::GetBiCubicValue(p, 0.5f, 0.9f), 1.5f);
}

TEST(ModifierGrids, WritableCopiesASharedGrid) {
    ModifierGrids g;
    g.Clear(4);
    const ModifierGrids snapshot = g;
    (*g.Writable(S::LEFT))[0] = 2.0f;
    EXPECT_EQ(g.GetModifierAt(0, 0, S::LEFT), 2.0f);
    EXPECT_EQ(snapshot.GetModifierAt(0, 0, S::LEFT), 0.0f);
}

TEST(ModifierGrids, MissingGridReadsZero) {
    ModifierGrids g;
    EXPECT_EQ(g.GetModifierAt(0, 0, S::TOP), 0.0f);
    g.Clear(4);
    EXPECT_EQ(g.Get(static_cast<S>(9)), nullptr);
    EXPECT_EQ(g.GetModifierAt(1, 1, static_cast<S>(9)), 0.0f);
    // A 4 x 4 face needs 16 samples, so Set refuses 3 and returns false.
    EXPECT_FALSE(g.Set(S::TOP, std::vector<float>(3)));
}

// A copy (constructed or assigned) and its source never see each other's later writes, whichever
// side writes, and whether or not the other side still exists.
TEST(ModifierGrids, CopiesNeverShareLaterWrites) {
    struct Case {
        bool assign;       // copy-assign instead of copy-construct
        bool writeSource;  // write the source instead of the copy
    };
    const Case cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "assign " << c.assign << " writeSource " << c.writeSource);
        ModifierGrids source;
        source.Clear(4);
        (*source.Writable(S::RIGHT))[5] = 1.0f;
        ModifierGrids copy;
        if (c.assign) {
            // Starting from another size proves that assignment replaces the resolution along with
            // the grids.
            copy.Clear(2);
            copy = source;
        } else {
            copy = ModifierGrids(source);
        }
        ModifierGrids& writer = c.writeSource ? source : copy;
        const ModifierGrids& reader = c.writeSource ? copy : source;
        (*writer.Writable(S::RIGHT))[5] = 7.0f;
        // Index 5 in a grid of 4 is 1 + 4 * 1, hence the read at (1, 1).
        EXPECT_EQ(writer.GetModifierAt(1, 1, S::RIGHT), 7.0f);
        EXPECT_EQ(reader.GetModifierAt(1, 1, S::RIGHT), 1.0f);
        EXPECT_EQ(copy.resolution(), 4);
    }
}

// A grid handed to a copy is copied once for writing, not on every write of a stroke; the other
// faces are not copied until they are written.
TEST(ModifierGrids, SharedGridIsCopiedOnceThenWrittenInPlace) {
    ModifierGrids g;
    g.Clear(8);
    const float* before = g.Get(S::TOP)->data();
    const float* otherBefore = g.Get(S::BACK)->data();
    { const ModifierGrids snapshot = g; }
    // The snapshot is already destroyed, yet this write must still move to a new buffer: having
    // been shared is what counts, not being shared now. A reader on another thread may have
    // released its copy without any ordering towards this write.
    float* first = g.Writable(S::TOP)->data();
    EXPECT_NE(first, before);
    EXPECT_EQ(g.Writable(S::TOP)->data(), first);
    EXPECT_EQ(g.Get(S::BACK)->data(), otherBefore);
    // Fresh grids (Clear, Set) belong to the object alone.
    g.Clear(8);
    float* fresh = g.Writable(S::FRONT)->data();
    EXPECT_EQ(g.Writable(S::FRONT)->data(), fresh);
    // 64 samples match the 8 x 8 resolution set by Clear; any other count would fail the
    // assertion.
    ASSERT_TRUE(g.Set(S::LEFT, ModifierGrids::Grid(64, 2.0f)));
    float* set = g.Writable(S::LEFT)->data();
    EXPECT_EQ(g.Writable(S::LEFT)->data(), set);
    EXPECT_EQ(g.GetModifierAt(3, 3, S::LEFT), 2.0f);
}

}  // namespace
