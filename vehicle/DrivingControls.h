#pragma once
// DrivingControls: the on-screen driving controls of a driving scene, in the mode that the
// preference "buttons_controls" selects: 0 the steering wheel, 1 the left and right buttons.
// The pedals (accelerate, brake, handbrake) show in both. Main thread only.
//
// Fields name the objects of each mode; the one not selected is deactivated (its widgets
// unregister their axes). The preference is read when enabled and every frame, so a change
// made while driving applies at once. A missing object is skipped.
//
// Axes the widgets write (all registered with the program's AxisRegistry):
//   "Horizontal"  steering, -1 left .. 1 right (wheel or left/right buttons)
//   "Vertical"    accelerate pedal, 1 while held
//   "Brake"       brake pedal, 1 while held
//   "Handbrake"   handbrake, 1 while held

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace vehicle {

class DrivingControls : public engine::Component {
public:
    engine::Handle<engine::SceneObject> steeringWheel;  // mode 0
    engine::Handle<engine::SceneObject> steerButtons;   // mode 1 (parent of left and right)

    DrivingControls();

    void OnEnabled() override;
    void OnFrame() override;

    // The mode in use: 0 wheel, 1 buttons (any other stored value reads as 0).
    int mode() const { return mode_; }
    // Reads the preference and shows the matching controls.
    void Refresh();
    // The two control-mode operations (also by name, for buttons): write the preference (0 the
    // wheel, 1 the buttons) and show that mode at once.
    void SteeringWheelControls();
    void ButtonControls();

private:
    int mode_ = -1;
};

}  // namespace vehicle
