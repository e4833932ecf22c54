/*
 * Builds the whole windowed game out of local objects, runs its frame loop and writes what has to
 * outlast the run. RunWindow opens the graphics first, then attaches the renderers, the input
 * source and the other engine modules, and only then starts the splash scene. Each pass of the
 * loop picks a time step, runs one engine frame, presents it and lets the timing and trace objects
 * look at the result. After the loop come the timings, the recording, the screenshot and the
 * preferences, and a failure in one does not keep the others from being tried. The locals refer to
 * one another and are destroyed in reverse, so their order of declaration matters.
 */
#include "apps/tourist-guide/WindowGame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/tourist-guide/GameTrace.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/controls/PointerInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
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
// The preferences key that keeps the quality preset between runs.
constexpr const char* kQualityKey = "QualityLevel";
// The build index whose first completed frame ends the "start-up to title" measure.
constexpr int kTitleScene = 1;

using Clock = std::chrono::steady_clock;
// Taken while the program's statics are set up, before main: the start-up measure's origin.
const Clock::time_point g_processStart = Clock::now();

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The sound device, if one opens; it outlives the engine (whose sources free their voices on it).
struct AudioDevice {
    std::unique_ptr<engine::audio::OpenAlBackend> backend = engine::audio::OpenAlBackend::Open();
    AudioDevice() {
        if (backend) engine::audio::SetAudioBackend(backend.get());
    }
    // The destructor body runs before the members are destroyed, so the engine's audio side lets
    // go of the backend while it still exists.
    ~AudioDevice() { engine::audio::SetAudioBackend(nullptr); }
};

// Frame times (ms) per scene build index, in the order scenes were first seen.
class FrameStats {
public:
    void Add(int scene, double ms) {
        // A linear search over a vector keeps the scenes in the order they were first seen, which
        // a map sorted by index would lose.
        auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.first == scene; });
        if (it == scenes_.end()) it = scenes_.insert(scenes_.end(), {scene, {}});
        it->second.push_back(ms);
    }
    void Print() const {
        // Each pair is taken by copy, so the sort leaves the stored times in their order and the
        // method can be const.
        for (auto [scene, ms] : scenes_) {
            std::sort(ms.begin(), ms.end());
            auto at = [&](double q) {
                // Picks the nearest rank: for 100 frames the median is index 50 (0.5 * 99 + 0.5)
                // and p99 is index 98 (98.51 cut down). The list is never empty, as Add creates an
                // entry only together with its first time, so size() - 1 cannot wrap.
                return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1) + 0.5)];
            };
            std::printf("frame-stats: scene %d: %zu frames, median %.2f ms, p99 %.2f ms, max %.2f ms\n", scene,
                        ms.size(), at(0.5), at(0.99), ms.back());
        }
    }

private:
    std::vector<std::pair<int, std::vector<double>>> scenes_;
};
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
    // Offscreen there is no window to copy to; the frame stays in the renderer, where WriteFrame
    // reads it.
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

