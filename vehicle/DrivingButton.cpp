/*
 * Turns pointer presses into an axis value by counting them: a press writes `value`, and only the
 * release that brings the count to zero writes 0.
 */
#include "vehicle/DrivingButton.h"

#include "engine/controls/AxisRegistry.h"

namespace vehicle {

void DrivingButton::OnEnabled() {
    if (!axis_ || axis_->name() != axisName) axis_ = std::make_shared<engine::controls::NamedAxis>(axisName);
    presses_ = 0;
    axis_->Update(0.0f);
    engine::controls::AxisRegistry::Global().Register(axis_);
}

void DrivingButton::OnDisabled() {
    presses_ = 0;
    if (axis_) {
        axis_->Update(0.0f);
        engine::controls::AxisRegistry::Global().Unregister(*axis_);
    }
}

void DrivingButton::OnPointerDown(const engine::controls::PointerEventData&) {
    ++presses_;
    if (axis_) axis_->Update(value);
}

void DrivingButton::OnPointerUp(const engine::controls::PointerEventData&) {
    // Disabling resets the count, so a release arriving afterwards must not push it below zero.
    if (presses_ > 0) --presses_;
    if (axis_ && presses_ == 0) axis_->Update(0.0f);
}

}  // namespace vehicle
