#pragma once
// ScrolMapping: scrolls a background texture: every frame the "_MainTex" offset becomes
// (0, game clock × scrollSpeed). Main thread only.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace game_shell {

class ScrolMapping : public engine::Component {
public:
    float scrollSpeed = 0.5f;
    // The texture offset of "_MainTex" as last set (what a renderer's material receives).
    engine::Vec2 mainTexOffset{0.0f};

    void OnStarted() override;
    void OnFrame() override;
};

}  // namespace game_shell
