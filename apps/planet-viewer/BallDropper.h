#pragma once
// BallDropper: the key G drops a ball a few metres in front of the viewer; the ball falls
// towards the planet under Gravity and rolls on the terrain's patch colliders. Main thread only.
//
// Attach(planet) turns on the planet's patch colliders on every level (call it before the planet
// generates); a split patch keeps its collider until its children have theirs. When the program
// has installed no physics world, the dropper installs one for as long as it lives. At most
// maxBalls balls exist; a new one replaces the oldest.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"

namespace engine {
class PhysicsWorld;
class SceneObject;
}  // namespace engine

namespace planet {
class Planet;
}

namespace planet_viewer {

class BallDropper : public engine::Component {
public:
    engine::Handle<engine::SceneObject> viewer;  // the balls appear in front of it
    float radius = 0.3f;
    float ahead = 4.0f;
    std::size_t maxBalls = 16;

    BallDropper();
    ~BallDropper() override;

    void Attach(planet::Planet& planet);
    void OnStarted() override;
    void OnFrame() override;

    // Drops a ball now (at the viewer, `ahead` along its view); nullptr without planet or viewer.
    engine::SceneObject* Drop();
    std::size_t ballCount() const;

private:
    engine::Handle<planet::Planet> planet_;
    std::unique_ptr<engine::PhysicsWorld> ownWorld_;
    std::vector<engine::Handle<engine::SceneObject>> balls_;
};

}  // namespace planet_viewer
