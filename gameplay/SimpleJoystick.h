#pragma once
// SimpleJoystick: the on-screen joystick of the walking scenes and the guide's walking.
//   pointer down / drag / up   move the stick (and with SnapsToFinger the base) under the
//                              finger and turn its offset from the centre into the two axis
//                              values, -1..1, registered by name with the controls' axis
//                              registry while the joystick is enabled
//   every frame                pace divisor from the slider (25 slowest .. 5 fastest); turns
//                              the guide (the object tagged "Player" when first enabled) beyond
//                              +-0.9 of the horizontal axis, and while a finger holds the stick
//                              sets its walk and run parameters and moves it by a per-frame
//                              step of the vertical axis; escape held quits the application
//   keyboard                   while no finger holds the stick, the keys bound to its axis
//                              names in the registry (arrows, W A S D) act as a full deflection:
//                              they turn, walk (or run) and step the guide the same way
// The guide's step is swept with its hips capsule through the physics world: it stops at
// solid colliders (walls, buildings, parked vehicles) and slides along them; trigger volumes
// do not stop it. Without a physics world or a capsule it moves freely.
// A joystick disabled while a finger holds it lets go as a pointer up would (the up event
// never reaches a disabled handler).
// Scene 24 never sets the run parameter and always steps by the slow divisor.
// `drag_bool` and the two axis objects are shared by every joystick of the program; the axis
// objects keep the names of the first joystick enabled. Main thread only.

#include <memory>
#include <string>

#include "engine/controls/NamedAxis.h"
#include "engine/controls/PointerHandler.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
}
namespace engine::animation {
class Animator;
}
namespace engine::ui {
class Image;
class RectTransform;
class Slider;
}  // namespace engine::ui

namespace gameplay {

class SimpleJoystick : public engine::Component, public engine::controls::PointerHandler {
public:
    enum AxisOption { OnlyHorizontal = 1, OnlyVertical = 2, Both = 3 };

    static constexpr float kTurnThreshold = 0.9f;
    static constexpr float kTurnDegreesPerSecond = 25.0f;
    static constexpr float kRunBelow = 16.0f;  // pace divisors below this run
    static constexpr float kSlowDivisor = 25.0f;
    static constexpr int kNoRunScene = 24;
    static constexpr float kSkin = 0.06f;  // metres kept from a wall (more than the physics margin)

    float MovementRange = 50.0f;
    std::string HorizontalAxisName = "Horizontal";
    std::string VerticalAxisName = "Vertical";
    bool HideOnRelease = false;
    bool MoveBase = true;
    bool SnapsToFinger = true;
    AxisOption JoystickMoveAxis = Both;
    engine::Handle<engine::ui::Image> JoystickBase;
    engine::Handle<engine::ui::Image> Stick;
    engine::Handle<engine::ui::Slider> speed_character;
    engine::Handle<engine::SceneObject> player;
    engine::Handle<engine::animation::Animator> myanim;
    float speed = kSlowDivisor;  // as a slider at 0 until a slider sets it
    engine::Handle<engine::Camera> CurrentEventCamera;
    engine::Vec2 _initialStickPosition{0.0f};
    engine::Vec2 _initialBasePosition{0.0f};
    engine::Vec2 _intermediateStickPosition{0.0f};
    float _oneOverMovementRange = 0.0f;

    // Shared by every joystick.
    static inline bool drag_bool = false;
    static inline std::shared_ptr<engine::controls::NamedAxis> HorizintalAxis;
    static inline std::shared_ptr<engine::controls::NamedAxis> VerticalAxis;

    SimpleJoystick();
    ~SimpleJoystick() override;

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnStarted() override;
    void OnFrame() override;

    // Pointer events on the joystick (from the controls' pointer input).
    void OnPointerDown(const engine::controls::PointerEventData& event) override;
    void OnPointerDrag(const engine::controls::PointerEventData& event) override;
    void OnPointerUp(const engine::controls::PointerEventData& event) override;

    void Hide(bool isHidden);

    static float horizontalValue() { return HorizintalAxis ? HorizintalAxis->value() : 0.0f; }
    static float verticalValue() { return VerticalAxis ? VerticalAxis->value() : 0.0f; }

protected:
    // Axis values after a drag; the curved variant reshapes them.
    virtual engine::Vec2 Respond(engine::Vec2 values) const { return values; }

private:
    void RememberCamera(const engine::controls::PointerEventData& event);
    void SetAxes(engine::Vec2 values);
    // Pointer up: stick and base back at rest, both axes 0, no finger held.
    void Release();
    // Moves the guide by `step` (world, horizontal), stopped and slid by solid colliders.
    void Walk(engine::SceneObject& guide, engine::Vec3 step);
    engine::ui::RectTransform* stickRect() const;
    engine::ui::RectTransform* baseRect() const;

    engine::Handle<engine::ui::RectTransform> stickTransform_;
    engine::Handle<engine::ui::RectTransform> baseTransform_;
    bool held_ = false;  // a finger went down on this joystick and has not been lifted
};

}  // namespace gameplay
