/*
 * Builds patch meshes with CalculateGeometry and checks their layout, orientation, colours, seams
 * and behaviour on degenerate input. Most tests take a PlanetShape from ShapeWith and pass it to
 * Build, which derives the matching frame and fills an empty SurfaceGeometry. The meshes hold d *
 * d grid vertices row by row, followed by four skirt blocks of d vertices, and the index buffer
 * likewise lists the grid quads before the skirts. Several tests rely on that order to find a
 * vertex or to leave the skirts out. The planet's centre is the origin, so a position also serves
 * as its own outward direction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "noise/Const.h"
#include "noise/Fbm.h"
#include "tests/support/RootFrame.h"
#include "planet/SurfaceGeometry.h"

using namespace planet;
using engine::Vec3;

namespace {

noise::ModulePtr Hills() { return std::make_shared<noise::Fbm>(1.3f, 2.0f, 0.5f, 4, 7.0f, false, false); }

// The height variation scales the terrain relative to a unit sphere, before the radius of 10 is
// applied: a height of 1 at 0.05 raises a point by 0.5.
PlanetShape ShapeWith(noise::ModulePtr module, float heightVariation = 0.05f) {
    PlanetShape s;
    s.radius = 10.0f;
    s.heightVariation = heightVariation;
    s.module = std::move(module);
    // Keep this in step with the 16.0f in RootFrame, because the frame's modifier start and
    // multiplier address positions in these grids.
    s.modifiers.Clear(16);
    return s;
}

// A root patch frame with 16 modifier samples per face edge (as ShapeWith's grids).
SurfaceFrame RootFrame(SurfacePosition face, int n, int sx, int sy, int d) {
    return test_support::RootFrame(face, n, sx, sy, d, 16.0f);
}

// The same d goes to the frame and to the calculation; they have to agree, since the frame is made
// for a particular number of vertices per edge.
SurfaceGeometry Build(SurfacePosition face, int n, int sx, int sy, int d, const PlanetShape& shape) {
    SurfaceGeometry g;
    CalculateGeometry(d, RootFrame(face, n, sx, sy, d), shape, g);
    return g;
}

TEST(SurfaceGeometry, SperifyPointMapsTheCubeOntoTheUnitSphere) {
    EXPECT_EQ(SperifyPoint(Vec3(0, 1, 0)), Vec3(0, 1, 0));
    // The cube corner lands on the sphere's diagonal, where each coordinate is 1 / sqrt(3) =
    // 0.57735.
    const Vec3 c = SperifyPoint(Vec3(1, 1, 1));
    EXPECT_FLOAT_EQ(c.x, 0.57735026f);
    EXPECT_FLOAT_EQ(c.y, 0.57735026f);
    EXPECT_FLOAT_EQ(c.z, 0.57735026f);
    EXPECT_NEAR(glm::length(SperifyPoint(Vec3(0.3f, -1.0f, 0.7f))), 1.0f, 1e-6f);
}

// The vertex count is d * d + 4 * d and the index count 6 * (d - 1)^2 + 24 * (d - 1). For d = 2
// that is 4 + 8 = 12 and 6 + 24 = 30; for d = 64 it is 4096 + 256 = 4352 and 23814 + 1512 = 25326.
TEST(SurfaceGeometry, CountsOfTheLayout) {
    const PlanetShape shape = ShapeWith(std::make_shared<noise::Const>(0.0f));
    struct Case {
        int d;
        std::size_t vertices, indices;
    };
    for (const Case c : {Case{2, 12, 30}, Case{64, 4352, 25326}}) {
        const SurfaceGeometry g = Build(SurfacePosition::TOP, 1, 0, 0, c.d, shape);
        EXPECT_EQ(g.vertices.size(), c.vertices);
        EXPECT_EQ(g.normals.size(), c.vertices);
        EXPECT_EQ(g.vertexColors.size(), c.vertices);
        EXPECT_EQ(g.uvs.size(), c.vertices);
        EXPECT_EQ(g.indexbuffer.size(), c.indices);
        EXPECT_EQ(SurfaceIndexCount(c.d), c.indices);
        // The set drops repeats, so its size is the number of distinct vertices the triangles
        // refer to.
        std::set<std::int32_t> used(g.indexbuffer.begin(), g.indexbuffer.end());
        EXPECT_EQ(used.size(), c.vertices);  // every vertex is used, none outside
        EXPECT_EQ(*used.rbegin(), static_cast<std::int32_t>(c.vertices - 1));
    }
}

TEST(SurfaceGeometry, IndexOrderOfTheSmallestPatch) {
    // With d = 2 the grid owns vertices 0 to 3 and the skirts start at 4. Only indices are
    // compared, so flat terrain is enough.
    const SurfaceGeometry g = Build(SurfacePosition::TOP, 1, 0, 0, 2, ShapeWith(std::make_shared<noise::Const>(0.0f)));
    // One quad, then the four skirt strips: first column (4,5), first row (6,7), last column
    // (8,9), last row (10,11).
    const std::vector<std::int32_t> expected = {0, 2, 1, 2, 3, 1, 0, 4, 2, 2, 4,  5, 0,  1,  6,
                                                6, 1, 7, 1, 3, 8, 3, 9, 8, 2, 10, 3, 10, 11, 3};
    EXPECT_EQ(g.indexbuffer, expected);
}

TEST(SurfaceGeometry, GridTrianglesOfEveryRowFollowTheQuadOrder) {
    // Quad (r, c) with top-left vertex a = r * d + c gives (a, a + d, a + 1) and (a + d, a + d + 1, a + 1).
    for (int d : {3, 5, 8}) {
        const SurfaceGeometry g =
            Build(SurfacePosition::LEFT, 2, 1, 0, d, ShapeWith(std::make_shared<noise::Const>(0.0f)));
        // t advances by six indices per quad and stays inside the grid part of the buffer. With d
        // = 3, quad (1, 0) starts at t = 12, has a = 3 and must read (3, 6, 4, 6, 7, 4).
        std::size_t t = 0;
        for (int r = 0; r < d - 1; ++r)
            for (int c = 0; c < d - 1; ++c, t += 6) {
                const std::int32_t a = r * d + c;
                const std::vector<std::int32_t> quad(g.indexbuffer.begin() + static_cast<std::ptrdiff_t>(t),
                                                     g.indexbuffer.begin() + static_cast<std::ptrdiff_t>(t + 6));
                ASSERT_EQ(quad, (std::vector<std::int32_t>{a, a + d, a + 1, a + d, a + d + 1, a + 1}))
                    << "d " << d << " row " << r << " column " << c;
            }
    }
}

// Every face has to come out with normals and triangle winding facing away from the centre,
// although the faces lie in different planes. The top face is then pinned down further, by its
// first vertex and the directions of its rows and columns.
TEST(SurfaceGeometry, TopRootPatchOrientationAndOutwardGeometry) {
    const PlanetShape shape = ShapeWith(Hills());
    const int d = 16;
    for (int f = 0; f < kFaceCount; ++f) {
        SCOPED_TRACE(f);
        const auto face = static_cast<SurfacePosition>(f);
        const SurfaceGeometry g = Build(face, 1, 0, 0, d, shape);
        for (int i = 0; i < d * d; ++i) EXPECT_GT(glm::dot(g.normals[i], g.vertices[i]), 0.0f) << i;
        // The bound covers the grid quads alone, 6 * 15 * 15 = 1350 indices for d = 16. Skirt
        // triangles hang towards the centre, so the outward test below does not suit them.
        for (std::size_t t = 0; t < 6u * (d - 1) * (d - 1); t += 3) {
            const Vec3 a = g.vertices[g.indexbuffer[t]], b = g.vertices[g.indexbuffer[t + 1]],
                       c = g.vertices[g.indexbuffer[t + 2]];
            // The cross product of the two edges gives the side the triangle faces. Swapping two
            // indices of a triangle would flip its sign and fail here.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), a), 0.0f) << t;
        }
    }
    const SurfaceGeometry top = Build(SurfacePosition::TOP, 1, 0, 0, d, shape);
    // The first vertex of the top root patch comes from this cube corner, pushed out onto the
    // sphere.
    const Vec3 p = SperifyPoint(Vec3(-1, 1, -1));
    const float h = shape.module->GetValue(p.x, p.y, p.z);
    // Exact equality makes the order of operations part of the check: noise height first, then
    // height variation, then radius. Regrouping the products may round differently.
    EXPECT_EQ(top.vertices[0], (p + (p * h) * shape.heightVariation) * shape.radius);
    // Columns advance along +x and rows along +z, so index 1 is the next column and index d the
    // next row.
    EXPECT_GT(top.vertices[1].x, top.vertices[0].x);
    EXPECT_GT(top.vertices[d].z, top.vertices[0].z);
}

// Normals are unit length or, where a normal's edges are degenerate, zero; never NaN. Deep
// patches of a small planet (cross products far below 1e-5 before normalising) keep unit outward
// normals. On a coarse root patch the points one step beyond the face edge fall outside what the
// cube-to-sphere mapping covers (NaN): the normals there are zero.
TEST(SurfaceGeometry, NormalsAreUnitOrZeroNeverNaN) {
    enum class Expect { Unit, UnitOrZero, Zero };
    struct Case {
        const char* name;
        int d;
        int level;       // the patch is 1 / 2^level of a root patch's edge
        bool collapsed;  // every cube point the same: all edges zero
        Expect expect;
    };
    const PlanetShape shape = ShapeWith(Hills(), 0.0075f);
    for (const Case c :
         {Case{"root", 16, 0, false, Expect::Unit}, Case{"level 14 on radius 10", 4, 14, false, Expect::Unit},
          Case{"coarse root", 4, 0, false, Expect::UnitOrZero}, Case{"collapsed patch", 4, 0, true, Expect::Zero}}) {
        SCOPED_TRACE(c.name);
        SurfaceFrame f = RootFrame(SurfacePosition::TOP, 1, 0, 0, c.d);
        // Level 0 divides by 1 and keeps the root patch; level 14 divides the edge by 2^14 =
        // 16384. The top left corner stays put, so the smaller patch still lies on the face.
        const Vec3 size = (f.bottomright - f.topleft) / std::exp2(static_cast<float>(c.level));
        // With both corners equal the step between vertices is zero, and so is every edge a normal
        // could be built from.
        f.bottomright = c.collapsed ? f.topleft : f.topleft + size;
        SurfaceGeometry g;
        CalculateGeometry(c.d, f, shape, g);
        int zero = 0;
        for (std::size_t i = 0; i < g.normals.size(); ++i) {
            const Vec3 n = g.normals[i];
            ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << i;
            // Zero normals are counted and skipped, because the unit length and outward checks
            // below hold only for normals that have a direction.
            if (n == Vec3(0.0f)) {
                ++zero;
                continue;
            }
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f) << i;
            EXPECT_GT(glm::dot(n, g.vertices[i]), 0.0f) << i;  // outward
        }
        switch (c.expect) {
            case Expect::Unit:
                EXPECT_EQ(zero, 0);
                break;
            case Expect::UnitOrZero:
                // At least one zero is required, which proves that this case really reaches the
                // degenerate points instead of passing without them.
                EXPECT_GT(zero, 0);
                break;
            case Expect::Zero:
                EXPECT_EQ(zero, static_cast<int>(g.normals.size()));
                break;
        }
        if (c.level > 0) {
            // The edges are short enough that their cross product is below 1e-5.
            const float edge = glm::length(g.vertices[1] - g.vertices[0]);
            EXPECT_LT(edge * edge, 1e-5f) << edge;
        }
    }
}

// A terrain that cancels the radius puts every grid vertex at the centre: nothing of the mesh
// becomes NaN (the skirts stay with their grid vertices, the normals are zero).
TEST(SurfaceGeometry, CollapsedSphereGivesNoNaN) {
    // Height 1 with variation -1 gives p + (p * 1) * -1 = 0 for every direction p, and the radius
    // then scales zero.
    PlanetShape shape = ShapeWith(std::make_shared<noise::Const>(1.0f), -1.0f);
    const SurfaceGeometry g = Build(SurfacePosition::TOP, 1, 0, 0, 4, shape);
    // The loop runs over the skirts too: they have no direction to hang in and must stay at the
    // centre with their grid vertices.
    for (std::size_t i = 0; i < g.vertices.size(); ++i) {
        EXPECT_EQ(g.vertices[i], Vec3(0.0f)) << i;
        EXPECT_EQ(g.normals[i], Vec3(0.0f)) << i;
    }
}

// Recomputes each grid vertex one point at a time and compares exactly. The arithmetic in the
// loops must therefore keep the operation order of CalculateGeometry; a rearrangement on either
// side can change the last bit and fail the test.
TEST(SurfaceGeometry, ColoursAreTheOnePointTerrainValuesBitForBit) {
    struct Case {
        bool painted, bicubic;
        SurfacePosition face;
        int sx, sy;
    };
    // Painted and unpainted grids, both samplers, patches inside a face and on its edges.
    const Case cases[] = {{true, true, SurfacePosition::FRONT, 1, 0},
                          {true, false, SurfacePosition::FRONT, 1, 0},
                          {false, true, SurfacePosition::FRONT, 1, 1},
                          {false, false, SurfacePosition::LEFT, 0, 0},
                          {true, true, SurfacePosition::LEFT, 0, 0}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(testing::Message() << cs.painted << cs.bicubic << static_cast<int>(cs.face));
        PlanetShape shape = ShapeWith(Hills());
        shape.useBicubicInterpolation = cs.bicubic;
        if (cs.painted)
            for (int f = 0; f < kFaceCount; ++f) {
                auto* grid = shape.modifiers.Writable(static_cast<SurfacePosition>(f));
                // The pattern is shifted by the face number, so reading the wrong face's grid
                // gives other values: sample 5 of face 3 holds 0.01 * (8 % 7) = 0.01, sample 5 of
                // face 0 holds 0.05.
                for (std::size_t i = 0; i < grid->size(); ++i) (*grid)[i] = 0.01f * static_cast<float>((i + f) % 7);
            }
        const int d = 33;
        const SurfaceFrame frame = RootFrame(cs.face, 2, cs.sx, cs.sy, d);
        SurfaceGeometry g;
        CalculateGeometry(d, frame, shape, g);
        // d vertices span d - 1 steps, here 32. The component that is constant over the face comes
        // out as zero and selects the branch below.
        const Vec3 step = (frame.bottomright - frame.topleft) / static_cast<float>(d - 1);
        for (int r = 0; r < d; ++r)
            for (int c = 0; c < d; ++c) {
                // Rows move along y, columns along the remaining axis of the face. The branches
                // cover faces with constant x or constant z, which suits FRONT and LEFT; a case on
                // a face with constant y would leave q at zero and needs a branch of its own.
                Vec3 q(0.0f);
                if (step.x == 0.0f)
                    q = Vec3(frame.topleft.x, frame.topleft.y + step.y * r, frame.topleft.z + step.z * c);
                if (step.z == 0.0f)
                    q = Vec3(frame.topleft.x + step.x * c, frame.topleft.y + step.y * r, frame.topleft.z);
                Vec3 p = SperifyPoint(q);
                const float h = shape.module->GetValue(p.x, p.y, p.z);
                // The first sampler argument follows the mesh column c and the second the mesh row
                // r, despite their names. Exchanging them would sample the transposed point.
                const float row = frame.modifierStartX + frame.modifierMultiplier * c;
                const float col = frame.modifierStartY + frame.modifierMultiplier * r;
                const float m = cs.bicubic ? shape.modifiers.GetBicubicInterpolatedModifierAt(row, col, cs.face)
                                           : shape.modifiers.GetBilinearInterpolatedModifierAt(row, col, cs.face);
                p = p + (p * (h + m)) * shape.heightVariation;
                const auto& colr = g.vertexColors[r * d + c];
                // Equality treats +0 and -0 as the same value, so the sign is compared separately.
                ASSERT_EQ(std::signbit(colr.r), std::signbit(h + m)) << r << "," << c;
                ASSERT_EQ(colr.r, h + m) << r << "," << c;
                // Red holds the raw height plus modifier, while green holds the distance from the
                // equator plane after displacement but before the radius is applied.
                ASSERT_EQ(colr.g, std::fabs(p.y));
                ASSERT_EQ(colr.b, 0.0f);
                ASSERT_EQ(colr.a, 1.0f);
                ASSERT_EQ(g.vertices[r * d + c], p * shape.radius);
                // The offset of one means a patch's uvs run from 1/33 of its resolution at c = 0
                // up to the full resolution at c = 32; they do not start at zero.
                ASSERT_EQ(g.uvs[r * d + c].x, frame.uvStartX + frame.uvResolution * static_cast<float>(c + 1) / d);
                ASSERT_EQ(g.uvs[r * d + c].y, frame.uvStartY + frame.uvResolution * static_cast<float>(r + 1) / d);
            }
    }
}

TEST(SurfaceGeometry, NeighbouringPatchesShareEdgePositionsAndNormals) {
    const PlanetShape shape = ShapeWith(Hills());
    const int d = 17;
    struct Pair {
        SurfacePosition face;
        int ax, ay, bx, by;
        bool alongColumns;  // b is to the right of a (else below)
    };
    for (const Pair pr :
         {Pair{SurfacePosition::TOP, 0, 0, 1, 0, true}, Pair{SurfacePosition::LEFT, 1, 0, 1, 1, false}}) {
        const SurfaceGeometry a = Build(pr.face, 2, pr.ax, pr.ay, d, shape);
        const SurfaceGeometry b = Build(pr.face, 2, pr.bx, pr.by, d, shape);
        for (int k = 0; k < d; ++k) {
            // Picks the same point of the common border from both meshes. With d = 17 and k = 2,
            // side by side patches pair 2 * 17 + 16 = 50 with 34, stacked ones 16 * 17 + 2 = 274
            // with 2.
            const int ia = pr.alongColumns ? k * d + d - 1 : (d - 1) * d + k;
            const int ib = pr.alongColumns ? k * d : k;
            // Each patch reaches the border from its own corner and step, so rounding may differ
            // slightly and a tolerance is needed.
            EXPECT_NEAR(glm::distance(a.vertices[ia], b.vertices[ib]), 0.0f, 1e-5f) << k;
            // A dot product of 1 means equal directions. Normals that ignored the terrain beyond
            // the patch's own edge would differ here and show as a lighting seam.
            EXPECT_NEAR(glm::dot(a.normals[ia], b.normals[ib]), 1.0f, 1e-4f) << k;
        }
    }
}

TEST(SurfaceGeometry, SkirtsHangTwoAndAHalfPercentOfTheRadiusBelowTheirEdge) {
    const PlanetShape shape = ShapeWith(Hills());
    const int d = 8;
    const SurfaceGeometry g = Build(SurfacePosition::BACK, 1, 0, 0, d, shape);
    // Maps entry k of a skirt block to the grid vertex it hangs from, in block order: first
    // column, first row, last column, last row.
    auto gridOf = [d](int block, int k) {
        switch (block) {
            case 0:
                return k * d;
            case 1:
                return k;
            case 2:
                return k * d + d - 1;
            default:
                return (d - 1) * d + k;
        }
    };
    for (int block = 0; block < 4; ++block)
        for (int k = 0; k < d; ++k) {
            // For d = 8 the skirts start at 64, so block 2 with k = 3 is vertex 64 + 16 + 3 = 83,
            // hanging from grid vertex 3 * 8 + 7 = 31.
            const int s = d * d + block * d + k, gi = gridOf(block, k);
            const Vec3 vg = g.vertices[gi], vs = g.vertices[s];
            // The drop is 0.025 * 10 = 0.25 towards the centre; the next check rules out a
            // sideways shift.
            EXPECT_NEAR(glm::length(vg) - glm::length(vs), 0.025f * shape.radius, 1e-5f);
            EXPECT_NEAR(glm::dot(glm::normalize(vg), glm::normalize(vs)), 1.0f, 1e-6f);
            EXPECT_EQ(g.normals[s], g.normals[gi]);
            EXPECT_EQ(g.uvs[s], g.uvs[gi]);
            EXPECT_EQ(g.vertexColors[s], g.vertexColors[gi]);
        }
}

// Arrays handed in (recycled from another mesh) are overwritten completely: the result is the
// same bit for bit as with fresh arrays, whatever size and contents they had.
TEST(SurfaceGeometry, ArraysHandedInGiveTheBitsOfFreshOnes) {
    PlanetShape shape = ShapeWith(Hills());
    const int d = 17;
    const SurfaceGeometry fresh = Build(SurfacePosition::BACK, 2, 1, 0, d, shape);
    // The recycled mesh has the same size, a smaller one and a larger one, so keeping, growing and
    // shrinking the arrays are all exercised.
    for (const int previous : {d, 9, 31}) {
        SCOPED_TRACE(previous);
        SurfaceGeometry g = Build(SurfacePosition::TOP, 1, 0, 0, previous, shape);
        // Values that no correct mesh contains make any element left unwritten visible in the
        // comparison.
        for (auto& v : g.vertices) v = Vec3(std::nanf(""));
        for (auto& n : g.normals) n = Vec3(-1.0f);
        for (auto& i : g.indexbuffer) i = -7;
        CalculateGeometry(d, RootFrame(SurfacePosition::BACK, 2, 1, 0, d), shape, g);
        ASSERT_EQ(g.vertices.size(), fresh.vertices.size());
        ASSERT_EQ(g.indexbuffer, fresh.indexbuffer);
        // Compares bits, so even a zero of the other sign counts as a difference. The size check
        // has to come first because memcmp reads that many elements from both arrays.
        ASSERT_EQ(0, std::memcmp(g.vertices.data(), fresh.vertices.data(), fresh.vertices.size() * sizeof(Vec3)));
        ASSERT_EQ(0, std::memcmp(g.normals.data(), fresh.normals.data(), fresh.normals.size() * sizeof(Vec3)));
        ASSERT_EQ(0, std::memcmp(g.vertexColors.data(), fresh.vertexColors.data(),
                                 fresh.vertexColors.size() * sizeof(engine::Color)));
        ASSERT_EQ(0, std::memcmp(g.uvs.data(), fresh.uvs.data(), fresh.uvs.size() * sizeof(engine::Vec2)));
    }
}

}  // namespace
