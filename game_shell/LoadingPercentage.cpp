/*
 * Polls a load handle each frame and copies its progress to an image and a text. The base class
 * does the work, and each subclass only picks a static handle that another class fills.
 */
#include "game_shell/LoadingPercentage.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game_shell/MenuManger.h"
#include "game_shell/TaptoContinue.h"
#include "game_shell/gamplaymanager.h"

namespace game_shell {

// Rounding down keeps "100%" for a progress of 1: 0.999 gives "99%".
std::string LoadingPercentageBase::Format(float progress) {
    return std::to_string(static_cast<int>(std::floor(progress * 100.0f))) + "%";
}

void LoadingPercentageBase::OnStarted() {
    if (engine::ui::Text* t = _MyText.get()) t->SetText("0%");
}

void LoadingPercentageBase::OnFrame() {
    const std::shared_ptr<engine::AsyncLoad>& load = Watched();
    // Before a load starts the handle is null, and the "0%" from OnStarted stays.
    if (!load) return;
    const float p = load->progress();
    if (auto* image = object().GetComponent<engine::ui::Image>()) image->fillAmount = p;
    if (engine::ui::Text* t = _MyText.get()) t->SetText(Format(p));
}

// Returns a reference to the static itself, so a newly assigned load is seen on the next frame.
const std::shared_ptr<engine::AsyncLoad>& LoadingPercentage::Watched() const { return MenuManger::async2; }
const std::shared_ptr<engine::AsyncLoad>& LoadingPercentage1::Watched() const { return TaptoContinue::async1; }
const std::shared_ptr<engine::AsyncLoad>& LoadingPercentage2::Watched() const { return gamplaymanager::async1; }

}  // namespace game_shell
