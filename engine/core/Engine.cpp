/*
 * Owns the scene and drives the game loop. Frame takes input first, then runs starts, fixed
 * physics steps, frame hooks, due calls and sequences, then rendering and GUI, and last flushes
 * destroys and makes any requested scene switch. Modules are called at set points in that order
 * and are held as plain pointers the engine does not own. An engine becomes the current one when
 * made, and Frame makes it current again for its duration, so code run inside reaches the right
 * engine through Current().
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cstring>

#include "engine/core/EngineModule.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

// The running program's file name (Linux: /proc/self/exe), "engine" when it cannot be read.
std::string ProgramName() {
    // With an error code the read reports failure instead of throwing, and the fallback name is
    // used.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string name = ec ? std::string() : exe.filename().string();
    return name.empty() ? std::string("engine") : name;
}
}  // namespace

std::optional<std::string> EngineOptions::ParseArgs(int& argc, char** argv) {
    // Arguments not recognised here are moved down over the consumed ones: app --prefs p x becomes
    // app x, with argc 2.
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        auto takeValue = [&](std::filesystem::path& dest) -> bool {
            if (i + 1 >= argc) return false;
            // Stepping i here keeps the loop from reading the value as an argument of its own.
            dest = argv[++i];
            return true;
        };
        if (std::strcmp(a, "--prefs") == 0) {
            std::filesystem::path p;
            if (!takeValue(p) || p.empty()) return std::string("--prefs needs a folder");
            prefsDir = p;
        } else if (std::strncmp(a, "--prefs=", 8) == 0) {
            if (a[8] == '\0') return std::string("--prefs needs a folder");
            prefsDir = std::filesystem::path(a + 8);
        } else if (std::strcmp(a, "--resources") == 0) {
            if (!takeValue(resourcesRoot) || resourcesRoot.empty()) return std::string("--resources needs a folder");
        } else if (std::strncmp(a, "--resources=", 12) == 0) {
            if (a[12] == '\0') return std::string("--resources needs a folder");
            resourcesRoot = a + 12;
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;
    argv[argc] = nullptr;
    return std::nullopt;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    SetMainThread();
    if (options_.appName.empty()) options_.appName = ProgramName();
    previous_ = g_current;
    // Set before the scene is made, so code run by the scene's constructor can already use
    // Current().
    g_current = this;
    resources_.SetRoot(options_.resourcesRoot.empty() ? std::filesystem::path(".") : options_.resourcesRoot);
    if (options_.persistentPrefs) prefs_.SetFile(PreferencesStore::DefaultFile(options_.appName, options_.prefsDir));
    scene_ = std::make_unique<Scene>(*this, -1, "");
}

Engine::~Engine() {
    for (EngineModule* m : modules_) m->OnSceneUnloading(*scene_);
    // The scene goes before the preferences are saved, so values written while its objects are
    // destroyed are saved too.
    scene_.reset();
    if (options_.persistentPrefs && prefs_.dirty()) prefs_.Save();
    g_current = previous_;
}

Engine& Engine::Current() { return *g_current; }
Engine* Engine::CurrentOrNull() { return g_current; }

void Engine::AddModule(EngineModule& module) {
    // Adding a module twice has no effect, so it gets each callback once.
    if (std::find(modules_.begin(), modules_.end(), &module) == modules_.end()) modules_.push_back(&module);
}

void Engine::RemoveModule(EngineModule& module) {
    modules_.erase(std::remove(modules_.begin(), modules_.end(), &module), modules_.end());
}

void Engine::StartScene(int index) { SwitchTo(index); }

void Engine::SwitchTo(int index) {
    for (EngineModule* m : modules_) m->OnSceneUnloading(*scene_);
    scene_.reset();  // every object of the old scene is destroyed first
    // A null pointer means the index is unknown; a known scene may still have an empty builder,
    // which is skipped below.
    const SceneManager::Builder* build = scenes_.BuilderOf(index);
    if (!build) Log::Error("scene " + std::to_string(index) + " is not in the build; starting an empty scene");
    scene_ = std::make_unique<Scene>(*this, build ? index : -1, scenes_.NameOf(index));
    if (build && *build) {
        // The batch spans the whole builder call and ends before the modules hear OnSceneLoaded.
        Scene::ActivationBatch batch(*scene_);
        (*build)(*scene_);
    }
    for (EngineModule* m : modules_) m->OnSceneLoaded(*scene_);
}

void Engine::Frame(double unscaledDt) {
    Engine* saved = g_current;
    g_current = this;
    time_.BeginFrame(unscaledDt);
    const std::uint64_t frame = time_.frameCount();

    input_.BeginFrame();
    // Polled before the modules' OnFrameBegin, so they see this frame's input.
    if (inputSource_) inputSource_->Poll(input_);
    for (EngineModule* m : modules_) m->OnFrameBegin();

    Scene& s = *scene_;
    s.RunStarts();

    const double step = time_.fixedDeltaTime_;
    // A budget of 0.05 with a step of 0.02 runs two steps and leaves 0.01 over. The tolerance
    // accepts a budget that rounding left just short of a step.
    while (time_.physicsBudget_ >= step - 1e-9) {
        time_.physicsBudget_ -= step;
        time_.inPhysicsStep_ = true;
        s.DispatchPhysicsStep();
        for (EngineModule* m : modules_) m->OnPhysicsSimulate(static_cast<float>(step));
        time_.inPhysicsStep_ = false;
    }

    // Run again so that components added during the physics steps are started before their first
    // OnFrame.
    s.RunStarts();
    s.DispatchFrame();
    // After the frame hooks, so a call made in OnFrame with no delay still runs this frame, before
    // OnAfterFrame.
    s.calls().RunDue(time_.gameTime());
    s.sequences().ResumeDue(time_.gameTime(), frame);
    s.DispatchAfterFrame();

    for (EngineModule* m : modules_) m->OnRender();
    for (int pass = 0; pass < guiPasses_; ++pass) {
        for (EngineModule* m : modules_) m->OnGuiBegin();
        s.DispatchGui();
        for (EngineModule* m : modules_) m->OnGuiEnd();
    }

    s.sequences().ResumeEndOfFrame(frame);
    s.FlushDestroys();

    // Requested switches wait until here because s refers to the old scene throughout the frame.
    int next = scenes_.TakeSwitch();
    if (next >= 0) SwitchTo(next);
    g_current = saved;
}

void Engine::RunFrames(int frames, double unscaledDt) {
    // A quit request is seen between frames; the frame in progress finishes.
    for (int i = 0; i < frames && !quitRequested_; ++i) Frame(unscaledDt);
}

void Engine::RunFor(double seconds, double dt) {
    // Ending a millionth of dt early keeps rounding from adding a frame: one second at 0.25 takes
    // four frames, not five.
    const double end = time_.realTime() + seconds - dt * 1e-6;
    while (time_.realTime() < end && !quitRequested_) Frame(dt);
}

}  // namespace engine
