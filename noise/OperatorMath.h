#pragma once
// The per-value formulas of the operator modules, shared by the one-point and the
// batch paths so that both perform the same single-precision operations in the same order.
// Internal to the noise library.

#include <cmath>

namespace noise::ops {

// The platform's clamp to [0, 1]: below 0 gives 0, above 1 gives 1, otherwise (also NaN) v.
inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float Abs(float a) { return std::fabs(a); }
inline float Blend(float a, float b, float c) { return a + (b - a) * ((c + 1.0f) * 0.5f); }
inline float Clamp(float a, float min, float max) { return a < min ? min : (a > max ? max : a); }
inline float Max(float a, float b) { return a > b ? a : b; }
inline float Min(float a, float b) { return a < b ? a : b; }
// Single-precision pow: the double-precision pow of the two values, rounded to float.
inline float Pow(float a, float b) {
    return static_cast<float>(std::pow(static_cast<double>(a), static_cast<double>(b)));
}
inline float Terrace(float a, float min, float max, float power) {
    if (a >= min && a <= max) {
        const float n = ((a + 1.0f) - min) + 1.0f;
        const float d = ((max + 1.0f) - min) + 1.0f;
        const float t = Clamp01((n / d) * 0.5f * power);
        return min + (max - min) * t;
    }
    return a;
}
inline float Weight(float a, float weight, float target) { return a + (target - a) * Clamp01(weight); }
// The binary operators' operations.
struct Sum {
    static float Of(float a, float b) { return a + b; }
};
struct Quotient {
    static float Of(float a, float b) { return a / b; }
};
struct Larger {
    static float Of(float a, float b) { return Max(a, b); }
};
struct Smaller {
    static float Of(float a, float b) { return Min(a, b); }
};
struct Product {
    static float Of(float a, float b) { return a * b; }
};
struct Raised {
    static float Of(float a, float b) { return Pow(a, b); }
};
struct Difference {
    static float Of(float a, float b) { return a - b; }
};

inline float CurveInput(float a) { return Clamp01((a + 1.0f) * 0.5f); }
inline float CurveOutput(float y) { return y + y - 1.0f; }

}  // namespace noise::ops
