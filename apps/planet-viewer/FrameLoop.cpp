/*
 * Runs the viewer from its options to an exit code. Run sets up engine, graphics, render system,
 * GUI and input in that order, builds the planet scene, then steps the engine frame by frame while
 * collecting timings. Afterwards it can let patch building settle for a screenshot and print a
 * benchmark summary. Many of these objects hold references or pointers to earlier ones, so the
 * order of the local variables is also what keeps them valid while they are torn down in reverse.
 */
#include "apps/planet-viewer/FrameLoop.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/planet-viewer/DescentPath.h"
#include "apps/planet-viewer/FrameStats.h"
#include "apps/planet-viewer/KeyAxes.h"
#include "apps/planet-viewer/PlanetScene.h"
#include "apps/planet-viewer/ViewerHud.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/platform/GlContext.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/GlImGuiRenderer.h"
#include "engine/ui/ImGuiBackend.h"
#include "engine/ui/ImmediateGui.h"
#include "noise/TerrainResources.h"
#include "planet/FlyCamera.h"
#include "planet/Planet.h"
#include "planet/ThreadScheduler.h"

#ifndef PLANET_VIEWER_CONTENT_DIR
#define PLANET_VIEWER_CONTENT_DIR "content"
#endif

namespace planet_viewer {
namespace fs = std::filesystem;

namespace {

// Time step in seconds for scripted runs and for the extra frames before a screenshot; it also
// sets the benchmark's pace.
constexpr double kScriptedFrame = 1.0 / 60.0;

// The resources root: --resources, else ./content, else the source tree's content folder.
fs::path ResourcesRoot(const ViewerOptions& o) {
    if (!o.resources.empty()) return o.resources;
    std::error_code ec;
    // The error_code overload reports a missing folder as false instead of throwing.
    if (fs::is_directory("content/shaders", ec)) return "content";
    return PLANET_VIEWER_CONTENT_DIR;
}

// Screen captures go through the renderer (the platform's own capture has no pixels).
class CaptureBackend : public engine::platform::HeadlessPlatform {
public:
    // Keeps a reference only, so the render system has to outlive this backend.
    explicit CaptureBackend(engine::RenderSystem& rs) : rs_(rs) {}
    bool CaptureScreen(const fs::path& file, int superSize) override { return rs_.Capture(file, superSize); }

private:
    engine::RenderSystem& rs_;
};

// The render module, timed: main-thread CPU time of its last frame (list building, culling and
// the GL calls, with whatever work the GL driver does on this thread inside them).
class TimedRenderSystem : public engine::RenderSystem {
public:
    using engine::RenderSystem::RenderSystem;
    void OnRender() override {
        const double t0 = ThreadCpuMilliseconds();
        engine::RenderSystem::OnRender();
        lastMs = ThreadCpuMilliseconds() - t0;
    }
    double lastMs = 0.0;
};

// Shows the finished frame: a window gets it blitted and swapped; offscreen there is nothing to do.
void Show(engine::platform::Graphics& g, engine::GlRenderer* renderer) {
    // Without drawing there is neither context nor renderer, so both are tested before the window
    // question.
    if (!g.context || !renderer || !g.context->hasWindow()) return;
    renderer->BlitToWindow(engine::Screen::width(), engine::Screen::height());
    g.context->Present();
}

// True while any stage of patch building has work left: the planet's two queues, jobs not yet
// finished, or actions waiting in the scheduler. The scheduler may not exist, and then counts as
// having none.
bool Busy(planet::Planet& p) {
    planet::ThreadScheduler* s = planet::ThreadScheduler::Instance();
    return !p.SubdivisionQueue().empty() || !p.GenerationQueue().empty() ||
           planet::ThreadScheduler::UnfinishedJobs() != 0 || (s && s->pendingActions() != 0);
}

// Deepest level of detail among the planet's patches, and the number of leaves.
void LevelOfDetail(planet::Planet& p, int& deepest, int& leaves) {
    deepest = 0;
    leaves = 0;
    // Walks the patch trees with an explicit stack instead of recursion. A patch without live
    // children is a leaf: two roots, one of them split into four, give 5 leaves.
    std::vector<planet::Surface*> stack;
    for (const auto& h : p.surfaces)
        if (planet::Surface* s = h.get()) stack.push_back(s);
    while (!stack.empty()) {
        planet::Surface* s = stack.back();
        stack.pop_back();
        bool children = false;
        for (const auto& c : s->subSurfaces)
            if (planet::Surface* k = c.get()) {
                stack.push_back(k);
                children = true;
            }
        if (!children) {
            ++leaves;
            deepest = std::max(deepest, static_cast<int>(s->lodLevel));
        }
    }
}

}  // namespace

// Returns 2 when the resources folder is missing, 1 when the scene cannot be built or the
// screenshot cannot be written, and 0 otherwise.
int Run(const ViewerOptions& o, const char* /*argv0*/) {
    const fs::path root = ResourcesRoot(o);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        std::fprintf(stderr, "planet-viewer: no resources folder %s (give --resources DIR)\n", root.string().c_str());
        return 2;
    }
    const std::string terrain = o.terrainFile.empty() ? (root / "terrains" / "Continents.txt").string() : o.terrainFile;
    // Set before the scene is built, since that is when the terrain is loaded.
    noise::TerrainResources::SetRoot(root);

