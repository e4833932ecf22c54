#pragma once
// DrivingButton: an on-screen button that holds a named axis at `value` while a pointer or
// finger presses it (left, right, accelerate, brake, handbrake), and at 0 otherwise. Main
// thread only.
//
// Sits on a UI element that takes rays. Several fingers may press it; it lets go when the last
// of them lifts (wherever it is by then). The axis is registered with the program's
// AxisRegistry while the button is enabled; buttons that share an axis name combine as the
// registry does (the largest magnitude reads).

#include <memory>
#include <string>

#include "engine/controls/NamedAxis.h"
#include "engine/controls/PointerHandler.h"
#include "engine/core/Component.h"

namespace vehicle {

class DrivingButton : public engine::Component, public engine::controls::PointerHandler {
public:
    std::string axisName = "Vertical";
    float value = 1.0f;

    DrivingButton() = default;
    DrivingButton(std::string axis, float pressedValue) : axisName(std::move(axis)), value(pressedValue) {}

    void OnEnabled() override;
    void OnDisabled() override;

    void OnPointerDown(const engine::controls::PointerEventData& e) override;
    void OnPointerUp(const engine::controls::PointerEventData& e) override;

    bool pressed() const { return presses_ > 0; }

private:
    std::shared_ptr<engine::controls::NamedAxis> axis_;
    int presses_ = 0;
};

}  // namespace vehicle
