/*
 * Looks up the selected mission's objective every frame and writes it to the object's text; an
 * out-of-range selection or a missing text element changes nothing.
 */
#include "game_shell/MissionObjectiveText.h"

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game_shell/MissionTexts.h"
#include "game_shell/PrefKeys.h"

namespace game_shell {

void MissionObjectiveText::OnFrame() {
    const std::string_view* objective =
        MissionTexts::Objective(engine::Engine::Current().prefs().GetInt(keys::MissionSelected));
    if (!objective) return;
    if (auto* t = object().GetComponent<engine::ui::Text>()) t->SetText(std::string(*objective));
}

}  // namespace game_shell
