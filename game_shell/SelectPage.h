#pragma once
// SelectPage: pages through the level-select pages, one shown at a time, no wrap-around.
// Main thread only.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace game_shell {

class SelectPage : public engine::Component {
public:
    std::vector<engine::Handle<engine::SceneObject>> Pages;
    int count = 0;
    int length = 0;

    SelectPage();

    void OnStarted() override;

    void Next();
    void Prev();

private:
    void ShowCurrent();
};

}  // namespace game_shell
