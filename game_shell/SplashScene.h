#pragma once
// SplashScene: leaves the splash 3 s (scaled) after LoadScene by loading the next scene
// asynchronously. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace game_shell {

class SplashScene : public engine::Component {
public:
    SplashScene();

    void LoadScene();

private:
    engine::Sequence LoadNext();
};

}  // namespace game_shell
