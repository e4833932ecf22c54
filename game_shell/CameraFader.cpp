/*
 * Draws a texture over the whole screen and moves its opacity in the direction of fadeDir: -1
 * towards clear, 1 towards covered. Reversing continues from the current alpha.
 */
#include "game_shell/CameraFader.h"

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/ui/Gui.h"

namespace game_shell {

CameraFader::CameraFader() {
    RegisterOperation("fadeIn", [this] { fadeIn(); });
    RegisterOperation("fadeOut", [this] { fadeOut(); });
}

void CameraFader::OnStarted() {
    alpha = 1.0f;
    fadeDir = -1.0f;
}

void CameraFader::OnGui() {
    using engine::ui::Gui;
    // With fadeTime 2.5 and a 0.1 s delta, alpha moves by 0.04 per call; the clamp holds it at 0
    // or 1.
    alpha = engine::Clamp01(alpha + fadeDir / fadeTime * engine::Engine::Current().time().deltaTime());
    engine::Color c = Gui::color();
    c.a = alpha;
    Gui::SetColor(c);
    Gui::SetDepth(drawDepth);
    Gui::DrawTexture(
        engine::Rect(0.0f, 0.0f, static_cast<float>(Gui::ScreenWidth()), static_cast<float>(Gui::ScreenHeight())),
        fadeOutTexture);
}

void CameraFader::fadeIn() { fadeDir = -1.0f; }
void CameraFader::fadeOut() { fadeDir = 1.0f; }

void CameraFader::fadeOutAndLoadScene(const std::string& levelName) {
    fadeDir = 1.0f;
    StartSequence(WaitAndLoadLevel(levelName));
}

engine::Sequence CameraFader::WaitAndLoadLevel(std::string levelName) {
    co_await engine::WaitSeconds{fadeTime * 0.5f};
    engine::Engine::Current().scenes().Load(levelName);
}

}  // namespace game_shell
