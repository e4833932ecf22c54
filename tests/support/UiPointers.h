#pragma once
// The retained UI's hit-test as the raycast of the pointer-event module: the element under the
// pointer is the UI's top-most ray target; overlay canvases are seen by no camera.

#include "engine/controls/PointerInput.h"
#include "engine/ui/UiSystem.h"

namespace testsupport {

inline engine::controls::PointerHit UiPointerRaycast(const engine::Scene& scene, engine::Vec2 point) {
    return {engine::ui::UiSystem::Raycast(scene, point).object, {}};
}

}  // namespace testsupport
