#include "vehicle/DriveInput.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/math/Math.h"

namespace vehicle {

namespace {
float Safe(float v, float lo, float hi) { return std::isfinite(v) ? engine::Clamp(v, lo, hi) : 0.0f; }
float Stronger(float a, float b) { return std::abs(a) >= std::abs(b) ? a : b; }
float Keys(const engine::Input& in, const char* minusA, const char* minusB, const char* plusA, const char* plusB) {
    float v = 0.0f;
    if (in.GetKey(minusA) || in.GetKey(minusB)) v -= 1.0f;
    if (in.GetKey(plusA) || in.GetKey(plusB)) v += 1.0f;
    return v;
}
}  // namespace

DriveInput DriveInput::Clamped() const {
    return {Safe(steer, -1, 1), Safe(throttle, -1, 1), Safe(brake, 0, 1), Safe(handbrake, 0, 1)};
}

DriveInput ReadDriveInput(const engine::Input& in) {
    DriveInput d;
    d.steer = Stronger(in.GetAxis("Horizontal"), Keys(in, "left", "a", "right", "d"));
    d.throttle = Stronger(in.GetAxis("Vertical"), Keys(in, "down", "s", "up", "w"));
    d.brake = Stronger(in.GetAxis("Brake"), in.GetKey("space") ? 1.0f : 0.0f);
    d.handbrake = in.GetAxis("Handbrake");
    return d.Clamped();
}

}  // namespace vehicle
