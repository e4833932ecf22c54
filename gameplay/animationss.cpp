/*
 * Picks a clip from a fixed table by object name at start, then replays it from a repeating timer.
 */
#include "gameplay/animationss.h"

#include "engine/animation/ClipPlayer.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

animationss::animationss() {
    RegisterOperation("play_anim", [this] { play_anim(); });
}

std::string_view animationss::IdleClipFor(std::string_view objectName) {
    struct Entry {
        std::string_view name, clip;
    };
    // Names must match exactly, including case: "GOAT" and "GOAT1" are separate entries with
    // different clips.
    static constexpr Entry kTable[] = {
        {"ZEBRA", "idleLookAround"}, {"ELEPHANT", "idleEat"}, {"GOAT", "angry1"}, {"GOAT1", "idleEat"}};
    for (const Entry& e : kTable)
        if (e.name == objectName) return e.clip;
    return {};
}

void animationss::OnStarted() {
    CallRepeating("play_anim", kInterval, kInterval);
    idle_anim = std::string(IdleClipFor(object().name()));
}

void animationss::play_anim() {
    // An empty name means the object was not in the table.
    if (idle_anim.empty()) return;
    if (auto* clips = object().GetComponent<engine::animation::ClipPlayer>()) clips->Play(idle_anim);
}

}  // namespace gameplay
