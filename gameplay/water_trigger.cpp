/*
 * Sets GameOver on a player's first contact; the flag belongs to this one volume, so another water
 * volume still reacts.
 */
#include "gameplay/water_trigger.h"

#include "game_shell/GameManager.h"
#include "gameplay/PlayerBody.h"

namespace gameplay {

void water_trigger::OnStarted() { collide_Water_bool = false; }

void water_trigger::OnTriggerEnter(engine::Component& other) {
    if (!IsPlayerBody(other.object()) || collide_Water_bool) return;
    game_shell::GameManager::GameOver = true;
    collide_Water_bool = true;
}

}  // namespace gameplay
