#pragma once
// CanvasGroup: alpha, interactivity and ray blocking for a UI object and everything below it.
// Main thread only.
//   alpha           multiplies the opacity of every element below (0..1)
//   interactable    false: no control below takes input
//   blocksRaycasts  false: pointer rays pass through every element below
//   ignoreParentGroups  true: groups above this one do not apply below it

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The effective values for `obj`: products / conjunctions of the enabled groups on it and
    // its ancestors (up to a group that ignores its parents).
    static float AlphaAt(const SceneObject& obj);
    static bool InteractableAt(const SceneObject& obj);
    static bool BlocksRaycastsAt(const SceneObject& obj);
    // The first enabled group at or above `obj` that is not interactable / does not block rays.
    static const CanvasGroup* NonInteractableAt(const SceneObject& obj);
    static const CanvasGroup* NonBlockingAt(const SceneObject& obj);
};

}  // namespace engine::ui
