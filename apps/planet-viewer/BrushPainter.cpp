/*
 * Finds the terrain point under the mouse pointer and paints the planet there. Each frame OnFrame
 * first applies the brush keys to the planet's own settings, then, while the button is held, sends
 * the pointer's ray through Pick. Pick limits the search to a sphere around the terrain with
 * SphereSpan, marches to the first sample below ground and refines it by bisection. The hit
 * becomes a face and a position on it, which selects the root surface to paint.
 */
#include "apps/planet-viewer/BrushPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "apps/planet-viewer/PlanetScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "planet/Planet.h"

namespace planet_viewer {
namespace {

// Distances along the unit ray to a sphere about the origin; false when it misses.
bool SphereSpan(const engine::Vec3& o, const engine::Vec3& d, float r, float& t0, float& t1) {
    // Solves t*t + 2bt + c = 0, which holds for a unit d only. From 5 units away, aimed at the
    // centre of a sphere of radius 3: b = -5, c = 16, disc = 9, so t0 = 2 and t1 = 8.
    const float b = glm::dot(o, d);
    const float c = glm::dot(o, o) - r * r;
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    const float s = std::sqrt(disc);
    t0 = -b - s;
    t1 = -b + s;
    // A negative t1 puts the whole sphere behind the origin. From inside, t0 is negative and t1
    // positive, which counts as a hit.
    return t1 >= 0.0f;
}

}  // namespace

bool BrushPainter::Pick(const engine::Ray& ray, engine::Vec3& hit) {
    planet::Planet* p = planet.get();
    if (!p || !p->Terrain()) return false;
    const engine::Vec3 centre = p->transform().position();
    const engine::Vec3 o = ray.origin - centre;
    const engine::Vec3 d = engine::SafeNormalize(ray.direction);
    const float top = p->radius * (1.0f + 1.5f * p->heightVariation);
    float t0 = 0, t1 = 0;
    if (!SphereSpan(o, d, top, t0, t1)) return false;
    // With the camera inside the sphere the march starts at the camera, not behind it.
    t0 = std::max(t0, 0.0f);
    // Above the terrain: the point is farther from the centre than the ground beneath it.
    auto above = [&](float t) {
        const engine::Vec3 q = o + d * t;
        return glm::length(q) > glm::length(p->SurfacePointAt(engine::SafeNormalize(q) * p->radius));
    };
    // The step is 1/256 of the span, so a ridge that the ray crosses between two samples can be
    // missed.
    const int steps = 256;
    float prev = t0;
    for (int i = 1; i <= steps; ++i) {
        const float t = t0 + (t1 - t0) * static_cast<float>(i) / steps;
        if (!above(t)) {
            float lo = prev, hi = t;
            // lo stays above ground and hi at or below it. Twenty halvings shrink the bracket to
            // about a millionth of one step.
            for (int k = 0; k < 20; ++k) {
                const float mid = 0.5f * (lo + hi);
                (above(mid) ? lo : hi) = mid;
            }
            hit = centre + o + d * hi;
            return true;
        }
        prev = t;
    }
    return false;
}

std::string BrushPainter::Describe() const {
    const planet::Planet* p = planet.get();
    if (!p) return "no planet";
    const char* mode = p->brushMode == planet::Planet::BrushMode::ADD         ? "raise"
                       : p->brushMode == planet::Planet::BrushMode::SUBSTRACT ? "lower"
                                                                              : "set";
    char text[96];
    std::snprintf(text, sizeof text, "brush %s, size %.3f, strength %.3f", mode, p->brushSize, p->brushStrength);
    return text;
}

void BrushPainter::OnFrame() {
    planet::Planet* p = planet.get();
    engine::Camera* cam = camera.get();
    if (!p || !cam) return;
    const engine::Input& in = engine::Engine::Current().input();
    if (in.GetKeyDown("1")) p->brushMode = planet::Planet::BrushMode::ADD;
    if (in.GetKeyDown("2")) p->brushMode = planet::Planet::BrushMode::SUBSTRACT;
    if (in.GetKeyDown("3")) p->brushMode = planet::Planet::BrushMode::SET;
    // Dividing and multiplying by the same factor makes [ and ] undo each other, except where a
    // limit cuts in.
    if (in.GetKeyDown("[")) p->brushSize = std::max(p->brushSize / 1.25f, 0.01f);
    if (in.GetKeyDown("]")) p->brushSize = std::min(p->brushSize * 1.25f, 0.5f);
    if (in.GetKeyDown("-")) p->brushStrength = std::max(p->brushStrength / 1.25f, 0.005f);
    if (in.GetKeyDown("=")) p->brushStrength = std::min(p->brushStrength * 1.25f, 1.0f);
    if (!in.GetMouseButton(1)) return;
    engine::Vec3 hit;
    if (!Pick(cam->ScreenPointToRay(engine::Vec3(in.mousePosition(), 0.0f)), hit)) return;
    // The face lookup wants a vector from the planet's centre, so the world position is taken off.
    const FaceCoordinates fc = FaceCoordinatesOf(hit - p->transform().position());
    for (const auto& h : p->surfaces)
        if (planet::Surface* s = h.get(); s && s->surfacePosition == fc.face) {
            // One stroke per frame: the first root surface of that face is painted and the search
            // ends.
            p->Paint(*s, fc.position);
            ++strokes_;
            return;
        }
}

}  // namespace planet_viewer
