#pragma once
// ArrowPointer: turns a 3D arrow towards the current destination. Sets only the arrow's world
// rotation, after all frame updates: a spherical step from its rotation towards the look
// rotation by frame time x RotationSpeed (clamped to [0, 1]). Arrows re-aim only while the
// shared `follow_bool` is set, which each arrow's own delayed call sets 6 s after it was
// created. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace gameplay {

class ArrowPointer : public engine::Component {
public:
    static constexpr float kFollowDelay = 6.0f;

    engine::Handle<engine::SceneObject> L1_target;
    float RotationSpeed = 0.0f;
    engine::Vec3 _direction{0.0f};
    engine::Quat _lookRotation = engine::kIdentity;
    // Shared by every arrow of the scene.
    static inline bool follow_bool = false;

    ArrowPointer();

    void OnCreated() override;
    void OnStarted() override;
    void OnAfterFrame() override;

    void enable_it();
};

}  // namespace gameplay