    engine::EngineOptions eo;
    eo.appName = "planet-viewer";
    eo.persistentPrefs = false;
    eo.resourcesRoot = root;
    engine::Engine engine(eo);
    engine::Screen::SetDefaultSize(o.width, o.height);
    engine::Screen::SetSize(o.width, o.height);
    engine::platform::Platform::SetQualityLevel(o.quality);

    // Declared before the renderer, so the context is still there when the renderer is destroyed.
    engine::platform::Graphics graphics;
    std::unique_ptr<engine::GlRenderer> renderer;
    if (!o.noDraw) {
        engine::platform::GraphicsOptions go;
        go.offscreen = o.headless;
        go.title = "planet-viewer";
        go.settings = engine::platform::Platform::settings();
        go.settings.windowWidth = o.width;
        go.settings.windowHeight = o.height;
        std::string why;
        graphics = engine::platform::OpenGraphics(go, why);
        // The code below dereferences the context, so it relies on this call not returning.
        if (!graphics.context) engine::platform::ExitWithoutGraphics("planet-viewer", why);
        const bool window = graphics.context->hasWindow();
        std::fprintf(stderr, "planet-viewer: drawing %s (%s)\n", window ? "in a window" : "offscreen",
                     graphics.context->description().c_str());
        renderer = std::make_unique<engine::GlRenderer>(engine.resources());
    } else {
        std::fprintf(stderr, "planet-viewer: not drawing (render lists only)\n");
    }
    TimedRenderSystem renderSystem(engine, renderer.get());
    // The GUI pass (frame time, key help, overlay labels) drawn through Dear ImGui.
    engine::ui::ImGuiBackend imgui;
    std::unique_ptr<engine::ui::GlImGuiRenderer> imguiGl;
    if (renderer) {
        imguiGl = std::make_unique<engine::ui::GlImGuiRenderer>(engine.resources(), imgui);
        // Captures the unique_ptr by reference, so it may be called only while imguiGl exists.
        imgui.onDrawData = [&imguiGl](const ImDrawData* d) { imguiGl->Render(d); };
    }
    engine::ui::ImmediateGui gui(engine, renderer ? &imgui : nullptr);
    CaptureBackend capture(renderSystem);
    // A window serves as the platform backend itself and only has its capture redirected to the
    // render system; without one, CaptureBackend does that job.
    if (graphics.window) {
        graphics.window->capture = [&renderSystem](const fs::path& file, int superSize) {
            return renderSystem.Capture(file, superSize);
        };
        engine::platform::Platform::SetBackend(graphics.window.get());
    } else {
        engine::platform::Platform::SetBackend(&capture);
    }
    // Stands in when there is no window to read. It is declared before `keys`, which keeps a
    // pointer to it.
    engine::ScriptedInput noInput;
    KeyAxes keys(graphics.window ? static_cast<engine::InputSource*>(graphics.window.get()) : &noInput);
    engine.SetInputSource(&keys);

    // The sun, low over the planet's starting face so relief casts long shading.
    engine::SceneObject& sun = engine.scene().CreateObject("Sun");
    sun.transform().SetRotation(
        engine::LookAlong(engine::SafeNormalize(engine::Vec3(-0.55f, -0.35f, 0.75f)), engine::kUp));
    engine::Light& light = sun.AddComponent<engine::Light>();
    light.color = engine::Color(1.0f, 0.97f, 0.9f, 1.0f);
    light.intensity = 1.1f;
    light.shadows = false;
    engine::RenderSettings::ambientLight = engine::Color(0.16f, 0.18f, 0.22f, 1.0f);

