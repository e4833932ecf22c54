#pragma once
// Selectable: base of the UI controls that take pointer input (Button, Slider).
// Main thread only. A control takes input when it is active and enabled, its own `interactable`
// is set and every canvas group above it is interactable.
// State colours multiply the images on the control's object when drawn: normalColor, pressedColor
// while a press that began on it is held, disabledColor while it does not take input.

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine::ui {

class Selectable : public Component {
public:
    bool interactable = true;
    Color normalColor = Color::White();
    Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
    Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);

    bool IsInteractable() const;

    // Pointer events from the UI system (screen pixels, origin bottom-left).
    virtual void OnPointerDown(Vec2 /*screenPoint*/) {}
    virtual void OnPointerDrag(Vec2 /*screenPoint*/) {}
    // The press ended over this same control.
    virtual void OnPointerClick(Vec2 /*screenPoint*/) {}
};

}  // namespace engine::ui
