/*
 * Checks how a mesh takes in its arrays, counts their bytes, computes its bounds and is kept alive
 * by a component. Arrays go in by move, either one setter at a time or together through SetArrays,
 * and saved data() pointers show whether the buffer itself changed hands. Bounds come from an
 * explicit RecalculateBounds call or are passed in ready-made, and the last test holds both routes
 * to the same bits. Only the holder test needs an engine; the others work on plain meshes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/Renderer.h"
#include "tests/support/HeadlessEngine.h"

using namespace engine;

TEST(Mesh, MovedArraysAreTakenOverWithoutCopy) {
    std::vector<Vec3> vertices{{1, 2, 3}, {-1, 0, 5}, {0, -4, 1}};
    // The address must be read before the move, because afterwards the local vector no longer owns
    // this buffer.
    const Vec3* storage = vertices.data();
    std::vector<std::int32_t> triangles{0, 1, 2};
    Mesh mesh;
    mesh.SetVertices(std::move(vertices));
    mesh.SetTriangles(std::move(triangles));
    EXPECT_EQ(mesh.vertices.data(), storage);  // the same buffer, not a copy
    EXPECT_EQ(mesh.vertexCount(), 3u);
    // Memory is counted by capacity, not size, so spare room that a vector has reserved is
    // included.
    EXPECT_EQ(mesh.ByteSize(), mesh.vertices.capacity() * sizeof(Vec3) + mesh.triangles.capacity() * 4u);

    Mesh moved(std::move(mesh));
    EXPECT_EQ(moved.vertices.data(), storage);
}

TEST(Mesh, ByteSizeCountsEveryArrayOnce) {
    Mesh mesh;
    mesh.SetVertices(std::vector<Vec3>(10));
    mesh.SetNormals(std::vector<Vec3>(10));
    mesh.SetColors(std::vector<Color>(10));
    mesh.SetUVs(std::vector<Vec2>(10));
    mesh.SetTriangles(std::vector<std::int32_t>(12));
    // Ten vertices at 48 bytes across the four attributes make 480, and twelve 4-byte indices add
    // 48, so 528 in total.
    EXPECT_EQ(mesh.ByteSize(), 10u * (12 + 12 + 16 + 8) + 12u * 4);
    mesh.Clear();
    // As capacity is what counts, zero here means Clear gives the buffers back; vector::clear
    // alone would keep them.
    EXPECT_EQ(mesh.ByteSize(), 0u);
    EXPECT_EQ(mesh.bounds(), Bounds{});
}

TEST(Mesh, BoundsCoverTheVerticesAndSkipNaN) {
    Mesh mesh;
    // With no vertices the result is the default Bounds, not an inverted or infinite box.
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.bounds(), Bounds{});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One NaN coordinate discards the whole vertex: had its other values counted, the maximum y
    // would be 100 and the minimum z 0.
    mesh.SetVertices({{1, 2, 3}, {-1, 0, 5}, {nan, 100, 0}, {0, -4, 1}});
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.bounds().min(), Vec3(-1, -4, 1));
    EXPECT_EQ(mesh.bounds().max(), Vec3(1, 2, 5));
    EXPECT_EQ(mesh.bounds().center, Vec3(0, -1, 3));
    EXPECT_TRUE(mesh.bounds().Contains({0, 0, 2}));
    EXPECT_FALSE(mesh.bounds().Contains({0, 3, 2}));
}

TEST(Mesh, HolderSharesOneMeshThatDiesWithIt) {
    Engine engine(testsupport::HeadlessOptions());
    SceneObject& obj = engine.scene().CreateObject("patch");
    auto mesh = std::make_shared<Mesh>();
    // A weak_ptr observes the mesh without owning it, so it expires exactly when the last shared
    // owner goes.
    std::weak_ptr<Mesh> watch = mesh;
    obj.AddComponent<MeshHolder>().mesh = mesh;
    auto& r = obj.AddComponent<Renderer>();
    EXPECT_TRUE(r.castShadows);
    EXPECT_TRUE(r.receiveShadows);
    EXPECT_TRUE(r.enabled());
    EXPECT_EQ(r.sharedMaterial(), nullptr);
    // Drops the test's own reference, which leaves the component in the scene as the owner until
    // the object is destroyed.
    mesh.reset();
    EXPECT_FALSE(watch.expired());
    engine.scene().DestroyImmediate(obj);
    EXPECT_TRUE(watch.expired());
}

// SetArrays with CalculateBounds gives the mesh that the Set* calls and RecalculateBounds give,
// bounds bit for bit, and takes the buffers over without copying.
TEST(Mesh, SetArraysWithPrecomputedBoundsEqualsRecalculatedBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Vec3> spiral;
    for (int i = 0; i < 257; ++i) {
        const float t = static_cast<float>(i) * 0.37f;
        spiral.emplace_back(std::cos(t) * (10.0f + t), std::sin(t) * 3.1f - 0.7f, t * t * 0.013f - 5.0f);
    }
    // The edge cases are no vertices, only NaN vertices, a single point, mixed signed zeros and
    // infinities; the spiral adds 257 ordinary values that exercise rounding, starting at (10,
    // -0.7, -5).
    const std::vector<std::vector<Vec3>> cases = {
        {},
        {{nan, 0, 0}, {0, nan, 1}},
        {{1, 2, 3}},
        {{0.0f, -0.0f, 1}, {-0.0f, 0.0f, -1}, {nan, 5, 5}, {-0.0f, -0.0f, 0.0f}},
        {{-inf, 1, 2}, {3, inf, -4}},
        spiral,
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        Mesh reference;
        reference.SetVertices(cases[n]);
        reference.RecalculateBounds();

        std::vector<Vec3> vertices = cases[n];
        const std::size_t count = vertices.size();
        std::vector<Vec3> normals(count, Vec3(0, 1, 0));
        std::vector<Color> colors(count, Color(0.5f, 0.25f, 0, 1));
        std::vector<Vec2> uv(count, Vec2(0.125f, 0.75f));
        std::vector<std::int32_t> triangles(count, 0);
        const Vec3* vertexStorage = vertices.data();
        const std::int32_t* triangleStorage = triangles.data();
        // Must run before SetArrays, which empties the vector this reads.
        const Bounds bounds = Mesh::CalculateBounds(vertices);

        Mesh mesh;
        mesh.SetVertices({{7, 7, 7}});  // replaced, not merged
        mesh.SetArrays(std::move(vertices), std::move(normals), std::move(colors), std::move(uv), std::move(triangles),
                       bounds);
        SCOPED_TRACE(n);
        // Comparing bytes tells -0.0 from 0.0 and accepts identical NaNs, neither of which == on
        // floats would do.
        EXPECT_EQ(std::memcmp(&mesh.bounds(), &reference.bounds(), sizeof(Bounds)), 0);
        EXPECT_EQ(mesh.vertexCount(), count);
        EXPECT_EQ(mesh.normals.size(), count);
        EXPECT_EQ(mesh.colors.size(), count);
        EXPECT_EQ(mesh.uv.size(), count);
        EXPECT_EQ(mesh.triangles.size(), count);
        // An empty vector has no element 0, and its data() pointer says nothing about ownership.
        if (count > 0) {
            EXPECT_EQ(mesh.vertices.data(), vertexStorage);
            EXPECT_EQ(mesh.triangles.data(), triangleStorage);
            EXPECT_EQ(mesh.colors[0], Color(0.5f, 0.25f, 0, 1));
            EXPECT_EQ(mesh.uv[0], Vec2(0.125f, 0.75f));
        }
        // Recomputing from the stored vertices must reproduce the bounds that were passed in.
        mesh.RecalculateBounds();
        EXPECT_EQ(std::memcmp(&mesh.bounds(), &reference.bounds(), sizeof(Bounds)), 0);
    }
}
