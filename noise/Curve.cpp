/*
 * Remaps a child module's value through a keyframe curve. Curve queries the child, turns the
 * result into a curve time, has BezierCurve interpolate the segment around that time, and converts
 * the result back. BezierCurve keeps no state; Curve holds the child and the keyframes, fixed at
 * construction.
 */
#include "noise/Curve.h"

#include <cmath>
#include <limits>
#include <utility>

#include "noise/OperatorMath.h"
#include "noise/Operators.h"

namespace noise {

float BezierCurve::Evaluate(float time, const std::optional<std::vector<SerializableKeyframe>>& keyframes) {
    if (!keyframes) return -1.0f;
    return Evaluate(time, keyframes->data(), keyframes->size());
}

float BezierCurve::Evaluate(float time, const SerializableKeyframe* keyframes, std::size_t n) {
    if (n == 0) return 0.0f;  // our choice for an empty curve
    const SerializableKeyframe& last = keyframes[n - 1];
    float best = std::numeric_limits<float>::infinity();
    std::size_t index = n;
    for (std::size_t i = 0; i < n; ++i) {
        // A later keyframe, or a NaN time, ends the scan; a keyframe whose own time is NaN does
        // not (its distance is NaN and never chosen).
        if (keyframes[i].time > time || std::isnan(time)) break;
        const float d = time - keyframes[i].time;
        // With <= the later of two keyframes sharing a time wins, so in ascending keyframes key2
        // lies strictly after key1 and the division below has a positive divisor.
        if (d <= best) {
            best = d;
            index = i;
        }
    }
    // index is still n when no keyframe was at or before time, so this one test covers both ends
    // of the curve.
    if (index + 1 >= n) return last.value;
    const SerializableKeyframe& key1 = keyframes[index];
    const SerializableKeyframe& key2 = keyframes[index + 1];
    // With keyframe times 0, 0.5 and 1, time 0.6 selects index 1 and t = 0.1 / 0.5 = 0.2.
    return Bezier((time - key1.time) / (key2.time - key1.time), key1, key2);
}

float BezierCurve::Bezier(float t, const SerializableKeyframe& key1, const SerializableKeyframe& key2) {
    const float duration = key2.time - key1.time;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // At t = 0.5 the weights are h00 = h01 = 0.5, h10 = 0.125 and h11 = -0.125.
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = 3.0f * t2 - 2.0f * t3;
    const float h11 = t3 - t2;
    return h11 * (duration * key2.inTangent) + h10 * (key1.outTangent * duration) + h00 * key1.value + h01 * key2.value;
}

namespace {
// Throws in Curve's initializer list, so GetValue and GetValues can use module1 without a null
// test.
ModulePtr Require(ModulePtr m) {
    if (!m) throw std::invalid_argument("noise module: a child module is null");
    return m;
}
}  // namespace

Curve::Curve(std::optional<std::vector<SerializableKeyframe>> keyframes_, ModulePtr m1)
    : module1(Require(std::move(m1))), keyframes(std::move(keyframes_)) {}

float Curve::GetValue(float x, float y, float z) const {
    const float t = ops::CurveInput(module1->GetValue(x, y, z));
    return ops::CurveOutput(BezierCurve::Evaluate(t, keyframes));
}

void Curve::GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const {
    module1->GetValues(x, y, z, out, n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = ops::CurveOutput(BezierCurve::Evaluate(ops::CurveInput(out[i]), keyframes));
    }
}

}  // namespace noise
