#pragma once
// Gravity: pulls the Rigidbody on its object towards the planet, every physics step, with the
// continuous force normalize(planet position - own position) x gravity. Main thread only.
//
// The force is in newtons, so lighter bodies fall faster; give the body useGravity = false so
// that the world's own downward gravity does not add to it. A body exactly at the planet's
// centre gets no force (the direction of the zero vector is the zero vector). Without a planet
// or without a Rigidbody the step does nothing, said once in the log.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class SceneObject;
}

namespace planet {

class Gravity : public engine::Component {
public:
    engine::Handle<engine::SceneObject> planet;  // the body to fall toward
    float gravity = 9.81f;                       // force magnitude

    void OnPhysicsStep() override;

private:
    bool saidNoPlanet_ = false;
    bool saidNoBody_ = false;
};

}  // namespace planet
