#pragma once
// Canvas: the root of a UI tree drawn over the screen. Main thread only.
// Root canvases draw in increasing sortingOrder (equal orders in scene order); inside one,
// elements draw depth-first with children after their parent, so later ones are on top.

#include "engine/core/Component.h"

namespace engine::ui {

class Canvas : public Component {
public:
    int sortingOrder = 0;
    // Screen pixels per canvas unit.
    float scaleFactor = 1.0f;
};

}  // namespace engine::ui
