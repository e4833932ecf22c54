#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <btBulletCollisionCommon.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsSlots.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void MeshCollider::SetMesh(const std::vector<Vec3>& vertices, const std::vector<std::int32_t>& triangles) {
    RetireShape();
    vertices_ = vertices;
    triangles_ = triangles;
    ++version_;
}

void MeshCollider::ClearMesh() {
    RetireShape();
    vertices_.clear();
    triangles_.clear();
    ++version_;
}

void MeshCollider::RetireShape() {
    // The built shape reads these arrays in place: it goes (with them) before they change.
    if (PhysicsWorld* w = world()) w->RetireMesh(*this, std::move(vertices_), std::move(triangles_));
    vertices_.clear();
    triangles_.clear();
}

btCollisionShape* MeshCollider::CreateShape(const Vec3& scale, ColliderSlot& slot) const {
    auto skip = [&](const char* why) -> btCollisionShape* {
        Log::Error("MeshCollider '" + object().name() + "': " + why + "; skipped");
        return nullptr;
    };
    if (triangles_.size() < 3) return skip("the mesh has no triangles");
    if (triangles_.size() % 3 != 0) return skip("the triangle list is not a multiple of three indices");
    std::int32_t least = triangles_[0], most = triangles_[0];
    for (std::int32_t i : triangles_) {
        least = std::min(least, i);
        most = std::max(most, i);
    }
    if (least < 0 || static_cast<std::size_t>(most) >= vertices_.size())
        return skip("a triangle index is outside the vertex array");
    if (!IsFinite(scale)) return skip("the object's scale is not finite");
    // One pass over the positions: all finite, and their bounds (a NaN fails the comparisons).
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    bool finite = true;
    for (const Vec3& v : vertices_) {
        finite = finite && std::abs(v.x) <= std::numeric_limits<float>::max() &&
                 std::abs(v.y) <= std::numeric_limits<float>::max() &&
                 std::abs(v.z) <= std::numeric_limits<float>::max();
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    if (!finite) return skip("a vertex position is not finite");

    // Bullet reads the collider's arrays in place for the life of the shape (SetMesh retires the
    // shape before it changes them).
    static_assert(sizeof(Vec3) == 3 * sizeof(btScalar), "positions are passed to Bullet as packed floats");
    auto* indices = const_cast<std::int32_t*>(triangles_.data());
    auto* positions = reinterpret_cast<btScalar*>(const_cast<Vec3*>(vertices_.data()));
    auto mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(triangles_.size() / 3), indices, 3 * static_cast<int>(sizeof(std::int32_t)),
        static_cast<int>(vertices_.size()), positions, static_cast<int>(sizeof(Vec3)));
    mesh->setScaling(ToBullet(scale));
    // The shape takes the bounds of the positions, scaled, instead of walking its triangles.
    mesh->setPremadeAabb(ToBullet(glm::min(lo * scale, hi * scale)), ToBullet(glm::max(lo * scale, hi * scale)));
    // The search tree is built later (BuildTree), when something first comes near.
    auto* shape = new btBvhTriangleMeshShape(mesh.get(), true, false);
    slot.meshInterface = std::move(mesh);
    slot.treePending = true;
    return shape;
}

}  // namespace engine