    SceneSettings settings{terrain, o.width, o.height};
    std::string why;
    auto scene = BuildPlanetScene(engine, settings, why);
    if (!scene) {
        std::fprintf(stderr, "planet-viewer: %s\n", why.c_str());
        return 1;
    }
    scene->camera->clearFlags = engine::CameraClear::SolidColor;
    scene->camera->backgroundColor = engine::Color(0.0f, 0.0f, 0.012f, 1.0f);

    FrameStats stats, renderStats, drawCalls;
    // The time of a frame is added after engine.Frame returns, so what the HUD reads during a
    // frame is the time of the one before.
    if (auto* hud = scene->cameraObject->GetComponent<ViewerHud>())
        hud->frameMilliseconds = [&stats] { return stats.last(); };

    const bool scripted = o.frames > 0;
    if (o.flyTo) {
        // Switched off so that it does not compete with DescentPath for the camera's pose.
        scene->fly->SetEnabled(false);
        auto& path = scene->cameraObject->AddComponent<DescentPath>();
        path.planet = scene->planet;
        path.startDirection = engine::Vec3(0, 0, -1);
        path.landingDirection = LandingDirection(*scene->planet, engine::Vec3(0, 0, -1));
        path.startDistance = kOrbitDistance;
        path.endAltitude = *o.flyTo;
        // The descent takes the first four fifths of a scripted run and the rest holds at the
        // landing spot: 300 frames give 240 of descent and 60 of holding. The minimum of 1 covers
        // runs without a frame count.
        path.descentFrames = std::max(1, o.frames * 4 / 5);
    }

    // Benchmarks keep real time at 60 frames a second, so the pool builds what a person would see.
    const auto period =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kScriptedFrame));
    auto deadline = std::chrono::steady_clock::now();
    auto last = std::chrono::steady_clock::now();
    // A quit request ends any run early; a frame count ends only scripted ones.
    for (long frame = 0; !engine.quitRequested() && (!scripted || frame < o.frames); ++frame) {
        double dt = kScriptedFrame;
        // Interactive runs advance by real elapsed time. Scripted ones keep the fixed step, so the
        // simulated time does not depend on the machine's speed.
        if (!scripted) {
            const auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        const double t0 = ThreadCpuMilliseconds();
        engine.Frame(dt);
        stats.Add(ThreadCpuMilliseconds() - t0);
        // Already contained in the total added above, as rendering happens inside engine.Frame.
        renderStats.Add(renderSystem.lastMs);
        if (renderer) drawCalls.Add(renderer->stats().drawCalls);
        Show(graphics, renderer.get());
        if (o.bench) {
            // The deadline moves by a fixed period instead of being set from the current time, so
            // a late frame is made up by shorter sleeps and delays do not add up.
            deadline += period;
            std::this_thread::sleep_until(deadline);
        }
    }

    int code = 0;
    if (!o.screenshot.empty()) {
        // Runs up to 600 more frames until building has settled, so that the picture shows
        // finished patches. The short sleep gives the worker threads time, and these frames stay
        // out of the statistics.
        for (int extra = 0; extra < 600 && Busy(*scene->planet); ++extra) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.Frame(kScriptedFrame);
            Show(graphics, renderer.get());
        }
        if (!renderSystem.Capture(o.screenshot, 1)) {
            std::fprintf(stderr, "planet-viewer: could not write %s\n", o.screenshot.c_str());
            code = 1;
        }
    }
    if (o.bench) {
        std::fprintf(stderr, "planet-viewer: main-thread CPU time per frame, %s\n", stats.Summary().c_str());
        std::fprintf(stderr, "planet-viewer: of it in the render module, %s\n", renderStats.Summary().c_str());
        int deepest = 0, leaves = 0;
        LevelOfDetail(*scene->planet, deepest, leaves);
        // Measured from the nominal radius, not from the terrain below, so over a hill it is more
        // than the height above ground.
        const float altitude =
            glm::length(scene->cameraObject->transform().position() - scene->planet->transform().position()) -
            kPlanetRadius;
        std::fprintf(stderr, "planet-viewer: at the end: altitude %.2f, %d leaf patches, deepest level %d\n", altitude,
                     leaves, deepest);
        if (renderer)
            std::fprintf(stderr, "planet-viewer: draw calls per frame: median %.0f, most %.0f\n", drawCalls.Median(),
                         drawCalls.Worst());
    }
    if (renderer) std::fprintf(stderr, "planet-viewer: GL errors: %d\n", renderer->glErrors());
    // The backend is a plain pointer to an object that dies when this function returns, so it is
    // withdrawn first.
    engine::platform::Platform::SetBackend(nullptr);
    return code;
}

}  // namespace planet_viewer
