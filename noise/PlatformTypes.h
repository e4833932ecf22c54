#pragma once
// The platform's small value types that the node records convert to and from: a
// rectangle, a colour with alpha, a curve keyframe and an editable keyframe curve. noise/ depends
// on nothing but the standard library, so these are the noise library's own plain structs.

#include <vector>

namespace noise {

// A canvas rectangle: position and size, in that order.
struct RectF {
    float x = 0, y = 0, width = 0, height = 0;
};

// A colour with alpha.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

// A keyframe of a one-dimensional curve (the platform's field order: time, value, tangents).
struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

// An editable curve: its keyframes in ascending time order.
struct KeyframeCurve {
    std::vector<Keyframe> keys;

    // The ease-in-out curve from (timeStart, valueStart) to (timeEnd, valueEnd): two keyframes
    // with all tangents 0.
    static KeyframeCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
        return KeyframeCurve{{Keyframe{timeStart, valueStart, 0, 0}, Keyframe{timeEnd, valueEnd, 0, 0}}};
    }
};

}  // namespace noise
