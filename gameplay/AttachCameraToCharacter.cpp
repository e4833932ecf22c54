/*
 * Polls from a sequence, since the character may appear after this object has started, and then
 * parents this object to it. The wait is for "Global" even when an override is set.
 */
#include "gameplay/AttachCameraToCharacter.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace gameplay {

void AttachCameraToCharacter::OnStarted() { StartSequence(WaitAndAttach()); }

engine::Sequence AttachCameraToCharacter::WaitAndAttach() {
    while (!scene().Find(kCharacter)) co_await engine::WaitSeconds{kPollSeconds};
    attachToGO = overrideAttachTo ? overrideAttachTo.get() : scene().Find(kCharacter);
    if (engine::SceneObject* parent = attachToGO.get()) {
        object().SetParent(parent, false);
        // The pose is relative to the new parent, so it is set after SetParent.
        transform().SetLocalPosition(cameraPosition);
        transform().SetLocalEulerAngles(cameraRotation);
    }
    co_await engine::EndOfFrame{};
}

}  // namespace gameplay
