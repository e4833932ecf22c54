#pragma once
// DriveInput: what the driver asks of a vehicle this step, and where it is read from.
// Main thread only.
//
// Named axes: "Horizontal" (steer, -1 left .. 1 right), "Vertical" (throttle, -1 reverse .. 1),
// "Brake" (0..1), "Handbrake" (0..1); the on-screen driving controls write them. The keyboard
// adds the arrows or W/A/S/D and space for the brake. Of the two sources the stronger wins
// per axis, so a control held on screen and a key held together do not add up.

namespace engine {
class Input;
}

namespace vehicle {

struct DriveInput {
    float steer = 0.0f;
    float throttle = 0.0f;
    float brake = 0.0f;
    float handbrake = 0.0f;

    // Each value clamped to its range; values that are not finite read 0.
    DriveInput Clamped() const;
    bool operator==(const DriveInput&) const = default;
};

// The driver's input of the current frame.
DriveInput ReadDriveInput(const engine::Input& input);

}  // namespace vehicle
