/*
 * Lets one log be lost once. OnStarted picks the idle clip and starts the timer behind play_anim;
 * OnTriggerEnter filters contacts by tag, then counts the loss and ends the level. The component's
 * own enabled flag is what remembers the drop.
 */
#include "gameplay/triiger_woods.h"

#include "engine/animation/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "game_shell/GameManager.h"
#include "game_shell/PrefKeys.h"

namespace gameplay {

triiger_woods::triiger_woods() {
    RegisterOperation("play_anim", [this] { play_anim(); });
}

std::string_view triiger_woods::IdleClipFor(int sceneIndex) {
    switch (sceneIndex) {
        case 5:
            return "idleLookAround";
        case 9:
            return "idleEat";
        case 13:
            return "angry1";
        default:
            return {};
    }
}

void triiger_woods::OnStarted() {
    if (scene().engine().prefs().GetInt(game_shell::keys::Van_Selected) == 2) object().SetActive(false);
    // Scene 9 gives "idleEat"; a scene without a case gives an empty name, and play_anim then
    // returns on each tick.
    idle_anim = std::string(IdleClipFor(scene().buildIndex()));
    CallRepeating("play_anim", kInterval, kInterval);
}

void triiger_woods::play_anim() {
    if (idle_anim.empty()) return;
    if (auto* clips = object().GetComponent<engine::animation::ClipPlayer>()) clips->Play(idle_anim);
}

void triiger_woods::OnTriggerEnter(engine::Component& other) {
    // Without this test, a contact reported after the drop would count the same log again.
    if (!enabled()) return;  // dropped already
    const engine::SceneObject& o = other.object();
    if (o.CompareTag("Traila") || o.CompareTag("Truck") || o.CompareTag("Destination") || o.CompareTag("Player"))
        return;
    engine::PreferencesStore& prefs = scene().engine().prefs();
    const int count = prefs.GetInt(game_shell::keys::timber) + 1;
    // The count lives in the preferences, so it is shared between logs: with 2 stored, this drop
    // stores 3.
    prefs.SetInt(game_shell::keys::timber, count);
    if (auto* box = object().GetComponent<engine::BoxCollider>()) box->isTrigger = false;
    SetEnabled(false);
    engine::Log::Info(std::to_string(count));
    game_shell::GameManager::GameOver = true;
    engine::Log::Info(o.name());
}

}  // namespace gameplay
