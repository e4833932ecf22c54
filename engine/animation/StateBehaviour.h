#pragma once
// StateBehaviour: code attached to a state of a state machine; the animator creates one instance
// per state machine from the controller's factory. Main thread only.
//   OnStateEnter   the state begins (at the start of the transition into it)
//   OnStateUpdate  every animator update while it is the current or the next state
//   OnStateExit    the state ends (when the transition out of it completes)

#include <functional>
#include <memory>

namespace engine::animation {

class Animator;

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, int /*layer*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, int /*layer*/) {}
};

using StateBehaviourFactory = std::function<std::unique_ptr<StateBehaviour>()>;

}  // namespace engine::animation
