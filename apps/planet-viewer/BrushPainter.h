#pragma once
// BrushPainter: paints the planet's height modifiers with the mouse. While the right mouse
// button is held, each frame stamps the planet's brush where the ray through the pointer meets
// the terrain. Keys: 1 raise, 2 lower, 3 set (to brushSetValue), [ and ] brush size, - and =
// brush strength. Main thread only.
//
//   Pick(ray, hit)   the first terrain point along a world ray (noise heights, no modifiers)

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "engine/render/Ray.h"

namespace engine {
class Camera;
}
namespace planet {
class Planet;
}

namespace planet_viewer {

class BrushPainter : public engine::Component {
public:
    engine::Handle<planet::Planet> planet;
    engine::Handle<engine::Camera> camera;

    void OnFrame() override;

    bool Pick(const engine::Ray& ray, engine::Vec3& hit);
    // Brush mode, size and strength in words, for the status line.
    std::string Describe() const;
    int strokes() const { return strokes_; }

private:
    int strokes_ = 0;
};

}  // namespace planet_viewer
