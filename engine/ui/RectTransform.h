#pragma once
// RectTransform: the rectangle of a UI element, anchored in its parent's rectangle.
// Main thread only.
//
// Units are canvas units (screen pixels divided by the canvas's scale factor). The parent
// rectangle is the nearest ancestor's RectTransform, or the whole canvas for the object that
// carries the Canvas (and for an element without an ancestor RectTransform).
//   anchor box   parent.x + anchorMin.x * parent.width .. parent.x + anchorMax.x * parent.width
//                (the same in y)
//   size         anchor box size + sizeDelta
//   pivot point  the anchor box point at `pivot` + anchoredPosition
//   rectangle    placed so that its point at `pivot` is the pivot point
// Screen rectangles are in pixels with the origin at the bottom-left corner, y up (as input).

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"

namespace engine::ui {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 anchoredPosition{0.0f, 0.0f};

    RectTransform() = default;
    // Fixed-size element: centred anchors at `anchor`, the given size and offset.
    RectTransform(Vec2 anchor, Vec2 size, Vec2 position = {0.0f, 0.0f});

    // Stretches over the whole parent (anchors 0..1, no size delta, no offset).
    void StretchFull();

    // This element's rectangle inside `parent` (canvas units).
    Rect RectIn(const Rect& parent) const;
    // The rectangle in canvas units for a screen of width x height pixels.
    Rect CanvasRect(int screenWidth, int screenHeight) const;
    // The rectangle in screen pixels for a screen of width x height pixels.
    Rect ScreenRect(int screenWidth, int screenHeight) const;
    // The same for the current screen size (Screen).
    Rect ScreenRect() const;
    // The root canvas above (or on) this object; nullptr when there is none.
    Canvas* canvas() const;
};

}  // namespace engine::ui
