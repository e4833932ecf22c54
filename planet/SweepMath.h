#pragma once
// SweepMath: the per-patch arithmetic of the level-of-detail sweep, four patches or probes at
// a time. Each lane performs the same single-precision operations, in the same order, as the
// scalar definitions beside them, so the results are bit for bit those of the scalar code.
//
//   SweepPrefetch                     cache-line requests ahead of a patch's turn
//   ProbeDistance / ProbeDistances4   glm::length(probe - target)
//   CullingAngle / CullingAngles4     degrees between the view direction and the direction from
//                                     a point to the planet's centre (0 when either is zero)

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/math/Math.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace planet {

// Requests the cache lines of [p, p + bytes) for a sweep that reads them soon; any address will
// do (a prefetch never faults).
inline void SweepPrefetch(const void* p, std::size_t bytes = 1) {
#if defined(__GNUC__)
    const auto* first = static_cast<const char*>(p);
    for (std::size_t k = 0; k < bytes; k += 64) __builtin_prefetch(first + k);
    if (bytes > 1) __builtin_prefetch(first + bytes - 1);
#else
    (void)p;
    (void)bytes;
#endif
}

inline float ProbeDistance(const engine::Vec3& probe, const engine::Vec3& target) {
    return glm::length(probe - target);
}

// out[i] = ProbeDistance((x[i], y[i], z[i]), target) for i < 4.
inline void ProbeDistances4(const float* x, const float* y, const float* z, const engine::Vec3& target, float* out) {
#if defined(__SSE2__)
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(x), _mm_set1_ps(target.x));
    const __m128 dy = _mm_sub_ps(_mm_loadu_ps(y), _mm_set1_ps(target.y));
    const __m128 dz = _mm_sub_ps(_mm_loadu_ps(z), _mm_set1_ps(target.z));
    // glm::dot: (x * x + y * y) + z * z
    const __m128 sq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    _mm_storeu_ps(out, _mm_sqrt_ps(sq));
#else
    for (int i = 0; i < 4; ++i) out[i] = ProbeDistance(engine::Vec3(x[i], y[i], z[i]), target);
#endif
}

inline float AngleBetween(const engine::Vec3& a, const engine::Vec3& b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    const float c = std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

inline float CullingAngle(const engine::Vec3& view, const engine::Vec3& planetPosition, const engine::Vec3& point) {
    return AngleBetween(view, engine::SafeNormalize(planetPosition - point));
}

// out[i] = CullingAngle(view, planetPosition, (x[i], y[i], z[i])) for i < 4.
inline void CullingAngles4(const engine::Vec3& view, const engine::Vec3& planetPosition, const float* x, const float* y,
                           const float* z, float* out) {
#if defined(__SSE2__)
    const __m128 vx = _mm_sub_ps(_mm_set1_ps(planetPosition.x), _mm_loadu_ps(x));
    const __m128 vy = _mm_sub_ps(_mm_set1_ps(planetPosition.y), _mm_loadu_ps(y));
    const __m128 vz = _mm_sub_ps(_mm_set1_ps(planetPosition.z), _mm_loadu_ps(z));
    const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz)));
    // engine::SafeNormalize: zero where len < 1e-5 (not where len is NaN).
    const __m128 keep = _mm_cmpnlt_ps(len, _mm_set1_ps(1e-5f));
    const __m128 nx = _mm_and_ps(keep, _mm_div_ps(vx, len));
    const __m128 ny = _mm_and_ps(keep, _mm_div_ps(vy, len));
    const __m128 nz = _mm_and_ps(keep, _mm_div_ps(vz, len));
    const __m128 ax = _mm_set1_ps(view.x), ay = _mm_set1_ps(view.y), az = _mm_set1_ps(view.z);
    const __m128 aa = _mm_set1_ps(glm::dot(view, view));
    const __m128 nn = _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, nx), _mm_mul_ps(ny, ny)), _mm_mul_ps(nz, nz));
    const __m128 denom = _mm_sqrt_ps(_mm_mul_ps(aa, nn));
    const __m128 an = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ax, nx), _mm_mul_ps(ay, ny)), _mm_mul_ps(az, nz));
    __m128 c = _mm_div_ps(an, denom);
    // std::clamp(c, -1, 1): c < -1 ? -1 : (1 < c ? 1 : c), so a NaN stays NaN.
    const __m128 lo = _mm_set1_ps(-1.0f), hi = _mm_set1_ps(1.0f);
    const __m128 below = _mm_cmplt_ps(c, lo), above = _mm_cmplt_ps(hi, c);
    c = _mm_or_ps(_mm_and_ps(above, hi), _mm_andnot_ps(above, c));
    c = _mm_or_ps(_mm_and_ps(below, lo), _mm_andnot_ps(below, c));
    alignas(16) float cs[4];
    _mm_store_ps(cs, c);
    const int flat = _mm_movemask_ps(_mm_cmplt_ps(denom, _mm_set1_ps(1e-15f)));  // AngleBetween's zero case
    for (int i = 0; i < 4; ++i) out[i] = (flat >> i) & 1 ? 0.0f : glm::degrees(std::acos(cs[i]));
#else
    for (int i = 0; i < 4; ++i) out[i] = CullingAngle(view, planetPosition, engine::Vec3(x[i], y[i], z[i]));
#endif
}

}  // namespace planet
