#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshCollider.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/Renderer.h"

using namespace engine;

TEST(Mesh, MovedArraysAreTakenOverWithoutCopy) {
    std::vector<Vec3> vertices{{1, 2, 3}, {-1, 0, 5}, {0, -4, 1}};
    const Vec3* storage = vertices.data();
    std::vector<std::int32_t> triangles{0, 1, 2};
    Mesh mesh;
    mesh.SetVertices(std::move(vertices));
    mesh.SetTriangles(std::move(triangles));
    EXPECT_EQ(mesh.vertices.data(), storage);  // the same buffer, not a copy
    EXPECT_EQ(mesh.vertexCount(), 3u);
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
    EXPECT_EQ(mesh.ByteSize(), 10u * (12 + 12 + 16 + 8) + 12u * 4);
    mesh.Clear();
    EXPECT_EQ(mesh.ByteSize(), 0u);
    EXPECT_EQ(mesh.bounds(), Bounds{});
}

TEST(Mesh, BoundsCoverTheVerticesAndSkipNaN) {
    Mesh mesh;
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.bounds(), Bounds{});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    mesh.SetVertices({{1, 2, 3}, {-1, 0, 5}, {nan, 100, 0}, {0, -4, 1}});
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.bounds().min(), Vec3(-1, -4, 1));
    EXPECT_EQ(mesh.bounds().max(), Vec3(1, 2, 5));
    EXPECT_EQ(mesh.bounds().center, Vec3(0, -1, 3));
    EXPECT_TRUE(mesh.bounds().Contains({0, 0, 2}));
    EXPECT_FALSE(mesh.bounds().Contains({0, 3, 2}));
}

TEST(Mesh, HolderAndColliderShareOneMeshThatDiesWithThem) {
    EngineOptions o;
    o.persistentPrefs = false;
    Engine engine(o);
    SceneObject& obj = engine.scene().CreateObject("patch");
    auto mesh = std::make_shared<Mesh>();
    std::weak_ptr<Mesh> watch = mesh;
    obj.AddComponent<MeshHolder>().mesh = mesh;
    obj.AddComponent<MeshCollider>().mesh = mesh;
    auto& r = obj.AddComponent<Renderer>();
    EXPECT_TRUE(r.castShadows);
    EXPECT_TRUE(r.receiveShadows);
    EXPECT_TRUE(r.enabled());
    EXPECT_EQ(r.sharedMaterial(), nullptr);
    mesh.reset();
    EXPECT_FALSE(watch.expired());
    engine.scene().DestroyImmediate(obj);
    EXPECT_TRUE(watch.expired());
}
