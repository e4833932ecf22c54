#pragma once
// look_att: every frame, while `target` is closer than 5 units, turns the object so that its
// forward axis points at the target (world up as up); otherwise leaves its rotation alone.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

class look_att : public engine::Component {
public:
    static constexpr float kRange = 5.0f;

    engine::Handle<engine::SceneObject> target;

    void OnFrame() override;
};

}  // namespace gameplay
