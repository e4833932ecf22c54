/*
 * Combines the canvas groups on an object and its ancestors into one answer. A single walk from
 * the object up through its parents serves every query: alpha multiplies along the way, and the
 * two searches stop at the first group that says no. The yes/no queries only ask whether a search
 * came back empty.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"

namespace engine::ui {
namespace {

// Calls f(group) for every enabled group that applies to `obj`, nearest first; f returns false
// to stop.
template <class F>
void ForGroups(const SceneObject& obj, F&& f) {
    for (const SceneObject* o = &obj; o; o = o->parent()) {
        bool stop = false;
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!f(*g)) return;
            if (g->ignoreParentGroups) stop = true;
        }
        // Checked after the whole component list, so other groups on the same object still count
        // even when one ignores its parents.
        if (stop) return;
    }
}

}  // namespace

float CanvasGroup::AlphaAt(const SceneObject& obj) {
    float a = 1.0f;
    ForGroups(obj, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

const CanvasGroup* CanvasGroup::NonInteractableAt(const SceneObject& obj) {
    const CanvasGroup* found = nullptr;
    ForGroups(obj, [&](const CanvasGroup& g) {
        if (!g.interactable) found = &g;
        return found == nullptr;
    });
    return found;
}

const CanvasGroup* CanvasGroup::NonBlockingAt(const SceneObject& obj) {
    const CanvasGroup* found = nullptr;
    ForGroups(obj, [&](const CanvasGroup& g) {
        if (!g.blocksRaycasts) found = &g;
        return found == nullptr;
    });
    return found;
}

bool CanvasGroup::InteractableAt(const SceneObject& obj) { return NonInteractableAt(obj) == nullptr; }
bool CanvasGroup::BlocksRaycastsAt(const SceneObject& obj) { return NonBlockingAt(obj) == nullptr; }

}  // namespace engine::ui
