/*
 * Replays a clip from a repeating timer, which finds its method by the name registered in the
 * constructor. Without a clip player, only the log line remains.
 */
#include "gameplay/alasourus_anim.h"

#include "engine/animation/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

alasourus_anim::alasourus_anim() {
    RegisterOperation("anim", [this] { anim(); });
}

void alasourus_anim::OnStarted() { CallRepeating("anim", kInterval, kInterval); }

void alasourus_anim::anim() {
    engine::Log::Info("anim");
    if (auto* clips = object().GetComponent<engine::animation::ClipPlayer>()) clips->Play("idle");
}

}  // namespace gameplay
