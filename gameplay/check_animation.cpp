/*
 * Caches the object's animator at start, then each frame logs and acts on the first static flag
 * that is set, testing idle before walk before run. Nothing here clears a flag, so its action
 * repeats every frame while it stays set.
 */
#include "gameplay/check_animation.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "gameplay/AnimParams.h"

namespace gameplay {

void check_animation::OnStarted() { myanim = object().GetComponent<engine::animation::Animator>(); }

void check_animation::OnFrame() {
    engine::Log::Info(std::string("idle + ") + (idle_bool ? "True" : "False"));
    if (idle_bool) {
        idle();
    } else if (walk_bool) {
        walk();
    } else if (run_bool) {
        run();
    }
}

void check_animation::idle() {
    // Without an animator the parameter is skipped but the log line is still written.
    if (auto* a = myanim.get()) a->SetBool(params::idle2walk, true);
    engine::Log::Info("idle");
}

void check_animation::walk() {
    if (auto* a = myanim.get()) a->SetBool(params::walk2run, true);
    engine::Log::Info("walk");
}

void check_animation::run() {
    if (auto* a = myanim.get()) a->SetBool(params::walk2run, false);
    engine::Log::Info("run");
}

}  // namespace gameplay
