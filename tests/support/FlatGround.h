#pragma once
// AddFlatMesh: a flat triangle-mesh collider of `cells` x `cells` squares, 2 x `half` metres
// across, in the plane y = 0 of `ground` (a mesh rather than one box: the vehicle's wheel rays
// need exact contacts). Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "engine/physics/MeshCollider.h"

namespace testsupport {

inline engine::MeshCollider& AddFlatMesh(engine::SceneObject& ground, float half, int cells) {
    std::vector<engine::Vec3> v;
    std::vector<std::int32_t> t;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
            v.push_back({-half + 2 * half * i / cells, 0.0f, -half + 2 * half * j / cells});
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, e = c + 1;
            t.insert(t.end(), {a, c, b, b, c, e});
        }
    auto& mesh = ground.AddComponent<engine::MeshCollider>();
    mesh.SetMesh(v, t);
    return mesh;
}

}  // namespace testsupport
