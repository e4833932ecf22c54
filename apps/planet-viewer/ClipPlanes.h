#pragma once
// ClipPlanes: keeps the camera's near and far planes fitted to its height above the planet, so
// that depth precision follows the camera from orbit down to the ground. Every frame, after
// the camera has moved: near = 5% of the height above the highest terrain (at least 0.01),
// far = the distance to the planet centre plus 1.2 radii. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Camera;
}
namespace planet {
class Planet;
}

namespace planet_viewer {

class ClipPlanes : public engine::Component {
public:
    engine::Handle<planet::Planet> planet;
    engine::Handle<engine::Camera> camera;

    void OnAfterFrame() override;
    void Fit();
};

}  // namespace planet_viewer
