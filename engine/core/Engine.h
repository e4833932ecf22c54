#pragma once
// Engine: the frame loop, the clocks, the loaded scene, input, resources and the preferences
// store. One engine is current at a time (Engine::Current()); main thread only.
//
// One frame (Frame), in this order:
//   1. read input (the input source, then module OnFrameBegin)
//   2. pending OnStarted hooks
//   3. the physics steps the scaled time owes, fixed step 0.02 s; each step runs the
//      physics-step hooks, then the modules' simulation with its trigger callbacks
//   4. pending OnStarted hooks (components created during physics)
//   5. every-frame hooks (OnFrame)
//   6. due delayed and repeating calls
//   7. resumed timed sequences (second waits that are due, frame waits)
//   8. after-frame hooks (OnAfterFrame)
//   9. render (modules)
//  10. GUI pass (modules' begin, OnGui hooks, modules' end), guiPassesPerFrame times
//  11. end-of-frame waits of timed sequences
//  12. deferred destruction
//  13. a requested scene switch (asynchronous loads advance here)
//
// Statics, the time scale, the listener volume and the preferences store survive a switch.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/PreferencesStore.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

class EngineModule;

struct EngineOptions {
    // Names the preferences folder; empty: the running program's name.
    std::string appName;
    // Folder of the preferences store (the --prefs flag); unset: PreferencesStore::DefaultFile.
    std::optional<std::filesystem::path> prefsDir;
    // false: the store stays in memory (tests).
    bool persistentPrefs = true;
    std::filesystem::path resourcesRoot;
    // false: edit-time use (tools, editors), where components that distinguish the two build
    // synchronously and start no per-frame work of their own.
    bool playMode = true;

    // Takes the flags every program accepts out of argv: --prefs DIR, --resources DIR.
    // Returns an error text for a flag without its value or with an empty one, or nothing.
    std::optional<std::string> ParseArgs(int& argc, char** argv);
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    // Saves the preferences store when it holds unsaved changes (normal exit) and destroys the scene.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    Time& time() { return time_; }
    Input& input() { return input_; }
    PreferencesStore& prefs() { return prefs_; }
    Resources& resources() { return resources_; }
    SceneManager& scenes() { return scenes_; }
    Scene& scene() { return *scene_; }
    const EngineOptions& options() const { return options_; }
    // Play mode (a running game) versus edit-time use; see EngineOptions::playMode.
    bool isPlaying() const { return options_.playMode; }

    void SetInputSource(InputSource* source) { inputSource_ = source; }
    void AddModule(EngineModule& module);
    void RemoveModule(EngineModule& module);

    // Replaces the scene now (program start, tests). Unknown index: logged, an empty scene.
    void StartScene(int index);
    // One frame of `unscaledDt` real seconds.
    void Frame(double unscaledDt);
    void RunFrames(int frames, double unscaledDt);
    // Runs frames of `dt` until `seconds` of real time have passed.
    void RunFor(double seconds, double dt);

    int guiPassesPerFrame() const { return guiPasses_; }
    void SetGuiPassesPerFrame(int n) { guiPasses_ = n < 0 ? 0 : n; }

    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    void SwitchTo(int index);

    EngineOptions options_;
    Time time_;
    Input input_;
    InputSource* inputSource_ = nullptr;
    PreferencesStore prefs_;
    Resources resources_;
    SceneManager scenes_;
    std::unique_ptr<Scene> scene_;
    std::vector<EngineModule*> modules_;
    Engine* previous_ = nullptr;
    int guiPasses_ = 1;
    bool quitRequested_ = false;
};

}  // namespace engine
