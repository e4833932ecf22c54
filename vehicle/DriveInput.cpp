/*
 * Collects four named axes into one DriveInput and clamps it before handing it out, so callers of
 * ReadDriveInput get finite values in range.
 */
#include "vehicle/DriveInput.h"

#include <cmath>

#include "engine/controls/AxisRegistry.h"
#include "engine/math/Math.h"

namespace vehicle {

namespace {
// Finiteness is tested before clamping, so an infinite value reads as 0 and not as full
// deflection.
float Safe(float v, float lo, float hi) { return std::isfinite(v) ? engine::Clamp(v, lo, hi) : 0.0f; }
}  // namespace

DriveInput DriveInput::Clamped() const {
    return {Safe(steer, -1, 1), Safe(throttle, -1, 1), Safe(brake, 0, 1), Safe(handbrake, 0, 1)};
}

DriveInput ReadDriveInput(const engine::Input& in) {
    const auto& axes = engine::controls::AxisRegistry::Global();
    DriveInput d;
    d.steer = axes.GetAxis("Horizontal", &in);
    d.throttle = axes.GetAxis("Vertical", &in);
    d.brake = axes.GetAxis("Brake", &in);
    d.handbrake = axes.GetAxis("Handbrake", &in);
    return d.Clamped();
}

}  // namespace vehicle
