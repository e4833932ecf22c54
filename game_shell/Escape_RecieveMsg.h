#pragma once
// Escape_RecieveMsg: closes the Menu on its own object when it receives "EscapeIsClicked".
// Main thread only.

#include "engine/core/Component.h"

namespace game_shell {

class Escape_RecieveMsg : public engine::Component {
public:
    Escape_RecieveMsg();

    void EscapeIsClicked();
};

}  // namespace game_shell
