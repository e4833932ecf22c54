/*
 * Fills and searches the lists that describe a state machine: states and transitions per layer,
 * and named bool parameters. Order matters, because Animator starts in the first state, takes the
 * first transition that can fire and uses list positions as indices. AddState, AddTransition and
 * AddLayer return references into vectors, so each is good only until the next addition to the
 * same list.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/core/Log.h"

namespace engine::animation {

State& Layer::AddState(std::string name, AnimationClipRef clip, float speed) {
    State s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.speed = speed;
    states.push_back(std::move(s));
    return states.back();
}

Transition& Layer::AddTransition(std::string from, std::string to, std::vector<Condition> conditions, float duration,
                                 std::optional<float> exitTime) {
    Transition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    // A negative duration becomes 0, which makes the transition instant.
    t.duration = duration > 0.0f ? duration : 0.0f;
    t.exitTime = exitTime;
    transitions.push_back(std::move(t));
    return transitions.back();
}

bool Layer::AddBehaviour(std::string_view state, StateBehaviourFactory factory) {
    const int i = FindState(state);
    if (i < 0) {
        Log::Error("AnimatorController: no state \"" + std::string(state) + "\" in layer \"" + name + "\"");
        return false;
    }
    states[static_cast<std::size_t>(i)].behaviours.push_back(std::move(factory));
    return true;
}

// If two states share a name, the first one is found.
int Layer::FindState(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

void AnimatorController::AddBool(std::string name, bool defaultValue) {
    // Adding a known name again changes its default in place, so names stay unique and existing
    // indices keep their meaning.
    for (auto& p : parameters_)
        if (p.name == name) {
            p.defaultValue = defaultValue;
            return;
        }
    parameters_.push_back({std::move(name), defaultValue});
}

Layer& AnimatorController::AddLayer(std::string name) {
    layers_.push_back({});
    layers_.back().name = std::move(name);
    return layers_.back();
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine::animation
