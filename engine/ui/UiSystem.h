#pragma once
// UiSystem: the retained UI's engine module: pointer input to controls at the start of the
// frame and drawing of every canvas at render time. Main thread only; one per engine (the
// constructor plugs it into the engine, the destructor unplugs it: declare it after the engine).
//
// Hit-testing (screen pixels, origin bottom-left, y up): the ray targets are the active,
// enabled Graphics with raycastTarget and the Selectables, on objects with a RectTransform
// under a root canvas, except below a canvas group that does not block rays. The top-most
// target containing the point (the last one drawn) takes the ray. The control it reaches is the
// nearest Selectable on it or above it; a target without one (a panel) swallows the ray. The
// control gets input only if it is interactable (Selectable::IsInteractable). A point off the
// screen hits nothing.
// A click is a press and release over the same control (mouse button 0).
//
// Queries for scripted players (the same hit-test, no module needed):
//   Raycast(scene, point)          what a tap at `point` reaches
//   Tappable(scene)                the buttons a person could tap now
//   CheckTap(button)               whether a tap at the button's centre would click it, and why not
//   Tap(button)                    taps the button's centre as a person would

#include <string>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "engine/ui/UiRenderer.h"

namespace engine {
class Engine;
class Scene;
class SceneObject;
}  // namespace engine

namespace engine::ui {

class Button;
class Selectable;

struct RaycastHit {
    SceneObject* object = nullptr;  // the top-most ray target, nullptr when none
    Selectable* control = nullptr;  // the control it reaches, nullptr when swallowed
};

enum class TapBlock {
    None,             // a tap at the centre clicks the button
    Hidden,           // inactive object, disabled component, no canvas, zero-size or off screen
    NotInteractable,  // the button or a canvas group above it is not interactable
    IgnoresRays,      // a canvas group above it lets rays pass through
    Covered,          // another element in front takes the tap (see `blocker`)
};

struct TapCheck {
    TapBlock reason = TapBlock::None;
    std::string blocker;  // object name of what is in the way (NotInteractable / IgnoresRays / Covered)
    bool ok() const { return reason == TapBlock::None; }
    // "ok", "hidden", "not interactable (NAME)", "ignores rays (NAME)", "covered by NAME".
    std::string Describe() const;
};

class UiSystem : public EngineModule {
public:
    // renderer: nullptr uses the built-in headless recorder.
    explicit UiSystem(Engine& engine, UiRenderer* renderer = nullptr);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* Current();

    void OnFrameBegin() override;
    void OnRender() override;
    void OnSceneUnloading(Scene&) override;

    HeadlessUiRenderer& recorder() { return recorder_; }
    UiRenderer& renderer() { return *renderer_; }

    // --- queries (the current screen size) ---
    static RaycastHit Raycast(const Scene& scene, Vec2 screenPoint);
    static std::vector<Button*> Tappable(const Scene& scene);
    static TapCheck CheckTap(const Button& button);
    // Clicks the button when CheckTap allows it; returns the check.
    static TapCheck Tap(Button& button);
    // A press and release at `screenPoint` now; returns the control clicked, or nullptr.
    static Selectable* TapAt(const Scene& scene, Vec2 screenPoint);

private:
    Engine& engine_;
    UiRenderer* renderer_;
    HeadlessUiRenderer recorder_;
    Handle<Selectable> pressed_;
    UiSystem* previous_ = nullptr;
};

}  // namespace engine::ui