// Splits at the first 'x' and wants digits on both sides: "1280x720" passes, while "x720", "1280x"
// and "1x2x3" fail. On failure `width` and `height` keep their values.
bool ParseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto number = [](const std::string& s, int& out) {
        // Five digits at most keep atoi far from overflow, and the digit test rules out signs and
        // spaces. The caller has already refused empty halves.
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

// Returns only after everything has been torn down in reverse order of declaration. Keep `audio`
// above the engine, and the engine and graphics above the objects that use them.
int RunWindow(const WindowOptions& o) {
    AudioDevice audio;
    engine::EngineOptions eo;
    eo.appName = kProgram;
    if (!o.prefs.empty()) eo.prefsDir = o.prefs;
    eo.resourcesRoot = o.resources;
    engine::Engine engine(eo);
    engine::platform::Platform::LoadSettings(engine.resources());
    // A copy, so a size given in the options changes what this run opens and not the loaded
    // settings.
    engine::platform::GameSettings settings = engine::platform::Platform::settings();
    // The size is replaced only when both sides are given; one alone is ignored.
    if (o.width > 0 && o.height > 0) {
        settings.windowWidth = o.width;
        settings.windowHeight = o.height;
    }
    engine::platform::Platform::SetScreenSize(settings.windowWidth, settings.windowHeight);
    if (!o.captures.empty()) engine::platform::Platform::SetCaptureDirectory(o.captures);
    // A preset from the options wins over the stored one. The stored number is clamped, so a value
    // such as 7 in the preferences becomes 2. Whichever preset is in use at the end is stored, so
    // one given as an option carries over to the next run.
    if (o.quality >= 0)
        engine::platform::Platform::SetQualityLevel(o.quality, true);
    else if (engine.prefs().HasKey(kQualityKey))
        engine::platform::Platform::SetQualityLevel(std::clamp(engine.prefs().GetInt(kQualityKey), 0, 2), true);

    engine::platform::GraphicsOptions go;
    go.title = kProgram;
    go.settings = settings;
    std::string why;
    engine::platform::Graphics graphics = engine::platform::OpenGraphics(go, why);
    // The lines below use the context without testing it, so this call must not return.
    if (!graphics.context) engine::platform::ExitWithoutGraphics(kProgram, why);
    const bool window = graphics.context->hasWindow();
    // Offscreen nobody could play or close it: only a counted run makes sense.
    if (!window && o.frames <= 0)
        engine::platform::ExitWithoutGraphics(kProgram,
                                              "no display for a window (give --headless --script FILE, "
                                              "or --frames N to draw offscreen)");
    std::fprintf(stderr, "%s: drawing %s (%s)\n", kProgram, window ? "in a window" : "offscreen",
                 graphics.context->description().c_str());
    std::fprintf(stderr, "%s: quality preset %d\n", kProgram, engine::platform::Platform::QualityLevel());

    // Drawing order in a frame: the scene, then the UI over it, then the GUI pass.
    engine::GlRenderer renderer(engine.resources());
    engine::RenderSystem renderSystem(engine, &renderer);
    engine::ui::GlUiRenderer uiRenderer(engine.resources());
    engine::ui::UiSystem ui(engine, &uiRenderer);
    engine::ui::ImGuiBackend imgui;
    engine::ui::GlImGuiRenderer imguiGl(engine.resources(), imgui);
    // The callback holds `imguiGl` by reference, so the two must live equally long; no frame runs
    // after this function's loop.
    imgui.onDrawData = [&imguiGl](const ImDrawData* d) { imguiGl.Render(d); };
    engine::ui::ImmediateGui gui(engine, &imgui);

    CaptureBackend capture(renderSystem);
    engine::ScriptedInput noInput;
    // With a window, one object is platform backend, input source and capture target. Offscreen,
    // captures go through `capture`, and `noInput`, which is given no actions here, stands in for
    // the player.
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
        // The cast gives both arms of the conditional the same type, a reference to the common
        // base.
        engine::InputSource& source = graphics.window ? *graphics.window : static_cast<engine::InputSource&>(noInput);
        // The recorder takes the place of the input source set just above and is handed that
        // source, so what the player does reaches the engine through it.
        engine.SetInputSource(&recorder.emplace(engine, source, o.record, kProgram));
    }
    // On-screen controls take the pointer events of the UI element under the pointer.
    engine::controls::PointerInput pointers(engine, [](const engine::Scene& s, engine::Vec2 p) {
        return engine::controls::PointerHit{engine::ui::UiSystem::Raycast(s, p).object, {}};
    });
    engine::PhysicsWorld physics(engine);
    engine::navigation::NavigationSystem navigation(engine);
    // Made even without tracing, because the load times for the frame statistics come from it. It
    // has to exist before StartScene to be told about the splash.
    GameTrace trace(engine, o.trace);
    scenes::GameScenes::RegisterAll(engine);
    // The scenes must be registered before one of them can be started.
    engine.StartScene(scenes::GameScenes::kSplash);

    const std::string captures = o.captures.empty() ? std::string(".") : o.captures;
    FrameStats stats;
    double firstFrameMs = -1.0, titleMs = -1.0;
    int shots = 0;
    const bool counted = o.frames > 0;
    auto last = Clock::now();
    // A counted run stops at its number of frames, or earlier if the game asks to quit.
    for (long frame = 0; !engine.quitRequested() && (!counted || frame < o.frames); ++frame) {
        const auto start = Clock::now();
        double dt = kFixedFrame;
        if (recorder && !counted) {  // fixed frames, paced to the clock
            // `last` is the moment this frame is due, one step after the previous one. After a
            // stall of 250 ms the due time is moved up to 100 ms ago, so sleep_until returns at
            // once and only about six frames' worth of delay is made up instead of fifteen.
            last = std::max(last + std::chrono::microseconds(16667), std::chrono::steady_clock::now() - kBehind);
            std::this_thread::sleep_until(last);
        } else if (!counted) {
            const auto now = std::chrono::steady_clock::now();
            // The step is the real time since the last pass, cut to 0.1 s, so a stall of 3 s moves
            // the game on by 0.1 s. A counted run enters neither branch: it keeps 1/60 s and does
            // not wait.
            dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, kLongestFrame);
            last = now;
        }
        // Read before the frame runs, because a switch happens at the end of a frame. The time is
        // thus booked to the scene that was played, and the title measure waits for a frame the
        // title itself ran.
        const int scene = engine.scene().buildIndex();
        engine.Frame(dt);
        Show(graphics, renderer);
        stats.Add(scene, MsSince(start));
        // A negative value means not yet measured, so later frames leave both marks alone.
        if (firstFrameMs < 0.0) firstFrameMs = MsSince(g_processStart);
        if (titleMs < 0.0 && scene == kTitleScene) titleMs = MsSince(g_processStart);
        // Comes after Show, so that a scene's load time includes presenting its first frame.
        trace.FrameEnded();
        if (engine.input().GetKeyDown("f12")) {
            char name[64];
            // The numbering starts at 0000 in each run and moves on even when the write fails.
            std::snprintf(name, sizeof name, "tourist-guide-%04d.png", shots++);
            const std::string file = (fs::path(captures) / name).string();
            if (WriteFrame(renderer, file)) {
                if (o.trace) std::printf("trace: screenshot %s\n", file.c_str());
            } else {
                std::fprintf(stderr, "%s: could not write %s\n", kProgram, file.c_str());
            }
        }
    }
    if (o.frameStats) {
        std::printf("frame-stats: start-up to first frame %.1f ms\n", firstFrameMs);
        // Still negative when the run ended before the title had a frame; the line is then left
        // out.
        if (titleMs >= 0.0) std::printf("frame-stats: start-up to title %.1f ms\n", titleMs);
        for (const GameTrace::SceneLoad& l : trace.loads())
            std::printf("frame-stats: scene %d loaded in %.1f ms\n", l.scene, l.seconds * 1000.0);
        stats.Print();
    }

    int code = 0;
    // Finish is called for a recorded session however the loop ended. Its failure only sets the
    // exit code, so the preferences are still saved below.
    if (recorder && !recorder->Finish()) code = 1;
    // The preset in use is kept for the next run (after the recording: a headless replay has none).
    if (engine.prefs().GetInt(kQualityKey, -1) != engine::platform::Platform::QualityLevel())
        engine.prefs().SetInt(kQualityKey, engine::platform::Platform::QualityLevel());
    // Reads the last frame back from the renderer, so it has to happen while the renderer and its
    // context are alive.
    if (!o.screenshot.empty() && !WriteFrame(renderer, o.screenshot)) {
        std::fprintf(stderr, "%s: could not write %s\n", kProgram, o.screenshot.c_str());
        code = 1;
    }
    std::fprintf(stderr, "%s: GL errors: %d\n", kProgram, renderer.glErrors());
    // Comes after the preset has been set, so that this save includes it.
    if (engine.prefs().dirty()) engine.prefs().Save();
    // The count covers the whole run, so a save that failed earlier makes the exit code 1 even if
    // the one above succeeded.
    if (engine.prefs().failedSaves() > 0) {
        std::fprintf(stderr, "%s: the preferences store could not be saved to %s (%d failed saves)\n", kProgram,
                     engine.prefs().file().c_str(), engine.prefs().failedSaves());
        code = 1;
    }
    // The backend is owned by this function, as the window or as `capture`, so the platform is
    // made to drop it before the locals go.
    engine::platform::Platform::SetBackend(nullptr);
    return code;
}

}  // namespace tourist_guide
