// Frame dispatch, delayed calls and preferences-store costs of the engine core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/HeadlessEngine.h"

using namespace engine;

namespace {

// The hook does next to nothing, so the time measured is mostly the cost of reaching it.
struct Ticker : Component {
    int n = 0;
    void OnFrame() override { ++n; }
};

// Has no every-frame hook of its own; it registers "Fire" by name so that CallLater can be given
// that name. The lambda captures this, so it is tied to this one component.
struct Idle : Component {
    Idle() {
        RegisterOperation("Fire", [this] { ++fired; });
    }
    int fired = 0;
};

// Every-frame hooks of N components, one object each (the cost per component is the figure).
void BM_FrameDispatch(benchmark::State& state) {
    Engine engine(testsupport::HeadlessOptions());
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine.scene().CreateObject("o").AddComponent<Ticker>();
    // One full frame runs before the timing, so whatever a first frame does for new components
    // stays out of the figure.
    engine.Frame(0.001);
    for (auto _ : state) engine.scene().DispatchFrame();
    // kIsRate divides by the elapsed time and kInvert turns the result over, giving seconds per
    // component: 1000 iterations of 10000 components in 0.05 s come out as 5e-9, that is 5 ns.
    state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->Arg(10000);

// A whole frame with N components that have every-frame hooks.
void BM_WholeFrame(benchmark::State& state) {
    Engine engine(testsupport::HeadlessOptions());
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine.scene().CreateObject("o").AddComponent<Ticker>();
    // Unlike the dispatch benchmark, this times all of Frame, the first one included.
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeFrame)->Arg(10000);

// A frame while N delayed calls are pending and none is due: must not grow with N.
void BM_FrameWithPendingCalls(benchmark::State& state) {
    Engine engine(testsupport::HeadlessOptions());
    const int n = static_cast<int>(state.range(0));
    Idle& c = engine.scene().CreateObject("o").AddComponent<Idle>();
    // The earliest delay is a million seconds, about 60 million frames of 1/60 s, so none falls
    // due in the loop. A float still tells whole seconds apart at this size, so the delays stay
    // distinct.
    for (int i = 0; i < n; ++i) c.CallLater("Fire", 1e6f + static_cast<float>(i));
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    state.SetLabel(std::to_string(engine.scene().calls().pending()) + " pending");
}
BENCHMARK(BM_FrameWithPendingCalls)->Arg(100)->Arg(10000)->Arg(1000000);

// Taking due calls out of a queue of N pending ones: per call, O(log n).
void BM_TakeDueCalls(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The fixed seed repeats the same delays from run to run, while successive iterations draw
    // different ones because the generator lives outside the loop.
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> when(0.0f, 1000.0f);
    std::unique_ptr<Engine> engine;
    for (auto _ : state) {
        state.PauseTiming();
        // The old engine goes before the new one is built, so two never exist at once, and its
        // teardown falls in the paused part.
        engine.reset();
        engine = std::make_unique<Engine>(testsupport::HeadlessOptions());
        Idle& c = engine->scene().CreateObject("o").AddComponent<Idle>();
        for (int i = 0; i < n; ++i) c.CallLater("Fire", when(rng));
        state.ResumeTiming();
        // Every delay is at most 1000 s and this engine has run no frame, so 2000 lies past them
        // all and one call drains the queue.
        engine->scene().calls().RunDue(2000.0);
        benchmark::DoNotOptimize(c.fired);
    }
    state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The count is fixed because the library otherwise picks it from the timed part alone, and the
// untimed refilling of up to 100000 calls would be repeated far more often.
BENCHMARK(BM_TakeDueCalls)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(20);

void BM_SavePreferences100Keys(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "engine-core-bench-prefs";
    std::filesystem::create_directories(dir);
    PreferencesStore store(dir / "preferences.txt");
    for (int i = 0; i < 100; ++i) store.SetInt("key" + std::to_string(i), i * 37);
    int v = 0;
    for (auto _ : state) {
        // The value differs from the stored one in each round, starting with 1 over the initial 0,
        // so every Save follows a real change.
        store.SetInt("key0", ++v);
        if (!store.Save()) state.SkipWithError("save failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SavePreferences100Keys)->Unit(benchmark::kMicrosecond);

// A frame of a program with a persistent store: nothing touches the disk.
void BM_FrameWithPersistentStore(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "engine-core-bench-frame";
    EngineOptions o;
    o.prefsDir = dir;
    {
        // The inner scope destroys the engine before remove_all, so the directory is deleted only
        // once the engine is finished with it.
        Engine engine(o);
        for (int i = 0; i < 100; ++i) engine.prefs().SetInt("key" + std::to_string(i), i);
        // Taken after the values are set, so only a file that appears during the frames counts as
        // a write.
        auto before = std::filesystem::exists(dir / "preferences.txt");
        for (auto _ : state) engine.Frame(1.0 / 60.0);
        if (before != std::filesystem::exists(dir / "preferences.txt")) state.SkipWithError("a frame wrote the store");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FrameWithPersistentStore);

}  // namespace

BENCHMARK_MAIN();
