#pragma once
// ScrolMapping: scrolls a background texture. Every frame the texture offset of "_MainTex" on
// its renderer's material becomes (0, game clock × scrollSpeed); the offset lives in the
// material's "_MainTex_ST" vector (x, y: tiling, kept; z, w: offset). Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Renderer.h"

namespace game_shell {

class ScrolMapping : public engine::Component {
public:
    float scrollSpeed = 0.5f;
    engine::Handle<engine::Renderer> rend;  // empty once the renderer is destroyed

    void OnStarted() override;
    void OnFrame() override;
};

}  // namespace game_shell
