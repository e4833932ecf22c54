/*
 * Adds up the small angles a pointer sweeps round the hub into angle_, and unwinds that angle once
 * the pointer lifts. Drag and return both go through SetAngle, which keeps the limit, the drawn
 * rotation and the axis in step. held_ and pointer_ tie a drag to one pointer.
 */
#include "vehicle/SteeringWheel.h"

#include <cmath>

#include "engine/controls/AxisRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace vehicle {
namespace {

// Brings an angle into -180 up to but not including 180. A pointer moving from 179 to -179 differs
// by -358, which becomes 2.
float WrapDegrees(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return a - 180.0f;
}

}  // namespace

void SteeringWheel::OnEnabled() {
    if (!axis_ || axis_->name() != axisName) axis_ = std::make_shared<engine::controls::NamedAxis>(axisName);
    // angle_ survives disabling, so the axis gets the current steering before it is registered.
    axis_->Update(steering());
    engine::controls::AxisRegistry::Global().Register(axis_);
}

void SteeringWheel::OnDisabled() {
    // If held_ stayed true, OnPointerDown would refuse new pointers after enabling and OnFrame
    // would not turn the wheel back.
    held_ = false;
    if (axis_) engine::controls::AxisRegistry::Global().Unregister(*axis_);
}

float SteeringWheel::steering() const {
    return maximumSteeringAngle > 0.0f ? engine::Clamp(angle_ / maximumSteeringAngle, -1.0f, 1.0f) : 0.0f;
}

engine::Vec2 SteeringWheel::Hub() const {
    const auto* rt = object().GetComponent<engine::ui::RectTransform>();
    return rt ? rt->ScreenRect().center() : engine::Vec2(0.0f);
}

void SteeringWheel::SetAngle(float degrees) {
    angle_ = engine::Clamp(degrees, -maximumSteeringAngle, maximumSteeringAngle);
    transform().SetLocalRotation(engine::AngleAxis(-angle_, engine::kForward));
    if (axis_) axis_->Update(steering());
}

void SteeringWheel::OnPointerDown(const engine::controls::PointerEventData& e) {
    if (held_) return;
    held_ = true;
    pointer_ = e.pointerId;
    // The first drag call then only stores its angle, so the wheel does not jump to where it was
    // touched.
    hasLast_ = false;
    OnPointerDrag(e);
}

void SteeringWheel::OnPointerDrag(const engine::controls::PointerEventData& e) {
    if (!held_ || e.pointerId != pointer_) return;
    const auto* rt = object().GetComponent<engine::ui::RectTransform>();
    const engine::Vec2 d = e.position - Hub();
    // A 200 by 300 rectangle gives a radius of 10.
    const float deadZone = rt ? 0.1f * 0.5f * std::min(rt->ScreenRect().width, rt->ScreenRect().height) : 0.0f;
    if (glm::length(d) <= deadZone) {
        hasLast_ = false;  // start measuring again once the pointer leaves the hub
        return;
    }
    const float pointerAngle = std::atan2(d.y, d.x) * engine::kRad2Deg;  // counter-clockwise
    // Pointer angles grow counter-clockwise and angle_ clockwise, hence the subtraction: a sweep
    // from 90 to 80 adds 10.
    if (hasLast_) SetAngle(angle_ - WrapDegrees(pointerAngle - lastPointerAngle_));
    lastPointerAngle_ = pointerAngle;
    hasLast_ = true;
}

void SteeringWheel::OnPointerUp(const engine::controls::PointerEventData& e) {
    if (!held_ || e.pointerId != pointer_) return;
    // The last movement is applied while held_ is still true, since OnPointerDrag ignores a wheel
    // that is not held.
    OnPointerDrag(e);
    held_ = false;
}

void SteeringWheel::OnFrame() {
    if (held_ || angle_ == 0.0f) return;
    const float back = wheelReleasedSpeed * engine::Engine::Current().time().unscaledDeltaTime();
    // The last step lands exactly on 0 instead of swinging past it: at 540 degrees per second and
    // 0.02 seconds, 8 degrees is less than the 10.8 step.
    SetAngle(std::fabs(angle_) <= back ? 0.0f : angle_ - std::copysign(back, angle_));
}

}  // namespace vehicle
