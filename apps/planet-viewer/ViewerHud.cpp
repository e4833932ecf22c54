/*
 * Turns key presses into viewer state once per frame and draws that state in the GUI pass. OnFrame
 * updates the toggles, the planet's overlay and the smoothed frame time; OnGui only reads them, so
 * extra GUI passes do not disturb the readout. An empty planet or brush handle is skipped.
 */
#include "apps/planet-viewer/ViewerHud.h"

#include <cstdio>

#include "apps/planet-viewer/BrushPainter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Gui.h"
#include "planet/Planet.h"

namespace planet_viewer {

const char* ViewerHud::HelpText() {
    return "F1  this help\n"
           "W A S D / arrows  fly (left Shift x10, left Alt x100)\n"
           "left mouse  look toward the pointer\n"
           "right mouse  paint: 1 raise, 2 lower, 3 set\n"
           "[ ]  brush size    - =  brush strength\n"
           "F3  level-of-detail labels    F4  distance labels\n"
           "F12  screenshot    Esc  quit";
}

void ViewerHud::OnFrame() {
    const engine::Input& in = engine::Engine::Current().input();
    if (in.GetKeyDown("f1")) help_ = !help_;
    if (in.GetKeyDown("f3")) {
        // The two label modes exclude each other: F3 while distances are shown switches to levels,
        // and a second F3 turns both off.
        levels_ = !levels_;
        distances_ = false;
    }
    if (in.GetKeyDown("f4")) {
        distances_ = !distances_;
        levels_ = false;
    }
    // Sent every frame, not just on a key press, so a planet linked later also gets the current
    // state.
    if (planet::Planet* p = planet.get()) p->SetDebugOverlay(levels_ || distances_, distances_);
    if (in.GetKeyDown("f12")) {
        char name[32];
        // The counter rises before the capture is tried, so a failed capture still uses up its
        // number.
        std::snprintf(name, sizeof name, "planet-%04d.png", ++shots_);
        if (engine::platform::Platform::CaptureScreenshot(name)) engine::Log::Info(std::string("screenshot ") + name);
    }
    if (in.GetKeyDown("escape")) engine::Engine::Current().RequestQuit();
    const double ms =
        frameMilliseconds ? frameMilliseconds() : engine::Engine::Current().time().unscaledDeltaTime() * 1e3;
    // 0 means no reading yet, so the first one is taken whole. Later ones count a tenth: 10 ms
    // followed by 20 ms shows 11.
    smoothedMs_ = smoothedMs_ == 0.0 ? ms : smoothedMs_ * 0.9 + ms * 0.1;
}

std::string ViewerHud::StatusText() const {
    char line[160];
    // Measured from the planet's base radius, not from the terrain: 320 units from the centre at
    // radius 100 reads 220.
    float altitude = 0.0f;
    if (planet::Planet* p = planet.get(); p && viewer)
        altitude = glm::length(viewer->transform().position() - p->transform().position()) - p->radius;
    std::snprintf(line, sizeof line, "frame %.2f ms   altitude %.2f", smoothedMs_, altitude);
    std::string text = line;
    if (BrushPainter* b = brush.get()) {
        text += '\n';
        text += b->Describe();
    }
    text += "\nF1 help";
    return text;
}

void ViewerHud::OnGui() {
    using engine::ui::Gui;
    engine::ui::GuiStyle style;
    style.fontSize = 14;
    Gui::SetColor(engine::Color::White());  // the overlay leaves its last label's colour
    Gui::Label(engine::Rect(10, 8, 460, 60), StatusText(), style);
    if (help_) Gui::Label(engine::Rect(10, 72, 520, 140), HelpText(), style);
}

}  // namespace planet_viewer
