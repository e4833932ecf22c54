/*
 * Holds the behaviour of the clickable and draggable controls. A pointer click on a button runs
 * its bindings and then its listeners. A press or drag on a slider turns the pointer position into
 * a value and goes through the same setter as code does, so clamping and change notices happen in
 * one place.
 */
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace engine::ui {

bool Selectable::IsInteractable() const {
    return isActiveAndEnabled() && interactable && CanvasGroup::InteractableAt(object());
}

Button& Button::AddBinding(Component& target, std::string operation) {
    bindings.push_back({Handle<Component>(target), std::move(operation)});
    return *this;
}

Button& Button::AddListener(std::function<void()> listener) {
    listeners_.push_back(std::move(listener));
    return *this;
}

int Button::Click() {
    ++clicks_;
    int ran = 0;
    // Copies: an operation may edit this button's bindings or destroy objects.
    const auto binds = bindings;
    const auto listeners = listeners_;
    for (const ButtonBinding& b : binds) {
        Component* t = b.target.get();
        if (!t) {
            Log::Error("Button " + name() + ": the target of \"" + b.operation + "\" is gone");
            continue;
        }
        if (!t->CallOperation(b.operation)) {
            Log::Error("Button " + name() + ": " + t->name() + " has no operation \"" + b.operation + "\"");
            continue;
        }
        // Only calls that went through count: three bindings, one with a dead target, plus one
        // listener give 3.
        ++ran;
    }
    for (const auto& l : listeners)
        if (l) {
            l();
            ++ran;
        }
    return ran;
}

void Button::OnPointerClick(Vec2) { Click(); }

void Slider::SetValue(float v) {
    // The limits may be given in reverse, as for a slider that grows to the left, so they are
    // sorted before clamping.
    const float lo = minValue < maxValue ? minValue : maxValue;
    const float hi = minValue < maxValue ? maxValue : minValue;
    if (!(v >= lo)) v = lo;  // NaN goes to the minimum
    if (v > hi) v = hi;
    if (v == value_) return;
    // Stored before the listeners run, so one that sets the same value again returns at the test
    // above instead of looping.
    value_ = v;
    const auto listeners = listeners_;
    for (const auto& l : listeners)
        if (l) l(value_);
}

float Slider::normalizedValue() const {
    const float span = maxValue - minValue;
    return span != 0.0f ? (value_ - minValue) / span : 0.0f;
}

void Slider::SetFromPointer(Vec2 p) {
    const RectTransform* rt = object().GetComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->ScreenRect();
    if (r.width <= 0.0f) return;
    // With limits 10 and 0, a pointer a quarter of the way along gives 10 + 0.25 * -10 = 7.5.
    SetValue(minValue + Clamp01((p.x - r.x) / r.width) * (maxValue - minValue));
}

void Slider::OnPointerDown(Vec2 p) { SetFromPointer(p); }
void Slider::OnPointerDrag(Vec2 p) { SetFromPointer(p); }

}  // namespace engine::ui
