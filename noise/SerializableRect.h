#pragma once
// SerializableRect: the saved form of a node's canvas rectangle.

#include "noise/PlatformTypes.h"

namespace noise {

class SerializableRect {
public:
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    SerializableRect() = default;  // all zero (the state of a record before a reader fills it)
    SerializableRect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}

    RectF ToRect() const { return RectF{x, y, width, height}; }
    static SerializableRect FromRect(const RectF& r) { return SerializableRect(r.x, r.y, r.width, r.height); }

    friend bool operator==(const SerializableRect&, const SerializableRect&) = default;
};

}  // namespace noise
