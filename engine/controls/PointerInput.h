#pragma once
// PointerInput: the engine module that turns the frame's pointer input into PointerHandler
// events. Main thread only; one per engine (the constructor plugs it into the engine, the
// destructor unplugs it: declare it after the engine).
//
// Pointers: pointer 0 is mouse button 0 (the first finger arrives as that too); touches with an
// id other than 0 are further pointers with their touch id. At the start of each frame:
//   down   the raycast names the element under the pointer and the camera that saw it; the
//          nearest active, enabled PointerHandler component on it or above it gets OnPointerDown
//   drag   a held pointer that moved: OnPointerDrag to the handler that took its down event
//   up     OnPointerUp to that handler; a press and release in one frame gives down, then up
//          (for the mouse and for fingers alike)
// A handler that is destroyed, disabled or deactivated while held gets nothing more from that
// pointer. A scene switch forgets every held pointer.
//
// The raycast is supplied by whoever builds the engine (the retained UI's hit-test, usually),
// which keeps this folder free of the UI's types.

#include <functional>
#include <vector>

#include "engine/controls/PointerHandler.h"
#include "engine/core/Component.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"

namespace engine {
class Engine;
class Scene;
class SceneObject;
}  // namespace engine

namespace engine::controls {

struct PointerHit {
    SceneObject* object = nullptr;  // the element under the pointer; nullptr: nothing
    Handle<Camera> camera;          // the camera that saw it (empty: drawn over the screen)
};

class PointerInput : public EngineModule {
public:
    using Raycast = std::function<PointerHit(const Scene& scene, Vec2 screenPoint)>;

    PointerInput(Engine& engine, Raycast raycast);
    ~PointerInput() override;
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

    static PointerInput* Current();

    void OnFrameBegin() override;
    void OnSceneUnloading(Scene&) override;

    // The handler that `object` (or its nearest ancestor with one) offers, or nullptr.
    static PointerHandler* HandlerAt(SceneObject* object, Component** owner = nullptr);
    // Pointers held on a handler now.
    std::size_t heldCount() const { return held_.size(); }

private:
    struct Held {
        int pointerId = 0;
        Handle<Component> owner;
        PointerHandler* handler = nullptr;
        Vec2 pressPosition{0.0f};
        Vec2 last{0.0f};
        Handle<Camera> camera;
    };

    void Down(int pointerId, Vec2 position);
    void Move(int pointerId, Vec2 position);
    void Up(int pointerId, Vec2 position);
    Held* Find(int pointerId);
    PointerEventData EventFor(const Held& h, Vec2 position) const;

    Engine& engine_;
    Raycast raycast_;
    std::vector<Held> held_;
    PointerInput* previous_ = nullptr;
};

}  // namespace engine::controls
