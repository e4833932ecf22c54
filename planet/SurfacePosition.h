#pragma once
// SurfacePosition: the six cube faces, and the face orientation table that maps face
// coordinates (u, v) in [-h, h] to a point of the cube of half-size h. Any thread.
//
//   face     cube point      columns (u) run along   rows (v) run along
//   TOP      ( u,  h,  v)    +x                      +z
//   FRONT    ( u, -v,  h)    +x                      -y
//   BOTTOM   ( u, -h, -v)    +x                      -z
//   BACK     (-u, -v, -h)    -x                      -y
//   LEFT     (-h, -v,  u)    +z                      -y
//   RIGHT    ( h, -v, -u)    -z                      -y

#include <cstdint>

#include "engine/math/Math.h"

namespace planet {

enum class SurfacePosition : std::int32_t { TOP = 0, FRONT = 1, BOTTOM = 2, BACK = 3, LEFT = 4, RIGHT = 5 };

inline constexpr int kFaceCount = 6;

// Whether `sp` is one of the six faces.
inline bool IsValidFace(SurfacePosition sp) {
    const auto i = static_cast<std::int32_t>(sp);
    return i >= 0 && i < kFaceCount;
}

// The cube point of face coordinates (u, v) on face `sp` of half-size h. A negated coordinate is
// computed as the negation of u or v. A face outside the six gives the zero vector.
inline engine::Vec3 FacePoint(SurfacePosition sp, float u, float v, float h) {
    switch (sp) {
        case SurfacePosition::TOP:
            return {u, h, v};
        case SurfacePosition::FRONT:
            return {u, -v, h};
        case SurfacePosition::BOTTOM:
            return {u, -h, -v};
        case SurfacePosition::BACK:
            return {-u, -v, -h};
        case SurfacePosition::LEFT:
            return {-h, -v, u};
        case SurfacePosition::RIGHT:
            return {h, -v, -u};
    }
    return engine::Vec3(0.0f);
}

}  // namespace planet
