/*
 * Checks that the arrays of replaced or cleared meshes go back to the planet and serve its next
 * builds. RecyclingPlanet runs the pool path inline, so the results are repeatable, yet a finished
 * build reaches its mesh only in a later engine frame. The tests therefore follow each build with
 * a frame and then compare vertex bits, array addresses and the planet's count of spare geometry.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "tests/support/PlanetFixture.h"
#include "engine/render/Mesh.h"

using namespace planet;
using namespace planet::test;
using engine::Vec3;

namespace {

// A play-mode planet whose builds take the pool path, run inline.
struct RecyclingPlanet : PlanetFixture {
    // A member, so the inline pool exists before the constructor body runs its first frame.
    InlinePool inlinePool;
    RecyclingPlanet() {
        planet->subdivisions = 2;
        planet->SetUseLod(true);
        engine.Frame(0.02);
    }
    // The frame is needed: Generate alone leaves the finished arrays waiting for the scheduler to
    // apply them.
    void GenerateAndApply() {
        Generate();
        engine.Frame(0.02);
    }
    std::vector<std::vector<Vec3>> Vertices() const {
        std::vector<std::vector<Vec3>> out;
        for (const auto& s : planet->surfaces) out.push_back(s->mesh->vertices);
        return out;
    }
    // Being a set, this collapses equal pointers, so its size also tells whether two meshes share
    // storage.
    std::set<const void*> ArrayAddresses() const {
        std::set<const void*> out;
        for (const auto& s : planet->surfaces) {
            const engine::Mesh& m = *s->mesh;
            for (const void* p : {static_cast<const void*>(m.vertices.data()),
                                  static_cast<const void*>(m.normals.data()), static_cast<const void*>(m.colors.data()),
                                  static_cast<const void*>(m.uv.data()), static_cast<const void*>(m.triangles.data())})
                out.insert(p);
        }
        return out;
    }
};

TEST(RecycledGeometry, RegeneratedMeshesReuseTheReleasedArraysAndKeepTheirBits) {
    RecyclingPlanet f;
    f.GenerateAndApply();
    // Deep copies, since the next build releases and overwrites the original arrays.
    const auto before = f.Vertices();
    const auto oldArrays = f.ArrayAddresses();
    ASSERT_EQ(oldArrays.size(), 24u * 5u);
    f.GenerateAndApply();
    ASSERT_EQ(f.planet->surfaces.size(), 24u);
    const auto after = f.Vertices();
    for (std::size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(0, std::memcmp(after[i].data(), before[i].data(), before[i].size() * sizeof(Vec3))) << i;
    // Every new mesh array is one of the released ones, and no two live meshes share one.
    const auto newArrays = f.ArrayAddresses();
    EXPECT_EQ(newArrays, oldArrays);
    EXPECT_LE(f.planet->RecycledGeometryCount(), f.planet->RecycledGeometryKeep());
}

TEST(RecycledGeometry, ReplacedArraysAreKeptOnlyUpToTheSplitsInFlight) {
    struct Case {
        std::int32_t simultaneousSubdivisions;
        int rebuilds;  // patches rebuilt in place before the next update
    };
    // The keep limit is 4 per simultaneous subdivision. One split with 2 rebuilds keeps all 2, one
    // split with 24 keeps 4, and three splits with 24 keep 12.
    const Case cases[] = {{1, 2}, {1, 24}, {3, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rebuilds);
        RecyclingPlanet f;
        f.planet->simultaneousSubdivisions = c.simultaneousSubdivisions;
        f.GenerateAndApply();
        EXPECT_EQ(f.planet->RecycledGeometryCount(), 0u);  // first builds had nothing to give back
        for (int i = 0; i < c.rebuilds; ++i) f.Root(static_cast<std::size_t>(i)).GenerateMesh(f.planet->meshResolution);
        f.engine.Frame(0.02);  // the planet updates before the scheduler applies the new meshes
        const std::size_t keep = f.planet->RecycledGeometryKeep();
        EXPECT_EQ(keep, 4u * static_cast<std::size_t>(c.simultaneousSubdivisions));
        EXPECT_EQ(f.planet->RecycledGeometryCount(), static_cast<std::size_t>(c.rebuilds));
        EXPECT_EQ(f.planet->RecycledGeometryBytes(), static_cast<std::size_t>(c.rebuilds) * f.Root(0).mesh->ByteSize());
        // This planet update is the first to see the arrays given back in the previous frame, and
        // it trims them to the limit.
        f.engine.Frame(0.02);
        EXPECT_EQ(f.planet->RecycledGeometryCount(), std::min<std::size_t>(keep, static_cast<std::size_t>(c.rebuilds)));
    }
}

// ClearSurfaces drops 24 patches, but the mesh with a second owner must not lose its arrays, which
// leaves 24 - 1 = 23 to recycle.
TEST(RecycledGeometry, AMeshHeldBeyondItsPatchKeepsItsArrays) {
    RecyclingPlanet f;
    f.GenerateAndApply();
    std::shared_ptr<engine::Mesh> held = f.Root(3).mesh;
    const std::vector<Vec3> vertices = held->vertices;
    f.planet->ClearSurfaces();
    EXPECT_EQ(held->vertices, vertices);
    EXPECT_EQ(f.planet->RecycledGeometryCount(), 23u);
}

}  // namespace
