#pragma once
// Curve and BezierCurve: maps a module's value through a cubic Hermite keyframe curve.

#include <optional>
#include <vector>

#include "noise/ModuleBase.h"
#include "noise/SerializableKeyframe.h"

namespace noise {

class BezierCurve {
public:
    // The curve through keyframes (ascending time) at `time` :
    // absent keyframes give -1; a time at or after the last keyframe or before the first gives
    // the last keyframe's value. An empty (present) array gives 0 (a choice of ours).
    static float Evaluate(float time, const std::optional<std::vector<SerializableKeyframe>>& keyframes);
    static float Evaluate(float time, const SerializableKeyframe* keyframes, std::size_t n);
    // The Hermite segment from key1 to key2 at t in [0, 1], tangents scaled by the duration.
    static float Bezier(float t, const SerializableKeyframe& key1, const SerializableKeyframe& key2);
};

class Curve : public ModuleBase {
public:
    // Fields, in declaration order.
    const ModulePtr module1;
    const std::optional<std::vector<SerializableKeyframe>> keyframes;

    Curve(std::optional<std::vector<SerializableKeyframe>> keyframes_, ModulePtr m1);

    // t = clamp((a + 1) * 0.5, 0, 1); y = Evaluate(t, keyframes); y + y - 1.
    float GetValue(float x, float y, float z) const override;
    void GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const override;
};

}  // namespace noise
