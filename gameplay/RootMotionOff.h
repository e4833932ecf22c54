#pragma once
// RootMotionOff: a state behaviour that switches its state machine's root motion off while the
// state it is attached to runs (on entering it) and back on when the state ends. Main thread only.

#include "engine/animation/StateBehaviour.h"

namespace gameplay {

class RootMotionOff : public engine::animation::StateBehaviour {
public:
    void OnStateEnter(engine::animation::Animator& animator, int layer) override;
    void OnStateExit(engine::animation::Animator& animator, int layer) override;

    // Factory for AnimatorController layers (Layer::AddBehaviour).
    static engine::animation::StateBehaviourFactory Factory();
};

}  // namespace gameplay
