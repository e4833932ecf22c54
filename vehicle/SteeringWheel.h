#pragma once
// SteeringWheel: an on-screen steering wheel, turned by dragging a pointer or finger round its
// centre; writes the steering axis. Main thread only.
//
// Sits on a UI element (its RectTransform's centre is the wheel's hub). Dragging turns it by the
// angle the pointer sweeps round the hub, clockwise to the right, up to maximumSteeringAngle
// each way; moves closer to the hub than a tenth of its half-size are ignored (the angle is
// meaningless there). Released, it turns back to the middle at wheelReleasedSpeed. The axis
// `axisName` reads angle / maximumSteeringAngle (-1 left .. 1 right) and is registered with the
// program's AxisRegistry while the wheel is enabled (unregistered, it reads nothing). The first
// pointer to go down on it holds it; other pointers are ignored until that one lifts.

#include <memory>
#include <string>

#include "engine/controls/NamedAxis.h"
#include "engine/controls/PointerHandler.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace vehicle {

class SteeringWheel : public engine::Component, public engine::controls::PointerHandler {
public:
    float maximumSteeringAngle = 270.0f;  // degrees each way
    float wheelReleasedSpeed = 540.0f;    // degrees per second back to the middle
    std::string axisName = "Horizontal";

    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

    void OnPointerDown(const engine::controls::PointerEventData& e) override;
    void OnPointerDrag(const engine::controls::PointerEventData& e) override;
    void OnPointerUp(const engine::controls::PointerEventData& e) override;

    // Degrees turned, clockwise positive.
    float angle() const { return angle_; }
    // The steering value written to the axis, -1..1.
    float steering() const;
    bool held() const { return held_; }

private:
    engine::Vec2 Hub() const;
    void SetAngle(float degrees);

    std::shared_ptr<engine::controls::NamedAxis> axis_;
    float angle_ = 0.0f;
    bool held_ = false;
    int pointer_ = 0;
    bool hasLast_ = false;
    float lastPointerAngle_ = 0.0f;
};

}  // namespace vehicle
