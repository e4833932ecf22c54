/*
 * Combines on-screen axes, bound keys and the engine's input into one value per name. Two lists,
 * axes and key bindings, are searched by name; SetAxis pushes values into the registered axes, and
 * GetAxis reads its sources afresh on each call and stores nothing. The constructor goes through
 * Reset, so a new registry starts with the default bindings.
 */
#include "engine/controls/AxisRegistry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"

namespace engine::controls {
namespace {

// Keeps `best` unless `candidate` is strictly larger in magnitude.
void KeepLarger(float& best, float candidate) {
    // The strict comparison makes the order of calls matter: after -1, a candidate of +1 does not
    // replace it.
    if (std::fabs(candidate) > std::fabs(best)) best = candidate;
}

}  // namespace

AxisRegistry::AxisRegistry() { Reset(); }

AxisRegistry& AxisRegistry::Global() {
    static AxisRegistry registry;
    return registry;
}

void AxisRegistry::Register(std::shared_ptr<NamedAxis> axis) {
    if (!axis) {
        Log::Error("AxisRegistry: cannot register a missing axis");
        return;
    }
    // Compares the object, not its name, so a second axis of the same name is still added.
    if (IsRegistered(*axis)) return;
    axes_.push_back(std::move(axis));
}

void AxisRegistry::Unregister(const NamedAxis& axis) {
    std::erase_if(axes_, [&](const std::shared_ptr<NamedAxis>& a) { return a.get() == &axis; });
}

void AxisRegistry::Unregister(std::string_view name) {
    std::erase_if(axes_, [&](const std::shared_ptr<NamedAxis>& a) { return a->name() == name; });
}

bool AxisRegistry::IsRegistered(std::string_view name) const { return Find(name) != nullptr; }

bool AxisRegistry::IsRegistered(const NamedAxis& axis) const {
    return std::any_of(axes_.begin(), axes_.end(),
                       [&](const std::shared_ptr<NamedAxis>& a) { return a.get() == &axis; });
}

NamedAxis* AxisRegistry::Find(std::string_view name) const {
    for (const auto& a : axes_)
        if (a->name() == name) return a.get();
    return nullptr;
}

bool AxisRegistry::SetAxis(std::string_view name, float value) {
    bool any = false;
    for (const auto& a : axes_)
        if (a->name() == name) {
            a->Update(value);
            any = true;
        }
    return any;
}

float AxisRegistry::GetAxis(std::string_view name) const {
    Engine* engine = Engine::CurrentOrNull();
    // Without an engine only the registered axes count.
    return GetAxis(name, engine ? &engine->input() : nullptr);
}

float AxisRegistry::GetAxis(std::string_view name, const Input* input) const {
    // With an on-screen axis at 0.4 and "left" held, best goes from 0 to 0.4 and then to -1; the
    // input source would need a magnitude above 1 to replace that.
    float best = 0.0f;
    for (const auto& a : axes_)
        if (a->name() == name) KeepLarger(best, a->value());
    if (input) {
        KeepLarger(best, KeyboardAxis(name, *input));
        KeepLarger(best, input->GetAxis(name));
    }
    return best;
}

void AxisRegistry::BindKeys(std::string name, std::vector<std::string> negative, std::vector<std::string> positive) {
    // Removing the old binding keeps names unique, which KeyboardAxis relies on when it returns at
    // the first match.
    std::erase_if(keys_, [&](const KeyBinding& k) { return k.name == name; });
    keys_.push_back({std::move(name), std::move(negative), std::move(positive)});
}

float AxisRegistry::KeyboardAxis(std::string_view name, const Input& input) const {
    const auto held = [&](const std::vector<std::string>& keys) {
        return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return input.GetKey(k); });
    };
    // Several held keys of one side count once, so "left" and "a" together still give -1.
    for (const KeyBinding& k : keys_)
        if (k.name == name) return (held(k.positive) ? 1.0f : 0.0f) - (held(k.negative) ? 1.0f : 0.0f);
    return 0.0f;
}

void AxisRegistry::Reset() {
    axes_.clear();
    keys_.clear();
    BindKeys("Horizontal", {"left", "a"}, {"right", "d"});
    BindKeys("Vertical", {"down", "s"}, {"up", "w"});
    // An empty negative list is never held, so the keyboard part of this axis is 0 or 1.
    BindKeys("Brake", {}, {"space"});
}

}  // namespace engine::controls
