/*
 * Works out UI rectangles by walking up the object tree and then laying out from the outermost
 * element down. CanvasRect does this in canvas units, and ScreenRect scales its result back to
 * pixels. Nothing is cached, so each call sees the current anchors, sizes and parents.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {
namespace {

// The root canvas at or above `o`: the top-most enabled Canvas.
Canvas* RootCanvas(const SceneObject* o) {
    Canvas* found = nullptr;
    for (; o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) found = c;
    return found;
}

// Without a canvas, one unit is one pixel.
float Scale(const Canvas* c, int w, int h) { return c ? c->ScaleFor(w, h) : 1.0f; }

}  // namespace

RectTransform::RectTransform(Vec2 anchor, Vec2 size, Vec2 position)
    : anchorMin(anchor), anchorMax(anchor), sizeDelta(size), anchoredPosition(position) {}

void RectTransform::StretchFull() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    sizeDelta = {0.0f, 0.0f};
    anchoredPosition = {0.0f, 0.0f};
}

// In an 800 by 600 parent, an element of 100 by 100 with centred anchors and pivot and offset (10,
// 0) has its pivot point at (410, 300) and its origin at (360, 250).
Rect RectTransform::RectIn(const Rect& p) const {
    const Vec2 lo{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    const Vec2 hi{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    const Vec2 size = (hi - lo) + sizeDelta;
    const Vec2 pivotPoint = lo + (hi - lo) * pivot + anchoredPosition;
    const Vec2 origin = pivotPoint - size * pivot;
    return Rect(origin.x, origin.y, size.x, size.y);
}

Canvas* RectTransform::canvas() const { return RootCanvas(&object()); }

Rect RectTransform::CanvasRect(int screenWidth, int screenHeight) const {
    const Canvas* root = canvas();
    const float s = Scale(root, screenWidth, screenHeight);
    // The scale must not be zero. At scale 2, a 1920 pixel wide screen is 960 units.
    const Rect full(0.0f, 0.0f, static_cast<float>(screenWidth) / s, static_cast<float>(screenHeight) / s);
    // The chain of RectTransforms from the canvas object (or the top-most element) down to this.
    std::vector<const RectTransform*> chain;
    for (const SceneObject* o = &object(); o; o = o->parent()) {
        if (root && &root->object() == o) break;  // the root canvas covers the screen
        // The first object without a RectTransform ends the walk; anything above it is ignored,
        // and the last element collected is placed in the full rectangle.
        if (const RectTransform* rt = o->GetComponent<RectTransform>())
            chain.push_back(rt);
        else
            break;
    }
    Rect r = full;
    // Runs in reverse because the chain was gathered from child to parent, and each rectangle
    // needs its parent's first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) r = (*it)->RectIn(r);
    return r;
}

Rect RectTransform::ScreenRect(int screenWidth, int screenHeight) const {
    const float s = Scale(canvas(), screenWidth, screenHeight);
    const Rect c = CanvasRect(screenWidth, screenHeight);
    return Rect(c.x * s, c.y * s, c.width * s, c.height * s);
}

Rect RectTransform::ScreenRect() const { return ScreenRect(Screen::width(), Screen::height()); }

}  // namespace engine::ui
