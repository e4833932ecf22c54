/*
 * Places both buttons by fractions of the screen: at 1000 x 500 pixels each is 200 wide and 50
 * high at the left edge, with "Disable" at y 150 and "Enable" at y 250.
 */
#include "game_shell/check_fps.h"

#include "engine/ui/Gui.h"

namespace game_shell {

void check_fps::OnGui() {
    using engine::ui::Gui;
    const float w = static_cast<float>(Gui::ScreenWidth());
    const float h = static_cast<float>(Gui::ScreenHeight());
    if (Gui::Button(engine::Rect(0.0f, 0.3f * h, 0.2f * w, 0.1f * h), "Disable"))
        if (engine::SceneObject* t = timber.get()) t->SetActive(false);
    if (Gui::Button(engine::Rect(0.0f, 0.5f * h, 0.2f * w, 0.1f * h), "Enable"))
        if (engine::SceneObject* t = timber.get()) t->SetActive(true);
}

}  // namespace game_shell
