/*
 * Turns mouse state into calls on UI controls and walks the canvases to emit draws. Drawing and
 * hit-testing share WalkUi, so the last target visited that contains a point is also the one
 * painted on top. OnFrameBegin keeps the pressed control in pressed_ from press to release, and
 * OnRender reads it to choose the pressed tint. The static queries use the same Raycast without
 * touching pressed_.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {

UiSystem* g_current = nullptr;

// Starts at the parent, so a canvas does not count itself; canvases that are switched off are
// ignored.
bool HasCanvasAbove(const SceneObject& o) {
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        if (Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) return true;
    return false;
}

// A Canvas switched off hides its subtree: it neither draws nor takes rays.
bool IsDisabledCanvas(const SceneObject& o) {
    const auto canvases = o.GetComponents<Canvas>();
    if (canvases.empty()) return false;
    // With several canvases on one object, a single enabled one keeps the subtree visible.
    for (const Canvas* c : canvases)
        if (c->enabled()) return false;
    return true;
}

// Includes the object itself, unlike HasCanvasAbove.
bool UnderDisabledCanvas(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (IsDisabledCanvas(*p)) return true;
    return false;
}

// Root canvases in drawing order (sortingOrder, then scene order).
std::vector<Canvas*> RootCanvases(const Scene& scene) {
    std::vector<Canvas*> out;
    // A canvas below another enabled one is left out because the outer canvas's walk covers that
    // subtree; listing both would visit it twice.
    for (Canvas* c : scene.FindObjectsOfType<Canvas>())
        if (c->enabled() && !HasCanvasAbove(c->object())) out.push_back(c);
    // Stability keeps scene order among equals: A, B, C with orders 0, 5, 0 come out as A, C, B.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// Visits every active object under the root canvases in drawing order (back to front).
template <class F>
void WalkUi(const Scene& scene, F&& f) {
    for (Canvas* c : RootCanvases(scene)) {
        std::vector<SceneObject*> stack{&c->object()};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            // Children are pushed only after this test, so skipping an object drops its whole
            // subtree.
            if (!o->activeInHierarchy() || (o != &c->object() && IsDisabledCanvas(*o))) continue;
            f(*o);
            // Pushed in reverse so that the first child is popped first. A canvas with children A
            // (holding A1) and B is visited as canvas, A, A1, B. The stack holds raw pointers, so
            // f must not destroy objects.
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
        }
    }
}

template <class T>
T* Enabled(const SceneObject& o) {
    for (T* t : o.GetComponents<T>())
        if (t->enabled()) return t;
    return nullptr;
}

// A Selectable is a target whatever its raycastTarget says, and even when not interactable, so a
// disabled button still stops the ray. Raycast relies on the RectTransform test here when it
// dereferences that component.
bool IsRayTarget(const SceneObject& o) {
    if (!o.GetComponent<RectTransform>()) return false;
    bool target = Enabled<Selectable>(o) != nullptr;
    if (!target)
        for (Graphic* g : o.GetComponents<Graphic>())
            if (g->enabled() && g->raycastTarget) target = true;
    return target && CanvasGroup::BlocksRaycastsAt(o);
}

// Begins at the object itself and climbs, so a hit on an image inside a button reaches the button.
Selectable* ControlOf(SceneObject* o) {
    for (; o; o = o->parent())
        if (Selectable* s = Enabled<Selectable>(*o)) return s;
    return nullptr;
}

Vec2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

}  // namespace

std::string TapCheck::Describe() const {
    switch (reason) {
        case TapBlock::None:
            return "ok";
        case TapBlock::Hidden:
            return "hidden";
        case TapBlock::NotInteractable:
            return "not interactable (" + blocker + ")";
        case TapBlock::IgnoresRays:
            return "ignores rays (" + blocker + ")";
        case TapBlock::Covered:
            return "covered by " + blocker;
    }
    return "?";
}

UiSystem::UiSystem(Engine& engine, UiRenderer* renderer)
    : engine_(engine), renderer_(renderer ? renderer : &recorder_) {
    engine_.AddModule(*this);
    // The newest system becomes the current one; the one it displaced is remembered so the
    // destructor can put it back.
    previous_ = g_current;
    g_current = this;
}

UiSystem::~UiSystem() {
    engine_.RemoveModule(*this);
    if (g_current == this) g_current = previous_;
}

UiSystem* UiSystem::Current() { return g_current; }

RaycastHit UiSystem::Raycast(const Scene& scene, Vec2 p) {
    const Vec2 size = ScreenSize();
    RaycastHit hit;
    // The right and top edges are exclusive: on a 1920 pixel wide screen, x = 1919.5 is inside and
    // x = 1920 is not.
    if (p.x < 0.0f || p.y < 0.0f || p.x >= size.x || p.y >= size.y) return hit;  // off the screen
    WalkUi(scene, [&](SceneObject& o) {
        if (!IsRayTarget(o)) return;
        const Rect r = o.GetComponent<RectTransform>()->ScreenRect(static_cast<int>(size.x), static_cast<int>(size.y));
        if (r.Contains(p)) hit.object = &o;  // later objects are on top
    });
    // Only the top-most target is resolved. If it has no control, object is set and control stays
    // null; the ray does not fall through to a button behind it.
    if (hit.object) hit.control = ControlOf(hit.object);
    return hit;
}

// Tests run from visibility to interactability to ray blocking to cover, and the first failure is
// the reason reported. Ray blocking has to come before the raycast, which would otherwise report
// such a button as covered.
TapCheck UiSystem::CheckTap(const Button& button) {
    TapCheck c;
    if (!button.isActiveAndEnabled()) return {TapBlock::Hidden, {}};
    const RectTransform* rt = button.object().GetComponent<RectTransform>();
    if (!rt || !rt->canvas() || UnderDisabledCanvas(button.object())) return {TapBlock::Hidden, {}};
    const Vec2 size = ScreenSize();
    const Rect r = rt->ScreenRect(static_cast<int>(size.x), static_cast<int>(size.y));
    // Only the centre counts: a button from x = -100 with width 150 has its centre at -25 and is
    // hidden, though part of it is on screen.
    const Vec2 centre = r.center();
    if (r.width <= 0.0f || r.height <= 0.0f || centre.x < 0.0f || centre.y < 0.0f || centre.x >= size.x ||
        centre.y >= size.y)
        return {TapBlock::Hidden, {}};
    if (!button.interactable) return {TapBlock::NotInteractable, button.object().name()};
    if (const CanvasGroup* g = CanvasGroup::NonInteractableAt(button.object()))
        return {TapBlock::NotInteractable, g->object().name()};
    if (const CanvasGroup* g = CanvasGroup::NonBlockingAt(button.object()))
        return {TapBlock::IgnoresRays, g->object().name()};
    const RaycastHit hit = Raycast(button.scene(), centre);
    // Compares the control, not the object hit, so a ray target inside the button still counts as
    // the button.
    if (hit.control == &button) return c;
    return {TapBlock::Covered, hit.object ? hit.object->name() : std::string("nothing")};
}

std::vector<Button*> UiSystem::Tappable(const Scene& scene) {
    std::vector<Button*> out;
    for (Button* b : scene.FindObjectsOfType<Button>())
        if (CheckTap(*b).ok()) out.push_back(b);
    return out;
}

TapCheck UiSystem::Tap(Button& button) {
    TapCheck c = CheckTap(button);
    if (!c.ok()) return c;
    const RectTransform* rt = button.object().GetComponent<RectTransform>();
    const Vec2 centre = rt->ScreenRect().center();
    button.OnPointerDown(centre);
    button.OnPointerClick(centre);
    // The check predates the click, so it stays ok even if the click disables the button.
    return c;
}

Selectable* UiSystem::TapAt(const Scene& scene, Vec2 p) {
    const RaycastHit hit = Raycast(scene, p);
    if (!hit.control || !hit.control->IsInteractable()) return nullptr;
    // Handlers can run arbitrary code, so the control is fetched again through the handle after
    // each call instead of reusing the raw pointer.
    Handle<Selectable> keep(hit.control);
    hit.control->OnPointerDown(p);
    if (Selectable* s = keep.get()) s->OnPointerClick(p);
    return keep.get();
}

void UiSystem::OnFrameBegin() {
    const Input& in = engine_.input();
    const Vec2 p = in.mousePosition();
    const Scene& scene = engine_.scene();
    if (in.GetMouseButtonDown(0)) {
        pressed_.reset();
        // The hit-test uses the place of the press, as the pointer may have moved since; the drag
        // below then brings the control to the current position.
        const Vec2 at = in.mousePressPosition();
        const RaycastHit hit = Raycast(scene, at);
        if (hit.control && hit.control->IsInteractable()) {
            pressed_ = Handle<Selectable>(hit.control);
            hit.control->OnPointerDown(at);
            if (at != p) hit.control->OnPointerDrag(p);
        }
    } else if (in.GetMouseButton(0)) {
        // No hit-test here: the pressed control keeps receiving drags after the pointer leaves its
        // rectangle.
        if (Selectable* s = pressed_.get(); s && s->IsInteractable()) s->OnPointerDrag(p);
    }
    // Separate from the chain above, so a press and release within one frame still click.
    if (in.GetMouseButtonUp(0)) {
        Selectable* s = pressed_.get();
        // Cleared before the click handler runs, and also when the release lands elsewhere and no
        // click follows.
        pressed_.reset();
        if (s && s->IsInteractable() && Raycast(scene, p).control == s) s->OnPointerClick(p);
    }
}

void UiSystem::OnRender() {
    const Vec2 size = ScreenSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    renderer_->BeginFrame(w, h);
    WalkUi(engine_.scene(), [&](SceneObject& o) {
        const RectTransform* rt = o.GetComponent<RectTransform>();
        // Ends only this visit; the children are still walked.
        if (!rt) return;
        const Rect r = rt->ScreenRect(w, h);
        const float alpha = CanvasGroup::AlphaAt(o);
        // The control on this object tints its images with its state colour.
        Color tint = Color::White();
        if (const Selectable* s = o.GetComponent<Selectable>(); s && s->enabled()) {
            if (!s->IsInteractable())
                tint = s->disabledColor;
            else if (pressed_.get() == s && engine_.input().GetMouseButton(0))
                tint = s->pressedColor;
            else
                tint = s->normalColor;
        }
        // Component order is the drawing order within one object.
        for (const auto& comp : o.components()) {
            if (!comp->enabled()) continue;
            UiDraw d;
            d.object = o.name();
            d.rect = r;
            if (auto* img = dynamic_cast<const Image*>(comp.get())) {
                d.kind = UiDraw::Kind::Image;
                d.color =
                    Color(img->color.r * tint.r, img->color.g * tint.g, img->color.b * tint.b, img->color.a * tint.a);
                d.texture = img->texture;
                d.fill = img->drawnFill();
                d.fillMethod = img->fillMethod == Image::FillMethod::Radial360 ? UiDraw::FillMethod::Radial360
                                                                               : UiDraw::FillMethod::Horizontal;
            } else if (auto* txt = dynamic_cast<const Text*>(comp.get())) {
                d.kind = UiDraw::Kind::Text;
                // Text keeps its own colour; the control's tint applies to images only.
                d.color = txt->color;
                d.text = txt->text();
                const Canvas* root = rt->canvas();
                // Size 14 at canvas scale 1.25 is 17.5, which rounds to 18.
                d.fontSize = static_cast<int>(std::lround(txt->fontSize * (root ? root->ScaleFor(w, h) : 1.0f)));
                d.alignment = txt->alignment;
            } else if (auto* sl = dynamic_cast<const Slider*>(comp.get())) {
                d.kind = UiDraw::Kind::Slider;
                d.color = Color::White();
                d.value = sl->normalizedValue();
            } else {
                continue;
            }
            // Group alpha multiplies what is there: image 1.0, tint 0.5 and groups 0.5 give 0.25.
            d.color.a *= alpha;
            renderer_->Draw(d);
        }
    });
    renderer_->EndFrame();
}

// Forgets the press, so a release after the scene change clicks nothing.
void UiSystem::OnSceneUnloading(Scene&) { pressed_.reset(); }

}  // namespace engine::ui
