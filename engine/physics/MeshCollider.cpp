#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsSlots.h"

namespace engine {

void MeshCollider::SetMesh(const std::vector<Vec3>& vertices, const std::vector<std::int32_t>& triangles) {
    vertices_ = vertices;
    triangles_ = triangles;
    ++version_;
}

void MeshCollider::ClearMesh() {
    vertices_.clear();
    triangles_.clear();
    ++version_;
}

btCollisionShape* MeshCollider::CreateShape(const Vec3& scale, ColliderSlot& slot) const {
    auto skip = [&](const char* why) -> btCollisionShape* {
        Log::Error("MeshCollider '" + object().name() + "': " + why + "; skipped");
        return nullptr;
    };
    if (triangles_.size() < 3) return skip("the mesh has no triangles");
    if (triangles_.size() % 3 != 0) return skip("the triangle list is not a multiple of three indices");
    const auto count = static_cast<std::int64_t>(vertices_.size());
    for (std::int32_t i : triangles_)
        if (i < 0 || i >= count) return skip("a triangle index is outside the vertex array");
    for (const Vec3& v : vertices_)
        if (!IsFinite(v)) return skip("a vertex position is not finite");
    if (!IsFinite(scale)) return skip("the object's scale is not finite");

    // Bullet reads the arrays in place for the life of the shape: the slot keeps its own copy.
    slot.meshVertices = vertices_;
    slot.meshTriangles = triangles_;
    static_assert(sizeof(Vec3) == 3 * sizeof(btScalar), "positions are passed to Bullet as packed floats");
    auto mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(slot.meshTriangles.size() / 3), slot.meshTriangles.data(), 3 * static_cast<int>(sizeof(std::int32_t)),
        static_cast<int>(slot.meshVertices.size()), reinterpret_cast<btScalar*>(slot.meshVertices.data()),
        static_cast<int>(sizeof(Vec3)));
    mesh->setScaling(ToBullet(scale));
    auto* shape = new btBvhTriangleMeshShape(mesh.get(), true, true);
    slot.meshInterface = std::move(mesh);
    return shape;
}

}  // namespace engine
