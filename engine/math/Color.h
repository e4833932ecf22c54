/*
 * Holds one colour as four floats, opaque black by default, with exact comparison and blending by
 * channel.
 */
#pragma once
// Color: linear RGBA in [0, 1] floats. Value type.

#include "engine/math/Math.h"

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // Alpha blends like the other channels, and t is clamped: Clear to White at 0.25 gives 0.25 in
    // all four.
    static Color Lerp(const Color& a, const Color& b, float t) {
        t = Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    Vec4 ToVec4() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};

}  // namespace engine
