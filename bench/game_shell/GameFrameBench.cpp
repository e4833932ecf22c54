// Frames per second of the headless game (engine, retained UI, GUI pass, audio, the mission
// scene's components) on one thread. items_per_second is frames per second.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UiSystem.h"
#include "game_shell/GameManager.h"
#include "scenes/GameScenes.h"
#include "tests/support/HeadlessEngine.h"

namespace {

void RunMission(benchmark::State& state, int scene, double settleSeconds, bool paused) {
    engine::Log::SetMuted(true);
    engine::Engine engine(testsupport::HeadlessOptions(true, TG_CONTENT_DIR));
    engine::platform::Platform::LoadSettings(engine.resources());
    engine::ScriptedInput input;
    engine.SetInputSource(&input);
    engine::ui::UiSystem ui(engine);
    engine::ui::ImmediateGui gui(engine);
    scenes::GameScenes::RegisterAll(engine);
    engine.StartScene(scene);
    engine.RunFor(settleSeconds, 1.0 / 60.0);
    if (paused) {
        game_shell::GameManager::GamePaused = true;
        engine.RunFor(1.0, 1.0 / 60.0);
    }
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations());
    state.counters["objects"] = static_cast<double>(engine.scene().roots().size());
    game_shell::GameManager::GamePaused = false;
    engine::Log::SetMuted(false);
}

// Driving mission 3 (scene 5) during its briefing, while the text is typed.
void BM_MissionBriefing(benchmark::State& state) { RunMission(state, 5, 1.0, false); }
// The same scene in play after the briefing.
void BM_MissionPlaying(benchmark::State& state) { RunMission(state, 5, 12.0, false); }
// Paused: the pause panel, the frozen clock, the advert placeholder.
void BM_MissionPaused(benchmark::State& state) { RunMission(state, 5, 12.0, true); }
// Walking mission 1 (scene 3), with the camera rig and the walkers' state machines, in play.
void BM_WalkingMissionPlaying(benchmark::State& state) { RunMission(state, 3, 22.0, false); }

BENCHMARK(BM_MissionBriefing)->MinTime(0.5);
BENCHMARK(BM_MissionPlaying)->MinTime(0.5);
BENCHMARK(BM_MissionPaused)->MinTime(0.5);
BENCHMARK(BM_WalkingMissionPlaying)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
