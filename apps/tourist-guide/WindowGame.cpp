#include "apps/tourist-guide/WindowGame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/controls/PointerInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/GlContext.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/GlImGuiRenderer.h"
#include "engine/ui/GlUiRenderer.h"
#include "engine/ui/ImGuiBackend.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiSystem.h"
#include "game_shell/ScriptRecorder.h"
#include "scenes/GameScenes.h"

namespace tourist_guide {
namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "tourist-guide";
constexpr double kFixedFrame = 1.0 / 60.0;
// Longest real frame time handed to the engine (a stall, a dragged window).
constexpr double kLongestFrame = 0.1;
// A recorded game behind the clock by more than this catches up no further.
constexpr auto kBehind = std::chrono::milliseconds(100);

// Offscreen captures go through the renderer.
class CaptureBackend : public engine::platform::HeadlessPlatform {
public:
    explicit CaptureBackend(engine::RenderSystem& rs) : rs_(rs) {}
    bool CaptureScreen(const fs::path& file, int superSize) override { return rs_.Capture(file, superSize); }

private:
    engine::RenderSystem& rs_;
};

void Show(engine::platform::Graphics& g, engine::GlRenderer& renderer) {
    if (!g.context->hasWindow()) return;
    renderer.BlitToWindow(engine::Screen::width(), engine::Screen::height());
    g.context->Present();
}

// The last presented frame (scene, UI and GUI) as a PNG.
bool WriteFrame(const engine::GlRenderer& renderer, const std::string& file) {
    int w = 0, h = 0;
    const std::vector<std::uint8_t> rgba = renderer.ReadPixels(w, h);
    return engine::GlRenderer::WritePng(file, w, h, rgba);
}

}  // namespace

bool ParseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& s, int& out) {
        if (s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::atoi(s.c_str());
        return out >= 1 && out <= 8192;
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

int RunWindow(const WindowOptions& o) {
    engine::EngineOptions eo;
    eo.appName = kProgram;
    if (!o.prefs.empty()) eo.prefsDir = o.prefs;
    eo.resourcesRoot = o.resources;
    engine::Engine engine(eo);
    engine::platform::Platform::LoadSettings(engine.resources());
    engine::platform::GameSettings settings = engine::platform::Platform::settings();
    if (o.width > 0 && o.height > 0) {
        settings.windowWidth = o.width;
        settings.windowHeight = o.height;
    }
    engine::platform::Platform::SetScreenSize(settings.windowWidth, settings.windowHeight);
    if (!o.captures.empty()) engine::platform::Platform::SetCaptureDirectory(o.captures);

    engine::platform::GraphicsOptions go;
    go.title = kProgram;
    go.settings = settings;
    std::string why;
    engine::platform::Graphics graphics = engine::platform::OpenGraphics(go, why);
    if (!graphics.context) engine::platform::ExitWithoutGraphics(kProgram, why);
    const bool window = graphics.context->hasWindow();
    // Offscreen nobody could play or close it: only a counted run makes sense.
    if (!window && o.frames <= 0)
        engine::platform::ExitWithoutGraphics(kProgram,
                                              "no display for a window (give --headless --script FILE, "
                                              "or --frames N to draw offscreen)");
    std::fprintf(stderr, "%s: drawing %s (%s)\n", kProgram, window ? "in a window" : "offscreen",
                 graphics.context->description().c_str());

    // Drawing order in a frame: the scene, then the UI over it, then the GUI pass.
    engine::GlRenderer renderer(engine.resources());
    engine::RenderSystem renderSystem(engine, &renderer);
    engine::ui::GlUiRenderer uiRenderer(engine.resources());
    engine::ui::UiSystem ui(engine, &uiRenderer);
    engine::ui::ImGuiBackend imgui;
    engine::ui::GlImGuiRenderer imguiGl(engine.resources(), imgui);
    imgui.onDrawData = [&imguiGl](const ImDrawData* d) { imguiGl.Render(d); };
    engine::ui::ImmediateGui gui(engine, &imgui);

    CaptureBackend capture(renderSystem);
    engine::ScriptedInput noInput;
    if (graphics.window) {
        graphics.window->capture = [&renderSystem](const fs::path& file, int superSize) {
            return renderSystem.Capture(file, superSize);
        };
        engine::platform::Platform::SetBackend(graphics.window.get());
        engine.SetInputSource(graphics.window.get());
    } else {
        engine::platform::Platform::SetBackend(&capture);
        engine.SetInputSource(&noInput);
    }
    // --record: what the player does, written as a script; its frames then take 1/60 s each.
    std::optional<game_shell::ScriptRecorder> recorder;
    if (!o.record.empty()) {
        engine::InputSource& source = graphics.window ? *graphics.window : static_cast<engine::InputSource&>(noInput);
        engine.SetInputSource(&recorder.emplace(engine, source, o.record, kProgram));
    }
    // On-screen controls take the pointer events of the UI element under the pointer.
    engine::controls::PointerInput pointers(engine, [](const engine::Scene& s, engine::Vec2 p) {
        return engine::controls::PointerHit{engine::ui::UiSystem::Raycast(s, p).object, {}};
    });
    engine::PhysicsWorld physics(engine);
    engine::navigation::NavigationSystem navigation(engine);
    scenes::GameScenes::RegisterAll(engine);
    engine.StartScene(scenes::GameScenes::kSplash);

    const bool counted = o.frames > 0;
    auto last = std::chrono::steady_clock::now();
    for (long frame = 0; !engine.quitRequested() && (!counted || frame < o.frames); ++frame) {
        double dt = kFixedFrame;
        if (recorder && !counted) {  // fixed frames, paced to the clock
            last = std::max(last + std::chrono::microseconds(16667), std::chrono::steady_clock::now() - kBehind);
            std::this_thread::sleep_until(last);
        } else if (!counted) {
            const auto now = std::chrono::steady_clock::now();
            dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, kLongestFrame);
            last = now;
        }
        engine.Frame(dt);
        Show(graphics, renderer);
    }

    int code = 0;
    if (recorder && !recorder->Finish()) code = 1;
    if (!o.screenshot.empty() && !WriteFrame(renderer, o.screenshot)) {
        std::fprintf(stderr, "%s: could not write %s\n", kProgram, o.screenshot.c_str());
        code = 1;
    }
    std::fprintf(stderr, "%s: GL errors: %d\n", kProgram, renderer.glErrors());
    if (engine.prefs().dirty()) engine.prefs().Save();
    if (engine.prefs().failedSaves() > 0) {
        std::fprintf(stderr, "%s: the preferences store could not be saved to %s (%d failed saves)\n", kProgram,
                     engine.prefs().file().c_str(), engine.prefs().failedSaves());
        code = 1;
    }
    engine::platform::Platform::SetBackend(nullptr);
    return code;
}

}  // namespace tourist_guide
