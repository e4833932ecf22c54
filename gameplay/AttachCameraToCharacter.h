#pragma once
// AttachCameraToCharacter: waits (in steps of 0.1 s scaled) until a scene object named "Global"
// exists, then makes its own object a child of `overrideAttachTo` (or of "Global" when no
// override is set) at `cameraPosition` and `cameraRotation` (local Euler degrees). Attaches
// once. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/math/Math.h"

namespace gameplay {

class AttachCameraToCharacter : public engine::Component {
public:
    static constexpr const char* kCharacter = "Global";
    static constexpr float kPollSeconds = 0.1f;

    engine::Handle<engine::SceneObject> overrideAttachTo;
    engine::Vec3 cameraPosition{-1.8f, -0.5f, -1.8f};
    engine::Vec3 cameraRotation{0.0f, 12.0f, 90.0f};
    engine::Handle<engine::SceneObject> attachToGO;

    void OnStarted() override;

private:
    engine::Sequence WaitAndAttach();
};

}  // namespace gameplay
