#pragma once
// SerializableColor: the saved form of an opaque colour (red, green, blue).

#include "noise/PlatformTypes.h"

namespace noise {

class SerializableColor {
public:
    float r = 0;
    float g = 0;
    float b = 0;

    SerializableColor() = default;  // all three 0
    SerializableColor(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}

    // An opaque colour (alpha 1).
    Color ToColor() const { return Color{r, g, b, 1.0f}; }
    // Keeps red, green and blue; drops alpha.
    static SerializableColor FromColor(const Color& c) { return SerializableColor(c.r, c.g, c.b); }

    friend bool operator==(const SerializableColor&, const SerializableColor&) = default;
};

}  // namespace noise
