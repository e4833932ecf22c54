/*
 * Turns the frame's mouse and touch state into down, drag and up calls on handler components.
 * OnFrameBegin feeds both kinds of pointer through Down, Move and Up, which share held_, a list
 * with one entry per pressed pointer that found a handler. Down picks the handler by raycast and
 * records it; Move and Up look the entry up and do nothing without one. Drags and ups are
 * delivered only after Live has confirmed that the handler's component still exists and is active.
 */
#include "engine/controls/PointerInput.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine::controls {
namespace {

PointerInput* g_current = nullptr;

// The held handler may still receive events: alive, enabled and on an active object.
PointerHandler* Live(Handle<Component>& owner, PointerHandler* handler) {
    // The handle is resolved first because the raw handler pointer dangles once its component is
    // destroyed.
    Component* c = owner.get();
    return c && c->isActiveAndEnabled() ? handler : nullptr;
}

}  // namespace

PointerInput::PointerInput(Engine& engine, Raycast raycast) : engine_(engine), raycast_(std::move(raycast)) {
    engine_.AddModule(*this);
    previous_ = g_current;
    g_current = this;
}

PointerInput::~PointerInput() {
    engine_.RemoveModule(*this);
    // Only the current instance hands the role back, so destroying an older one leaves the newer
    // in place.
    if (g_current == this) g_current = previous_;
}

PointerInput* PointerInput::Current() { return g_current; }

PointerHandler* PointerInput::HandlerAt(SceneObject* object, Component** owner) {
    // Disabled handlers are skipped, so the search goes on to the parents; on one object the first
    // match in component order wins.
    for (SceneObject* o = object; o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled()) {
                if (owner) *owner = c.get();
                return h;
            }
    return nullptr;
}

PointerInput::Held* PointerInput::Find(int pointerId) {
    for (Held& h : held_)
        if (h.pointerId == pointerId) return &h;
    return nullptr;
}

PointerEventData PointerInput::EventFor(const Held& h, Vec2 position) const {
    PointerEventData e;
    e.pointerId = h.pointerId;
    e.position = position;
    e.delta = position - h.last;
    e.pressPosition = h.pressPosition;
    e.camera = h.camera;
    return e;
}

void PointerInput::Down(int pointerId, Vec2 position) {
    std::erase_if(held_, [&](const Held& h) { return h.pointerId == pointerId; });  // a missed release
    if (!raycast_) return;
    const PointerHit hit = raycast_(engine_.scene(), position);
    Component* owner = nullptr;
    PointerHandler* handler = HandlerAt(hit.object, &owner);
    if (!handler) return;
    Held h;
    h.pointerId = pointerId;
    h.owner = Handle<Component>(owner);
    h.handler = handler;
    h.pressPosition = position;
    h.last = position;
    h.camera = hit.camera;
    // Stored before the handler runs, and the call below uses the local copy, so it does not
    // depend on held_ staying unchanged.
    held_.push_back(h);
    handler->OnPointerDown(EventFor(h, position));
}

void PointerInput::Move(int pointerId, Vec2 position) {
    Held* h = Find(pointerId);
    if (!h || position == h->last) return;
    // The event is built and last advanced before the call. From last (10, 10) to (14, 10) the
    // delta is (4, 0).
    const PointerEventData e = EventFor(*h, position);
    h->last = position;
    if (PointerHandler* handler = Live(h->owner, h->handler)) handler->OnPointerDrag(e);
}

void PointerInput::Up(int pointerId, Vec2 position) {
    Held* h = Find(pointerId);
    if (!h) return;
    // Copied because the erase invalidates h; inside OnPointerUp the pointer no longer counts as
    // held.
    Held released = *h;
    std::erase_if(held_, [&](const Held& x) { return x.pointerId == pointerId; });
    if (PointerHandler* handler = Live(released.owner, released.handler))
        handler->OnPointerUp(EventFor(released, position));
}

void PointerInput::OnFrameBegin() {
    const Input& in = engine_.input();
    const Vec2 mouse = in.mousePosition();
    // The press position, not the current one, chooses the element; movement since then follows as
    // a drag.
    if (in.GetMouseButtonDown(0)) Down(0, in.mousePressPosition());
    if (in.GetMouseButton(0)) Move(0, mouse);
    if (in.GetMouseButtonUp(0)) {
        // Delivers the last movement before the up event; if the pointer has not moved since the
        // previous Move, this does nothing.
        Move(0, mouse);
        Up(0, mouse);
    }
    for (const Touch& t : in.touches()) {
        if (t.id == 0) continue;  // the mouse pointer
        switch (t.phase) {
            case TouchPhase::Began:
                Down(t.id, t.position);
                break;
            case TouchPhase::Moved:
                Move(t.id, t.position);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (!Find(t.id)) Down(t.id, t.position);  // down and up within this frame
                Move(t.id, t.position);
                Up(t.id, t.position);
                break;
        }
    }
    // Handlers gone, disabled or deactivated since the press free their pointers.
    std::erase_if(held_, [](Held& h) { return !Live(h.owner, h.handler); });
}

void PointerInput::OnSceneUnloading(Scene&) { held_.clear(); }

}  // namespace engine::controls
