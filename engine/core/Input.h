#pragma once
// Input: keys, mouse buttons, pointer and touches, and named axes, as of the current frame.
// Main thread only. An InputSource (a window backend, or ScriptedInput in tests and headless
// runs) feeds events at the start of every frame.
//
// Keys are named in lower case ("escape", "space", "f", "left shift"). Screen positions are in
// pixels with the origin at the bottom-left corner, y up.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};
};

struct InputEvent {
    enum class Kind { KeyDown, KeyUp, MouseDown, MouseUp, PointerMove, TouchDown, TouchMove, TouchUp, Axis };
    Kind kind;
    std::string name;  // key or axis name
    int button = 0;    // mouse button, or touch id
    Vec2 position{0.0f};
    float value = 0.0f;  // axis value
};

class Input {
public:
    bool GetKeyDown(std::string_view key) const;  // went down this frame
    bool GetKey(std::string_view key) const;      // held
    bool GetKeyUp(std::string_view key) const;    // went up this frame
    bool anyKeyDown() const { return !keysDown_.empty() || !mouseDown_.empty(); }

    bool GetMouseButtonDown(int button) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vec2 mousePosition() const { return pointer_; }
    // Where the pointer was when a mouse button last went down (the press of this frame, when a
    // slow frame also holds the drag that followed it).
    Vec2 mousePressPosition() const { return pressPointer_; }

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }

    // Named axes: set by input sources or on-screen controls, read by game code; absent reads 0.
    float GetAxis(std::string_view name) const;
    void SetAxis(std::string_view name, float value);

    // --- frame loop and sources ---
    void BeginFrame();  // clears the edges of the previous frame
    void Apply(const InputEvent& e);
    // Called with every event applied, before it takes effect (a recorder); empty: none.
    void SetObserver(std::function<void(const InputEvent&)> observer) { observer_ = std::move(observer); }

private:
    static bool Has(const std::vector<std::string>& v, std::string_view s);
    static bool Has(const std::vector<int>& v, int b);

    std::vector<std::string> keysHeld_, keysDown_, keysUp_;
    std::vector<int> mouseHeld_, mouseDown_, mouseUp_;
    Vec2 pointer_{0.0f};
    Vec2 pressPointer_{0.0f};
    std::vector<Touch> touches_;
    std::vector<std::pair<std::string, float>> axes_;
    std::function<void(const InputEvent&)> observer_;
};

// Feeds events into Input at the start of each frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(Input& input) = 0;
};

// Events queued by code (tests, scripted runs), delivered at the next frame's input read.
class ScriptedInput : public InputSource {
public:
    void Poll(Input& input) override;

    void KeyDown(std::string name) { Queue({InputEvent::Kind::KeyDown, std::move(name)}); }
    void KeyUp(std::string name) { Queue({InputEvent::Kind::KeyUp, std::move(name)}); }
    // Pointer press/move/release at a screen position (mouse button 0 and touch 0 together).
    void PointerDown(Vec2 p);
    void PointerMove(Vec2 p);
    void PointerUp(Vec2 p);
    void SetAxis(std::string name, float v);
    void Queue(InputEvent e) { queued_.push_back(std::move(e)); }
    bool empty() const { return queued_.empty(); }

private:
    std::vector<InputEvent> queued_;
};

}  // namespace engine
