/*
 * Walks the patch quadtrees depth first and writes a text label on the screen for leaf patches
 * whose renderer is enabled. Draw starts at the planet's roots, ShowSubsurfaces recurses through
 * the children, and both hand a patch with an empty child list to ShowDebugGUI, which projects,
 * clips, colours and prints. One screenPoint reference is passed down the whole walk, so each
 * projected leaf overwrites the value of the one before.
 */
#include "planet/PlanetDebugOverlay.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Gui.h"
#include "planet/Planet.h"
#include "planet/Surface.h"

namespace planet {

void PlanetDebugOverlay::Draw(const Planet& planet, bool showDistance, engine::Vec3& screenPoint) {
    for (const auto& h : planet.surfaces) {
        Surface* root = h.get();
        if (!root) continue;
        ShowSubsurfaces(planet, *root, showDistance, screenPoint);
        if (root->subSurfaces.empty()) ShowDebugGUI(planet, *root, showDistance, screenPoint);
    }
}

void PlanetDebugOverlay::ShowSubsurfaces(const Planet& planet, Surface& s, bool showDistance,
                                         engine::Vec3& screenPoint) {
    for (const auto& h : s.subSurfaces) {
        Surface* child = h.get();
        if (!child) continue;
        ShowSubsurfaces(planet, *child, showDistance, screenPoint);
        // The list itself is tested, not its handles: a patch that still lists destroyed children
        // counts as split and gets no label.
        if (child->subSurfaces.empty()) ShowDebugGUI(planet, *child, showDistance, screenPoint);
    }
}

void PlanetDebugOverlay::ShowDebugGUI(const Planet& planet, Surface& s, bool showDistance, engine::Vec3& screenPoint) {
    engine::Renderer* renderer = s.renderer();
    if (!renderer || !renderer->enabled()) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        static bool logged = false;
        if (!logged) engine::Log::Error("Planet: debug overlay without a main camera, no labels drawn");
        logged = true;
        return;
    }
    const float width = static_cast<float>(engine::ui::Gui::ScreenWidth());
    const float height = static_cast<float>(engine::ui::Gui::ScreenHeight());
    screenPoint = camera->WorldToScreenPoint(s.closestCorner);
    // Projection and GUI count y from opposite edges: on a screen 1080 high, 100 becomes 980.
    screenPoint.y = height - screenPoint.y;
    // Written as a negated conjunction so that a NaN coordinate is rejected too.
    if (!(screenPoint.x > 0 && screenPoint.x < width && screenPoint.y > 0 && screenPoint.y < height)) return;

    const int maxLevel = planet.maxLodLevel();
    // Level 1 of 4 gives 0.25, and a level above the maximum clamps to 1. A maximum of 0 takes the
    // other branch, which avoids dividing by zero.
    const float weight = maxLevel > 0 ? engine::Clamp01(static_cast<float>(s.lodLevel) / static_cast<float>(maxLevel))
                                      : (s.lodLevel > 0 ? 1.0f : 0.0f);
    engine::ui::Gui::SetColor(engine::Color::Lerp(engine::Color::White(), engine::Color(1, 0, 0, 1), weight));
    engine::ui::Gui::Label(engine::Rect(screenPoint.x, screenPoint.y, 80, 50),
                           LabelText(s.lodLevel, s.distance, showDistance));
}

std::string PlanetDebugOverlay::LabelText(int lodLevel, float distance, bool showDistance) {
    if (!showDistance) return "LOD: " + std::to_string(lodLevel);
    // Whole units, halves rounded away from zero.
    char buf[64];
    // Rounding comes first because "%.0f" alone may send ties to the even number: 2.5 must print
    // 3, not 2.
    std::snprintf(buf, sizeof buf, "%.0f", std::round(static_cast<double>(distance)));
    return std::to_string(lodLevel) + ": " + buf;
}

}  // namespace planet
