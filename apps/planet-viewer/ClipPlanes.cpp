/*
 * Refits the camera's depth range from its distance to the planet.
 */
#include "apps/planet-viewer/ClipPlanes.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "planet/Planet.h"

namespace planet_viewer {

void ClipPlanes::OnAfterFrame() { Fit(); }

void ClipPlanes::Fit() {
    planet::Planet* p = planet.get();
    engine::Camera* cam = camera.get();
    if (!p || !cam) return;
    const float distance = glm::length(cam->transform().position() - p->transform().position());
    const float highest = p->radius * (1.0f + p->heightVariation);
    // With radius 100, variation 0.1 and distance 310: highest 110, near 10, far 430. Below the
    // highest terrain the difference turns negative and 0.01 applies.
    cam->nearClipPlane = std::max(0.05f * (distance - highest), 0.01f);
    cam->farClipPlane = distance + 1.2f * p->radius;
}

}  // namespace planet_viewer
