#pragma once
// SerializableKeyframe: the saved form of a curve keyframe. Field order (and
// file member order) is inTangent, outTangent, time, value.

#include <optional>
#include <vector>

#include "noise/PlatformTypes.h"

namespace noise {

class SerializableKeyframe {
public:
    float inTangent = 0;
    float outTangent = 0;
    float time = 0;
    float value = 0;

    SerializableKeyframe() = default;  // all zero
    SerializableKeyframe(float inTangent_, float outTangent_, float time_, float value_)
        : inTangent(inTangent_), outTangent(outTangent_), time(time_), value(value_) {}
    explicit SerializableKeyframe(const Keyframe& k)
        : inTangent(k.inTangent), outTangent(k.outTangent), time(k.time), value(k.value) {}

    // Field by field: time, value, in-tangent, out-tangent.
    Keyframe ToKeyframe() const { return Keyframe{time, value, inTangent, outTangent}; }
    static SerializableKeyframe FromKeyframe(const Keyframe& k) { return SerializableKeyframe(k); }

    // Element by element, keeping the order.
    static std::vector<Keyframe> ToKeyframeArray(const std::vector<SerializableKeyframe>& sks) {
        std::vector<Keyframe> ks;
        ks.reserve(sks.size());
        for (const auto& sk : sks) ks.push_back(sk.ToKeyframe());
        return ks;
    }
    static std::vector<SerializableKeyframe> FromKeyframeArray(const std::vector<Keyframe>& ks) {
        std::vector<SerializableKeyframe> sks;
        sks.reserve(ks.size());
        for (const auto& k : ks) sks.push_back(FromKeyframe(k));
        return sks;
    }

    friend bool operator==(const SerializableKeyframe&, const SerializableKeyframe&) = default;
};

// An element of a saved keyframe array: a keyframe, or empty where the file holds a null record.
using KeyframeSlot = std::optional<SerializableKeyframe>;

// The slots of an array without null elements.
inline std::vector<KeyframeSlot> KeyframeSlots(const std::vector<SerializableKeyframe>& keys) {
    return {keys.begin(), keys.end()};
}

}  // namespace noise
