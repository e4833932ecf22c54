/*
 * Turns input events into state that game code can ask for during a frame. Held lists last from
 * press to release, while the down and up lists are edges that live until the next BeginFrame.
 * Events change this state through Apply, and ScriptedInput only queues events until its Poll
 * hands them over. BeginFrame has to run before the events of a frame are applied, or it would
 * wipe the edges they just made.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace engine {

bool Input::Has(const std::vector<std::string>& v, std::string_view s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}
bool Input::Has(const std::vector<int>& v, int b) { return std::find(v.begin(), v.end(), b) != v.end(); }

bool Input::GetKeyDown(std::string_view key) const { return Has(keysDown_, key); }
bool Input::GetKey(std::string_view key) const { return Has(keysHeld_, key); }
bool Input::GetKeyUp(std::string_view key) const { return Has(keysUp_, key); }
bool Input::GetMouseButtonDown(int b) const { return Has(mouseDown_, b); }
bool Input::GetMouseButton(int b) const { return Has(mouseHeld_, b); }
bool Input::GetMouseButtonUp(int b) const { return Has(mouseUp_, b); }

float Input::GetAxis(std::string_view name) const {
    for (const auto& [n, v] : axes_)
        if (n == name) return v;
    return 0.0f;
}

// Overwrites an existing entry in place, so a name occurs once in the list and GetAxis can stop at
// the first match.
void Input::SetAxis(std::string_view name, float value) {
    for (auto& [n, v] : axes_)
        if (n == name) {
            v = value;
            return;
        }
    axes_.emplace_back(std::string(name), value);
}

// Held keys, held buttons, the pointer and the axes carry over; only edges and touch changes are
// reset.
void Input::BeginFrame() {
    keysDown_.clear();
    keysUp_.clear();
    mouseDown_.clear();
    mouseUp_.clear();
    // Ended touches disappear; the rest are stationary until moved.
    touches_.erase(
        std::remove_if(touches_.begin(), touches_.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
        touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.0f);
    }
}

void Input::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    if (observer_) observer_(e);
    switch (e.kind) {
        case K::KeyDown:
            // A repeated KeyDown for a held key gives no second edge. A press and release within
            // one frame leaves the key in both edge lists but not in the held list, so GetKey
            // reads false while GetKeyDown reads true.
            if (!Has(keysHeld_, e.name)) {
                keysHeld_.push_back(e.name);
                keysDown_.push_back(e.name);
            }
            break;
        case K::KeyUp:
            if (Has(keysHeld_, e.name)) {
                keysHeld_.erase(std::find(keysHeld_.begin(), keysHeld_.end(), e.name));
                keysUp_.push_back(e.name);
            }
            break;
        case K::MouseDown:
            pointer_ = pressPointer_ = e.position;
            if (!Has(mouseHeld_, e.button)) {
                mouseHeld_.push_back(e.button);
                mouseDown_.push_back(e.button);
            }
            break;
        case K::MouseUp:
            pointer_ = e.position;
            if (Has(mouseHeld_, e.button)) {
                mouseHeld_.erase(std::find(mouseHeld_.begin(), mouseHeld_.end(), e.button));
                mouseUp_.push_back(e.button);
            }
            break;
        case K::PointerMove:
            pointer_ = e.position;
            break;
        case K::TouchDown:
            touches_.push_back({e.button, TouchPhase::Began, e.position, Vec2(0.0f)});
            break;
        case K::TouchMove:
            for (Touch& t : touches_)
                if (t.id == e.button) {
                    // Must come before the position is updated. Several moves in one frame add up:
                    // x going 10, 14, 20 gives a delta of 4 + 6 = 10.
                    t.deltaPosition += e.position - t.position;
                    t.position = e.position;
                    // A touch that starts and moves in the same frame stays Began, so readers
                    // still see its start.
                    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
                }
            break;
        case K::TouchUp:
            for (Touch& t : touches_)
                if (t.id == e.button) {
                    t.deltaPosition += e.position - t.position;
                    t.position = e.position;
                    // The ended touch stays listed for the rest of this frame; the next BeginFrame
                    // removes it.
                    t.phase = TouchPhase::Ended;
                }
            break;
        case K::Axis:
            SetAxis(e.name, e.value);
            break;
    }
}

void ScriptedInput::Poll(Input& input) {
    // Takes the queue away before applying, so an event queued during the loop waits for the next
    // Poll and cannot disturb the iteration.
    auto events = std::move(queued_);
    queued_.clear();
    for (const auto& e : events) input.Apply(e);
}

void ScriptedInput::PointerDown(Vec2 p) {
    Queue({InputEvent::Kind::MouseDown, {}, 0, p});
    Queue({InputEvent::Kind::TouchDown, {}, 0, p});
}

void ScriptedInput::PointerMove(Vec2 p) {
    Queue({InputEvent::Kind::PointerMove, {}, 0, p});
    Queue({InputEvent::Kind::TouchMove, {}, 0, p});
}

void ScriptedInput::PointerUp(Vec2 p) {
    Queue({InputEvent::Kind::MouseUp, {}, 0, p});
    Queue({InputEvent::Kind::TouchUp, {}, 0, p});
}

void ScriptedInput::SetAxis(std::string name, float v) {
    InputEvent e{InputEvent::Kind::Axis, std::move(name)};
    e.value = v;
    Queue(std::move(e));
}

}  // namespace engine
