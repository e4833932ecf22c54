#pragma once
// Frustum: the six planes of a view-projection matrix (depth in [-1, 1]), and the test of a
// world-space box against them. Value type, any thread.

#include <array>

#include "engine/math/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

struct Frustum {
    std::array<Vec4, 6> planes{};  // inside: dot(plane.xyz, p) + plane.w >= 0

    static Frustum FromMatrix(const Mat4& viewProjection);
    // Conservative: false only when the box lies wholly outside one plane.
    bool Intersects(const Bounds& worldBox) const;
    // The world-space box around `local` carried by `model`.
    static Bounds Transform(const Bounds& local, const Mat4& model);
};

inline Frustum Frustum::FromMatrix(const Mat4& m) {
    Frustum f;
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : f.planes) {
        const float len = glm::length(Vec3(p));
        if (len > 0.0f) p /= len;
    }
    return f;
}

inline bool Frustum::Intersects(const Bounds& b) const {
    for (const Vec4& p : planes) {
        const Vec3 n(p);
        const float r = b.extents.x * std::abs(n.x) + b.extents.y * std::abs(n.y) + b.extents.z * std::abs(n.z);
        if (glm::dot(n, b.center) + p.w < -r) return false;
    }
    return true;
}

inline Bounds Frustum::Transform(const Bounds& local, const Mat4& m) {
    const Vec3 c = Vec3(m * Vec4(local.center, 1.0f));
    const Vec3 e = local.extents;
    Vec3 out(0.0f);
    for (int i = 0; i < 3; ++i) out[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
    return {c, out};
}

}  // namespace engine
