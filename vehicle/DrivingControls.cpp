/*
 * Lets the stored preference decide which controls show: the two operations only write it and call
 * Refresh, which reads it back.
 */
#include "vehicle/DrivingControls.h"

#include "engine/core/Engine.h"

namespace vehicle {

DrivingControls::DrivingControls() {
    RegisterOperation("SteeringWheelControls", [this] { SteeringWheelControls(); });
    RegisterOperation("ButtonControls", [this] { ButtonControls(); });
}

void DrivingControls::SteeringWheelControls() {
    engine::Engine::Current().prefs().SetInt("buttons_controls", 0);
    Refresh();
}

void DrivingControls::ButtonControls() {
    engine::Engine::Current().prefs().SetInt("buttons_controls", 1);
    Refresh();
}

void DrivingControls::OnEnabled() {
    mode_ = -1;
    Refresh();
}

// Refreshing every frame also reapplies both active states, so an object switched on or off
// elsewhere is put back on the next frame.
void DrivingControls::OnFrame() { Refresh(); }

void DrivingControls::Refresh() {
    const int mode = engine::Engine::Current().prefs().GetInt("buttons_controls") == 1 ? 1 : 0;
    mode_ = mode;
    if (engine::SceneObject* wheel = steeringWheel.get()) wheel->SetActive(mode == 0);
    if (engine::SceneObject* buttons = steerButtons.get()) buttons->SetActive(mode == 1);
}

}  // namespace vehicle
