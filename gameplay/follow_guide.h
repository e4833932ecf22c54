#pragma once
// follow_guide: a tourist that glides after the guide. After all frame updates, while
// `useSmoothing` is set and the guide is more than 3 units away, each coordinate is smoothed
// towards the guide's (0.8 s, critically damped) and the tourist placed on the smoothed point
// (blended in by the seconds since start-up during the first second). Within 3 units the
// tourist's rigid body is frozen on every axis; nothing unfreezes it, and the position writes
// still move the tourist when the guide walks off again. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace gameplay {

class follow_guide : public engine::Component {
public:
    static constexpr float SMOOTH_TIME = 0.8f;
    static constexpr float kStandDistance = 3.0f;

    engine::Handle<engine::SceneObject> target;
    bool useSmoothing = false;
    engine::Transform* thisTransform = nullptr;
    engine::Vec3 velocity{0.0f};

    void OnCreated() override;
    void OnAfterFrame() override;
};

}  // namespace gameplay
