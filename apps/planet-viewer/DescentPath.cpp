#include "apps/planet-viewer/DescentPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "planet/Planet.h"

namespace planet_viewer {

float DescentPath::Progress(int k) const {
    if (descentFrames <= 0) return 1.0f;
    const float t = engine::Clamp01(static_cast<float>(k) / static_cast<float>(descentFrames));
    return t * t * (3.0f - 2.0f * t);
}

void DescentPath::PoseAt(int k, engine::Vec3& position, engine::Quat& rotation) {
    planet::Planet* p = planet.get();
    const engine::Vec3 centre = p ? p->transform().position() : engine::Vec3(0.0f);
    const float radius = p ? p->radius : 1.0f;
    if (groundRadius_ < 0.0f)
        groundRadius_ =
            p ? std::max(radius, glm::length(p->SurfacePointAt(landingDirection * radius) - engine::Vec3(0.0f)))
              : radius;
    const float s = Progress(k);
    const engine::Vec3 d0 = engine::SafeNormalize(startDirection), d1 = engine::SafeNormalize(landingDirection);
    const engine::Vec3 dir = engine::SafeNormalize(engine::SlerpVectors(d0, d1, s));
    const float a0 = startDistance - groundRadius_, a1 = endAltitude;
    const float altitude = a0 * std::pow(a1 / a0, s);
    position = centre + dir * (groundRadius_ + altitude);

    // Travel direction along the great circle, for the view near the ground.
    engine::Vec3 travel = d1 - dir * glm::dot(d1, dir);
    if (glm::length(travel) < 1e-4f) travel = engine::SafeNormalize(d1 - d0 - dir * glm::dot(d1 - d0, dir));
    if (glm::length(travel) < 1e-4f) travel = glm::cross(dir, engine::kRight);
    travel = engine::SafeNormalize(travel);
    const engine::Vec3 down = -dir;
    // Near the ground: 12 degrees below the geometric horizon, which dips as the camera rises.
    const float dip = std::acos(engine::Clamp(groundRadius_ / (groundRadius_ + altitude), -1.0f, 1.0f));
    const float pitch = dip + 12.0f * engine::kDeg2Rad;
    const engine::Vec3 horizon = engine::SafeNormalize(travel * std::cos(pitch) - dir * std::sin(pitch));
    // Look down at the planet for the first half of the way, then turn to the horizon.
    const float turn = engine::Clamp01((s - 0.5f) / 0.4f);
    const float eased = turn * turn * (3 - 2 * turn);
    // Forward and up turn together in the plane of the travel and the vertical.
    const engine::Vec3 forward = engine::SafeNormalize(engine::SlerpVectors(down, horizon, eased));
    const engine::Vec3 up = engine::SafeNormalize(engine::SlerpVectors(travel, dir, eased));
    rotation = engine::LookAlong(forward, up);
}

void DescentPath::OnFrame() {
    engine::Vec3 position;
    engine::Quat rotation;
    PoseAt(frame_, position, rotation);
    transform().SetPositionAndRotation(position, rotation);
    ++frame_;
}

}  // namespace planet_viewer
