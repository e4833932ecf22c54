#pragma once
// redhalo: the red light's volume. Remembers the last AI car ("AICars") that entered it;
// Oncollider_finish() (the switch to green) releases that car, every time, for as long as it
// exists. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

class redhalo : public engine::Component {
public:
    engine::Handle<engine::SceneObject> enter_in_collider;

    redhalo();

    void OnTriggerEnter(engine::Component& other) override;

    void Oncollider_finish();
};

}  // namespace gameplay
