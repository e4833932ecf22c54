#pragma once
// AnimatorController: the description of a state machine, shared by every Animator that uses
// it. Immutable once handed to an animator; main thread only.
//
//   parameters   named bools with defaults
//   layers       each a list of named states (the first is the default) and transitions
//   state        a name, an optional clip (sampled while current), a speed, behaviours
//   transition   from a state (or from any state: from = ""), to a state, conditions (all of
//                "parameter == value"), an optional exit time (normalized time of the source
//                state before it may fire; a transition without conditions needs one), and a
//                duration in seconds after which the target is the current state.
//
// Example (a menu panel):
//   AnimatorController c;
//   c.AddBool("isOpen", false);
//   auto& l = c.AddLayer("Base");
//   l.AddState("Closed", closedClip);  l.AddState("Open", openClip);
//   l.AddTransition("Closed", "Open", {{"isOpen", true}}, 0.25f);
//   l.AddTransition("Open", "Closed", {{"isOpen", false}}, 0.25f);

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/StateBehaviour.h"

namespace engine::animation {

struct Condition {
    std::string parameter;
    bool value = true;
};

struct Transition {
    std::string from;  // "" = any state
    std::string to;
    std::vector<Condition> conditions;
    float duration = 0.0f;          // seconds until the target is current
    std::optional<float> exitTime;  // normalized time of the source state
};

struct State {
    std::string name;
    AnimationClipRef clip;  // may be empty
    float speed = 1.0f;
    std::vector<StateBehaviourFactory> behaviours;
};

struct Layer {
    std::string name;
    std::vector<State> states;
    std::vector<Transition> transitions;

    State& AddState(std::string name, AnimationClipRef clip = nullptr, float speed = 1.0f);
    Transition& AddTransition(std::string from, std::string to, std::vector<Condition> conditions,
                              float duration = 0.0f, std::optional<float> exitTime = std::nullopt);
    // Attaches a behaviour to a state; false (logged) when the state does not exist.
    bool AddBehaviour(std::string_view state, StateBehaviourFactory factory);
    int FindState(std::string_view name) const;  // -1 when absent
};

struct Parameter {
    std::string name;
    bool defaultValue = false;
};

class AnimatorController {
public:
    void AddBool(std::string name, bool defaultValue = false);
    Layer& AddLayer(std::string name);
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<Layer>& layers() const { return layers_; }
    Layer& layer(std::size_t i) { return layers_[i]; }
    int FindParameter(std::string_view name) const;  // -1 when absent

private:
    std::vector<Parameter> parameters_;
    std::vector<Layer> layers_;
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace engine::animation
