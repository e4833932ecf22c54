/*
 * Turns finger movement on a stick image into two shared axis values and uses them, or the
 * keyboard, to turn and walk the guide. Pointer events move the stick and write the axes through
 * SetAxes; OnFrame reads them back, so input and walking meet in the shared axes and drag_bool.
 * OnCreated has to record the rest positions before a pointer event moves anything, since Release
 * returns to them. Steps go through Walk, which sweeps a sphere through the physics world before
 * it moves the guide.
 */
#include "gameplay/SimpleJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/controls/AxisRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "gameplay/AnimParams.h"

namespace gameplay {

namespace {

using engine::Vec2;
using engine::ui::RectTransform;

// The anchored position that puts the element's pivot at `screenPoint` (the point projected
// into the plane of a screen-space canvas).
Vec2 AnchoredAt(const RectTransform& rt, Vec2 screenPoint) {
    // Measures in pixels how far the pivot is from the point, then divides by the canvas scale
    // because anchored positions are in canvas units. At scale 2, a point 200 pixels right of the
    // pivot adds 100 to x.
    const engine::Rect r = rt.ScreenRect();
    const Vec2 pivotOnScreen{r.x + rt.pivot.x * r.width, r.y + rt.pivot.y * r.height};
    const engine::ui::Canvas* c = rt.canvas();
    const float scale = c ? c->ScaleFor(engine::Screen::width(), engine::Screen::height()) : 1.0f;
    return rt.anchoredPosition + (screenPoint - pivotOnScreen) / scale;
}

}  // namespace

SimpleJoystick::SimpleJoystick() {
    RegisterOperation("Hide", [this] { Hide(true); });
}

SimpleJoystick::~SimpleJoystick() = default;

RectTransform* SimpleJoystick::stickRect() const { return stickTransform_.get(); }
RectTransform* SimpleJoystick::baseRect() const { return baseTransform_.get(); }

void SimpleJoystick::OnCreated() {
    if (engine::ui::Image* s = Stick.get()) stickTransform_ = s->object().GetComponent<RectTransform>();
    if (engine::ui::Image* b = JoystickBase.get()) baseTransform_ = b->object().GetComponent<RectTransform>();
    if (RectTransform* s = stickRect()) _initialStickPosition = s->anchoredPosition;
    if (RectTransform* b = baseRect()) _initialBasePosition = b->anchoredPosition;
    _intermediateStickPosition = _initialStickPosition;
    if (RectTransform* s = stickRect()) s->anchoredPosition = _initialStickPosition;
    if (RectTransform* b = baseRect()) b->anchoredPosition = _initialBasePosition;
    // Computed once, so a later change to MovementRange moves the stick's limit but not this
    // factor. The range must not be zero.
    _oneOverMovementRange = 1.0f / MovementRange;
    if (HideOnRelease) Hide(true);
}

void SimpleJoystick::OnEnabled() {
    if (!HorizintalAxis) HorizintalAxis = std::make_shared<engine::controls::NamedAxis>(HorizontalAxisName);
    if (!VerticalAxis) VerticalAxis = std::make_shared<engine::controls::NamedAxis>(VerticalAxisName);
    engine::controls::AxisRegistry& registry = engine::controls::AxisRegistry::Global();
    registry.Register(HorizintalAxis);
    registry.Register(VerticalAxis);
}

void SimpleJoystick::OnDisabled() {
    // A finger on a joystick that goes away (the gameplay canvas hidden at arrival) never gets
    // its up event: the joystick lets go as if it had, or the guide would walk on by itself.
    if (held_) Release();
    engine::controls::AxisRegistry& registry = engine::controls::AxisRegistry::Global();
    if (HorizintalAxis) registry.Unregister(*HorizintalAxis);
    if (VerticalAxis) registry.Unregister(*VerticalAxis);
}

void SimpleJoystick::OnStarted() {
    drag_bool = false;
    player = scene().FindWithTag("Player");
    myanim = player ? player->GetComponent<engine::animation::Animator>() : nullptr;
}

void SimpleJoystick::RememberCamera(const engine::controls::PointerEventData& event) {
    // An event without a camera keeps the last one.
    if (event.camera) CurrentEventCamera = event.camera;
}

void SimpleJoystick::SetAxes(Vec2 values) {
    if (HorizintalAxis) HorizintalAxis->Update(values.x);
    if (VerticalAxis) VerticalAxis->Update(values.y);
}

void SimpleJoystick::OnPointerDown(const engine::controls::PointerEventData& event) {
    held_ = true;
    drag_bool = true;
    const Vec2 screenPoint = event.position;
    // With snapping, the touched point becomes the new centre and the axes stay as they are until
    // a drag. Without it, the press is handled as a drag from the fixed centre and deflects at
    // once.
    if (SnapsToFinger) {
        RememberCamera(event);
        if (RectTransform* b = baseRect()) b->anchoredPosition = AnchoredAt(*b, screenPoint);
        if (RectTransform* s = stickRect()) {
            s->anchoredPosition = AnchoredAt(*s, screenPoint);
            _intermediateStickPosition = s->anchoredPosition;
        }
    } else {
        OnPointerDrag(event);
    }
    if (HideOnRelease) Hide(false);
}

void SimpleJoystick::OnPointerDrag(const engine::controls::PointerEventData& event) {
    drag_bool = true;
    RememberCamera(event);
    RectTransform* s = stickRect();
    if (!s) return;
    Vec2 p = AnchoredAt(*s, event.position);
    // The option is a bit mask: 1 frees x, 2 frees y, 3 both. A locked coordinate is pinned to the
    // centre, so its offset and axis value come out as 0.
    if (!(JoystickMoveAxis & OnlyHorizontal)) p.x = _intermediateStickPosition.x;
    if (!(JoystickMoveAxis & OnlyVertical)) p.y = _intermediateStickPosition.y;
    s->anchoredPosition = p;
    const Vec2 d = p - _intermediateStickPosition;
    const float length = glm::length(d);
    if (length > MovementRange) {
        const Vec2 direction = d / length;
        // Past the range, either the centre and base follow the finger or the stick is held on the
        // circle. With range 50 and a finger 80 right of the centre, centre and base shift by 30,
        // or the stick stops at 50.
        if (MoveBase && SnapsToFinger) {
            const Vec2 follow = direction * (length - MovementRange);
            if (RectTransform* b = baseRect()) b->anchoredPosition += follow;
            _intermediateStickPosition += follow;
        } else {
            s->anchoredPosition = _intermediateStickPosition + direction * MovementRange;
        }
    }
    // The offset d still dates from before the correction above, so it can exceed the range: 80 /
    // 50 = 1.6 clamps to 1. Each axis is clamped alone, so a diagonal can reach 1 on both.
    const Vec2 values{engine::Clamp(d.x * _oneOverMovementRange, -1.0f, 1.0f),
                      engine::Clamp(d.y * _oneOverMovementRange, -1.0f, 1.0f)};
    SetAxes(Respond(values));
}

void SimpleJoystick::OnPointerUp(const engine::controls::PointerEventData&) { Release(); }

void SimpleJoystick::Release() {
    held_ = false;
    drag_bool = false;
    if (RectTransform* b = baseRect()) b->anchoredPosition = _initialBasePosition;
    if (RectTransform* s = stickRect()) s->anchoredPosition = _initialStickPosition;
    _intermediateStickPosition = _initialStickPosition;
    // Clearing drag_bool is not enough: OnFrame turns the guide by the horizontal axis even when
    // no finger is down.
    SetAxes(Vec2(0.0f));
    if (HideOnRelease) Hide(true);
}

void SimpleJoystick::Hide(bool isHidden) {
    if (engine::ui::Image* b = JoystickBase.get()) b->object().SetActive(!isHidden);
    if (engine::ui::Image* s = Stick.get()) s->object().SetActive(!isHidden);
}

void SimpleJoystick::Walk(engine::SceneObject& guide, engine::Vec3 step) {
    engine::Transform& t = guide.transform();
    engine::PhysicsWorld* world = engine::PhysicsWorld::Of(scene());
    // The body that walks: the hips capsule when the guide has one.
    engine::CapsuleCollider* capsule = guide.GetComponentInChildren<engine::CapsuleCollider>();
    if (!world || !capsule || !capsule->isActiveAndEnabled()) {
        t.Translate(step);
        return;
    }
    engine::CastFilter filter;
    // Keeps the guide's own body out of a sweep that starts inside it.
    filter.ignore = capsule->object().GetComponentInParent<engine::Rigidbody>();
    const float radius = capsule->radius;
    // Up to two sweeps: into the first wall, then along it with what is left of the step.
    step.y = 0.0f;
    for (int sweep = 0; sweep < 2; ++sweep) {
        const float length = glm::length(step);
        if (length < 1e-6f) return;
        const engine::Vec3 direction = step / length;
        const engine::Vec3 from = capsule->transform().position();
        engine::RaycastHit hit;
        // A contact facing along the step is one the guide is leaving (or already inside).
        if (!world->SphereCast(from, radius, direction, length + kSkin, &hit, filter) ||
            glm::dot(hit.normal, direction) > -0.01f) {
            t.Translate(step);
            return;
        }
        // Stops kSkin short of the contact; the max keeps a guide already closer than that from
        // being moved backwards. A 0.2 step with a hit at 0.16 moves 0.10 and leaves 0.10.
        const float free = std::max(0.0f, hit.distance - kSkin);
        t.Translate(direction * free);
        // Dropping y keeps the slide horizontal. A nearly vertical normal gives no wall to slide
        // along, so the rest of the step is dropped.
        engine::Vec3 normal(hit.normal.x, 0.0f, hit.normal.z);
        if (glm::length(normal) < 1e-4f) return;
        normal = glm::normalize(normal);
        const engine::Vec3 rest = direction * (length - free);
        // Removes the part of the rest that points into the wall: 0.10 left along z against a 45
        // degree wall becomes 0.05 in x and 0.05 in z. What remains after the second sweep is
        // discarded.
        step = rest - normal * glm::dot(rest, normal);
    }
}

void SimpleJoystick::OnFrame() {
    // A slider at 0 gives 25, at 0.5 gives 15 and at 1 gives 5; a larger value means a shorter
    // step.
    if (engine::ui::Slider* slider = speed_character.get()) speed = slider->value() * -20.0f + 25.0f;
    engine::Engine& e = scene().engine();
    if (e.input().GetKey("escape")) engine::platform::Platform::Quit();

    // While no finger holds the stick, the keys bound to its axis names (arrows, W A S D) walk
    // the guide as a full deflection would.
    float kh = 0.0f, kv = 0.0f;
    if (!drag_bool) {
        const auto& keys = engine::controls::AxisRegistry::Global();
        kh = keys.KeyboardAxis(HorizontalAxisName, e.input());
        kv = keys.KeyboardAxis(VerticalAxisName, e.input());
    }
    // One pressed key axis is enough to take both values from the keyboard.
    const bool byKeys = kh != 0.0f || kv != 0.0f;
    engine::SceneObject* guide = player.get();
    const float h = byKeys ? kh : horizontalValue();
    if (guide && (h < -kTurnThreshold || h > kTurnThreshold)) {
        const float degrees = kTurnDegreesPerSecond * e.time().smoothDeltaTime();
        guide->transform().Rotate(engine::Vec3(0.0f, h < 0.0f ? -degrees : degrees, 0.0f));
    }
    engine::animation::Animator* a = myanim.get();
    const bool noRunScene = scene().buildIndex() == kNoRunScene;
    if (drag_bool || byKeys) {
        if (a) {
            a->SetBool(params::idle_to_walk, true);
            if (speed < kRunBelow) {
                if (!noRunScene) a->SetBool(params::walk_to_run, true);
            } else {
                a->SetBool(params::walk_to_run, false);
            }
        }
        if (guide) {
            const float v = byKeys ? kv : verticalValue();
            // Backward steps ignore the slider: full deflection gives -1 / 25 = -0.04, while
            // forward at pace 5 gives 0.2.
            const float divisor = v < 0.0f || noRunScene ? kSlowDivisor : speed;
            Walk(*guide, guide->transform().forward() * (v / divisor));
        }
    } else if (a) {
        a->SetBool(params::walk_to_run, false);
        a->SetBool(params::idle_to_walk, false);
    }
}

}  // namespace gameplay
