#pragma once
// DriveInput: what the driver asks of a vehicle this step, and where it is read from.
// Main thread only.
//
// The named axes of the program's AxisRegistry: "Horizontal" (steer, -1 left .. 1 right),
// "Vertical" (throttle, -1 reverse .. 1), "Brake" (0..1), "Handbrake" (0..1). The on-screen
// driving controls write them; the registry adds the keyboard (arrows or W/A/S/D, space for
// the brake) and the input source's axes, the strongest source winning per axis.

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

// The driver's input of the current frame, with the keys and source axes read from `input`.
DriveInput ReadDriveInput(const engine::Input& input);

}  // namespace vehicle
