#pragma once
// Image: a textured (or plain coloured) rectangle, optionally filled partly. Main thread only.
// With type Filled, fillAmount (0..1, clamped when drawn) is the drawn fraction: left to right
// (Horizontal) or clockwise from the top (Radial360).

#include <string>

#include "engine/math/Math.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Radial360 };

    std::string texture;  // texture resource; "" = plain colour
    Type type = Type::Simple;
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;

    Image() = default;
    explicit Image(std::string tex, Type t = Type::Simple) : texture(std::move(tex)), type(t) {}

    // fillAmount clamped into 0..1 (1 for Simple images).
    float drawnFill() const { return type == Type::Filled ? Clamp01(fillAmount) : 1.0f; }
};

}  // namespace engine::ui
