/*
 * Raises the static GameOver flag for player bodies; no state is kept here, so a repeated entry
 * sets it again.
 */
#include "gameplay/trigger.h"

#include "engine/core/Log.h"
#include "game_shell/GameManager.h"
#include "gameplay/PlayerBody.h"

namespace gameplay {

void trigger::OnTriggerEnter(engine::Component& other) {
    if (!IsPlayerBody(other.object())) return;
    engine::Log::Info("trigger");
    game_shell::GameManager::GameOver = true;
}

}  // namespace gameplay
