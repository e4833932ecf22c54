/*
 * Clears the animator's applyRootMotion flag on state entry and sets it to true on exit, whatever
 * value it had before the state began.
 */
#include "gameplay/RootMotionOff.h"

#include <memory>

#include "engine/animation/Animator.h"

namespace gameplay {

void RootMotionOff::OnStateEnter(engine::animation::Animator& animator, int) { animator.applyRootMotion = false; }

void RootMotionOff::OnStateExit(engine::animation::Animator& animator, int) { animator.applyRootMotion = true; }

engine::animation::StateBehaviourFactory RootMotionOff::Factory() {
    return [] { return std::make_unique<RootMotionOff>(); };
}

}  // namespace gameplay
