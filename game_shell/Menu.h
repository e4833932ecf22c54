#pragma once
// Menu: an animated UI panel. `isOpen` drives the bool "isOpen" of the panel's state machine;
// the panel takes input (interactable, blocks pointer rays) only while layer 0 is in the state
// "Open". Menu never activates or deactivates its object. Main thread only.

#include "engine/core/Component.h"

namespace engine::animation {
class Animator;
}
namespace engine::ui {
class CanvasGroup;
}

namespace game_shell {

class Menu : public engine::Component {
public:
    engine::animation::Animator* _animator = nullptr;
    engine::ui::CanvasGroup* _canvasGroup = nullptr;

    void OnCreated() override;
    void OnFrame() override;

    // Reads and writes the state machine's "isOpen"; without a state machine reads false.
    bool isOpen() const;
    void setIsOpen(bool open);

private:
    void Fetch();
};

}  // namespace game_shell
