#pragma once
// Button: a control that runs its bindings when clicked. Main thread only.
// A binding names a target component and one of its registered operations; a click runs each
// binding in order through the target's operation registry. A binding whose target is gone or
// lacks the operation is logged and skipped. Listeners are plain callables run after them.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

struct ButtonBinding {
    Handle<Component> target;
    std::string operation;
};

class Button : public Selectable {
public:
    std::vector<ButtonBinding> bindings;

    Button& AddBinding(Component& target, std::string operation);
    Button& AddListener(std::function<void()> listener);
    // Runs the bindings and listeners (whatever the control's state); returns how many ran.
    int Click();
    // Number of clicks so far (tests).
    int clickCount() const { return clicks_; }

    void OnPointerClick(Vec2 screenPoint) override;

private:
    std::vector<std::function<void()>> listeners_;
    int clicks_ = 0;
};

}  // namespace engine::ui
