#pragma once
// Canvas: the root of a UI tree drawn over the screen. Main thread only.
// Root canvases draw in increasing sortingOrder (equal orders in scene order); inside one,
// elements draw depth-first with children after their parent, so later ones are on top.
// A Canvas that is switched off hides its subtree (nothing drawn, no taps), nested or not.
//
// Scale: with a reference resolution (both sides > 0) the canvas keeps its layout on any
// screen: screen pixels per canvas unit = (w / refW)^(1 - match) x (h / refH)^match, the
// weighted geometric mean of the two ratios (match 0 follows the width, 1 the height).
// Without one, scaleFactor holds. A nested canvas takes the scale of its root canvas.

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine::ui {

class Canvas : public Component {
public:
    int sortingOrder = 0;
    // Screen pixels per canvas unit when there is no reference resolution.
    float scaleFactor = 1.0f;
    Vec2 referenceResolution{0.0f, 0.0f};
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per canvas unit on a screen of width x height pixels (always > 0).
    float ScaleFor(int width, int height) const {
        if (referenceResolution.x > 0.0f && referenceResolution.y > 0.0f && width > 0 && height > 0) {
            const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            const float lw = std::log2(static_cast<float>(width) / referenceResolution.x);
            const float lh = std::log2(static_cast<float>(height) / referenceResolution.y);
            return std::exp2(lw * (1.0f - m) + lh * m);
        }
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    }
};

}  // namespace engine::ui
