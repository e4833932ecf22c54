#pragma once
// MeshCollider: a static triangle mesh (level geometry, terrain patches). Main thread only.
//
// The collider keeps its own copy of the triangles; SetMesh replaces them and the world
// rebuilds the shape at its next physics step. A static mesh's search tree is built when a body
// (or a cast) first comes near it, so meshes nothing touches (far terrain patches) cost only the
// copy and their bounds. A mesh with no triangles, with an index outside
// the vertex array or with a position that is not finite is skipped with a log line (the
// collider then collides with nothing). Mesh colliders belong on static objects or kinematic
// bodies; under a dynamic Rigidbody they are skipped with a log line.

#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    // Copies the positions and the triangle list (three vertex indices per triangle).
    void SetMesh(const std::vector<Vec3>& vertices, const std::vector<std::int32_t>& triangles);
    void ClearMesh();

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<std::int32_t>& triangles() const { return triangles_; }
    std::size_t triangleCount() const { return triangles_.size() / 3; }
    // Counts SetMesh / ClearMesh calls.
    std::uint64_t version() const { return version_; }

    ShapeKey shapeKey() const override { return {ShapeKey::Kind::Mesh, 0.0f, 0.0f, 0.0f, 0, version_}; }
    btCollisionShape* CreateShape(const Vec3& scale, ColliderSlot& slot) const override;

private:
    void RetireShape();
    std::vector<Vec3> vertices_;
    std::vector<std::int32_t> triangles_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
