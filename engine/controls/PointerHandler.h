#pragma once
// PointerEventData and PointerHandler: pointer down, drag and up events for on-screen controls.
// Main thread only.
//
// A component that also derives from PointerHandler receives the events of the pointers that go
// down on its object or on a descendant without a handler of its own (PointerInput finds the
// nearest handler from the element under the pointer up through its parents). The handler that
// took the down event receives that pointer's drags and its up event, wherever the pointer goes.

#include "engine/core/Handle.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
}

namespace engine::controls {

struct PointerEventData {
    int pointerId = 0;         // 0: the mouse and the first finger; further fingers by touch id
    Vec2 position{0.0f};       // screen pixels, origin bottom-left, y up
    Vec2 delta{0.0f};          // movement since the previous event of this pointer
    Vec2 pressPosition{0.0f};  // where the pointer went down
    Handle<Camera> camera;     // the camera that saw the element under the press; empty for
                               // elements drawn straight over the screen
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& /*event*/) {}
    // The pointer moved while held (only after a down event on this handler).
    virtual void OnPointerDrag(const PointerEventData& /*event*/) {}
    virtual void OnPointerUp(const PointerEventData& /*event*/) {}
};

}  // namespace engine::controls
