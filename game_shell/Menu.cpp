/*
 * Keeps the request to open apart from the taking of input: setIsOpen only sets the animator's
 * bool, while OnFrame enables input from the state actually reached.
 */
#include "game_shell/Menu.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace game_shell {

// Looks up only what is still missing, so repeated calls are cheap.
void Menu::Fetch() {
    if (!_animator) _animator = object().GetComponent<engine::animation::Animator>();
    if (!_canvasGroup) _canvasGroup = object().GetComponent<engine::ui::CanvasGroup>();
}

void Menu::OnCreated() { Fetch(); }

void Menu::OnFrame() {
    if (!_canvasGroup || !_animator) return;
    const bool open = _animator->CurrentStateName(0) == "Open";
    _canvasGroup->interactable = open;
    _canvasGroup->blocksRaycasts = open;
}

bool Menu::isOpen() const { return _animator && _animator->GetBool("isOpen"); }

void Menu::setIsOpen(bool open) {
    // Lets a caller open the panel before OnCreated has run.
    Fetch();
    if (_animator) _animator->SetBool("isOpen", open);
}

}  // namespace game_shell
