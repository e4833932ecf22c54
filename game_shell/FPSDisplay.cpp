#include "game_shell/FPSDisplay.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/ui/Gui.h"

namespace game_shell {

std::string FPSDisplay::Format(float dt) {
    char buf[64];
    const double ms = static_cast<double>(dt) * 1000.0;
    const double fps = 1.0 / static_cast<double>(dt);
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", ms, fps);
    return buf;
}

void FPSDisplay::OnFrame() {
    deltaTime += (engine::Engine::Current().time().deltaTime() - deltaTime) * 0.1f;
}

void FPSDisplay::OnGui() {
    using engine::ui::Gui;
    const int w = Gui::ScreenWidth();
    const int h = Gui::ScreenHeight();
    engine::ui::GuiStyle style;
    style.alignment = engine::ui::TextAnchor::UpperLeft;
    style.fontSize = h * 10 / 100;
    style.textColor = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    Gui::Label(engine::Rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h * 2 / 100)), Format(deltaTime), style);
}

}  // namespace game_shell
