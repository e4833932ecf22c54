#pragma once
// Selectable: base of the UI controls that take pointer input (Button, Slider).
// Main thread only. A control takes input when it is active and enabled, its own `interactable`
// is set and every canvas group above it is interactable.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine::ui {

class Selectable : public Component {
public:
    bool interactable = true;

    bool IsInteractable() const;

    // Pointer events from the UI system (screen pixels, origin bottom-left).
    virtual void OnPointerDown(Vec2 /*screenPoint*/) {}
    virtual void OnPointerDrag(Vec2 /*screenPoint*/) {}
    // The press ended over this same control.
    virtual void OnPointerClick(Vec2 /*screenPoint*/) {}
};

}  // namespace engine::ui
