/*
 * Keeps keys sorted by time and blends between the two that enclose the asked time. The
 * constructor sorts, and the editing methods insert at the place a binary search finds; Evaluate
 * depends on that order. Indices shift after an edit, so use the returned one.
 */
#include "engine/render/Curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope becomes flat.
    const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::Constant(float t0, float t1, float value) { return Curve({{t0, value, 0, 0}, {t1, value, 0, 0}}); }

int Curve::AddKey(const Keyframe& key) {
    auto it =
        std::lower_bound(keys_.begin(), keys_.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) return -1;
    const auto at = keys_.insert(it, key);
    return static_cast<int>(at - keys_.begin());
}

int Curve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    // Removed before the search, so the key's old time cannot affect its new place.
    keys_.erase(keys_.begin() + index);
    auto it =
        std::lower_bound(keys_.begin(), keys_.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    const auto at = keys_.insert(it, key);
    return static_cast<int>(at - keys_.begin());
}

void Curve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

void Curve::SmoothTangents(int index) {
    if (index < 0 || index >= length() || length() < 2) return;
    // At an end the clamped neighbour is the key itself, which makes the slope one-sided.
    const Keyframe& a = keys_[static_cast<std::size_t>(std::max(index - 1, 0))];
    const Keyframe& b = keys_[static_cast<std::size_t>(std::min(index + 1, length() - 1))];
    const float slope = b.time == a.time ? 0.0f : (b.value - a.value) / (b.time - a.time);
    keys_[static_cast<std::size_t>(index)].inTangent = slope;
    keys_[static_cast<std::size_t>(index)].outTangent = slope;
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (std::isnan(time)) return keys_.front().value;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The early returns leave a time strictly inside the range, so both neighbours exist and dt is
    // above zero.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    const float dt = k1.time - k0.time;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;  // stepped
    // Tangents are per unit of time, hence the dt factor below. Example: flat keys (0, 0) and (2,
    // 10) at time 1 give s = 0.5 and 5.
    const float s = (time - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
