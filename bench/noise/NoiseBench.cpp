// Points per second of the gradient noise and of a 4-octave Fbm, one-point and batch paths,
// beside the peer library's gradient noise and 4-octave module, on one core, at random points.
// At the end it prints, from the best repetition of each, points per second, ns per point and the
// ratios to the peer measured in this run.
//
//   taskset -c 2 build/release/bench/noise/noise_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "LibnoisePeer.h"
#include "noise/Fbm.h"
#include "noise/NoiseSimd.h"
#include "noise/PerlinNoise.h"

namespace {

constexpr std::size_t kPoints = 4096;

struct PointSet {
    std::vector<double> x, y, z;     // gradient noise: random points in a 64-unit cube
    std::vector<float> fx, fy, fz;   // Fbm: random points in [-1, 1]^3 (a planet's unit sphere range)
    PointSet() {
        std::uint64_t s = 0x9e3779b97f4a7c15ull;
        auto next = [&s] {
            s ^= s << 13;
            s ^= s >> 7;
            s ^= s << 17;
            return static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0);
        };
        for (std::size_t i = 0; i < kPoints; ++i) {
            x.push_back(next() * 64.0 - 32.0);
            y.push_back(next() * 64.0 - 32.0);
            z.push_back(next() * 64.0 - 32.0);
            fx.push_back(static_cast<float>(next() * 2.0 - 1.0));
            fy.push_back(static_cast<float>(next() * 2.0 - 1.0));
            fz.push_back(static_cast<float>(next() * 2.0 - 1.0));
        }
    }
};
const PointSet& Points() {
    static const PointSet p;
    return p;
}

void Finish(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPoints));
}

void BM_GradientNoise_Peer(benchmark::State& state) {
    const auto& p = Points();
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t i = 0; i < kPoints; ++i) sum += peer::GradientNoise(p.x[i], p.y[i], p.z[i]);
        benchmark::DoNotOptimize(sum);
    }
    Finish(state);
}

void BM_PerlinNoise_OnePoint(benchmark::State& state) {
    const auto& p = Points();
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t i = 0; i < kPoints; ++i) sum += noise::PerlinNoise::Noise(p.x[i], p.y[i], p.z[i]);
        benchmark::DoNotOptimize(sum);
    }
    Finish(state);
}

void BM_PerlinNoise_Batch(benchmark::State& state) {
    const auto& p = Points();
    std::vector<double> out(kPoints);
    for (auto _ : state) {
        noise::PerlinNoise::Noise(p.x.data(), p.y.data(), p.z.data(), out.data(), kPoints);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void BM_Fbm4_Peer(benchmark::State& state) {
    const auto& p = Points();
    const peer::FourOctaves module;
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t i = 0; i < kPoints; ++i) sum += module.GetValue(p.fx[i], p.fy[i], p.fz[i]);
        benchmark::DoNotOptimize(sum);
    }
    Finish(state);
}

const noise::Fbm& FourOctaveFbm() {
    static const noise::Fbm fbm(1.0f, 2.0f, 0.5f, 4, 0.0f, false, false);
    return fbm;
}

void BM_Fbm4_OnePoint(benchmark::State& state) {
    const auto& p = Points();
    const noise::ModuleBase& module = FourOctaveFbm();  // through the virtual call, as the planet does
    for (auto _ : state) {
        float sum = 0;
        for (std::size_t i = 0; i < kPoints; ++i) sum += module.GetValue(p.fx[i], p.fy[i], p.fz[i]);
        benchmark::DoNotOptimize(sum);
    }
    Finish(state);
}

void BM_Fbm4_Batch(benchmark::State& state) {
    const auto& p = Points();
    const noise::ModuleBase& module = FourOctaveFbm();
    std::vector<float> out(kPoints);
    for (auto _ : state) {
        module.GetValues(p.fx.data(), p.fy.data(), p.fz.data(), out.data(), kPoints);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Finish(state);
}

// The same paths at the lower levels (the compiler-vector level and the scalar portable level),
// for comparison.
template <void (*Bench)(benchmark::State&), noise::simd::Level level>
void AtLevel(benchmark::State& state) {
    noise::simd::ForceLevel(level);
    Bench(state);
    noise::simd::ResetLevel();
}
constexpr auto kPortable = noise::simd::Level::Portable;
constexpr auto kVector = noise::simd::Level::Vector;

BENCHMARK(BM_GradientNoise_Peer);
BENCHMARK(BM_PerlinNoise_OnePoint);
BENCHMARK(BM_PerlinNoise_Batch);
BENCHMARK(BM_Fbm4_Peer);
BENCHMARK(BM_Fbm4_OnePoint);
BENCHMARK(BM_Fbm4_Batch);
BENCHMARK(AtLevel<BM_PerlinNoise_Batch, kVector>)->Name("BM_PerlinNoise_Batch_Vector");
BENCHMARK(AtLevel<BM_Fbm4_Batch, kVector>)->Name("BM_Fbm4_Batch_Vector");
BENCHMARK(AtLevel<BM_PerlinNoise_OnePoint, kPortable>)->Name("BM_PerlinNoise_OnePoint_Portable");
BENCHMARK(AtLevel<BM_PerlinNoise_Batch, kPortable>)->Name("BM_PerlinNoise_Batch_Portable");
BENCHMARK(AtLevel<BM_Fbm4_OnePoint, kPortable>)->Name("BM_Fbm4_OnePoint_Portable");
BENCHMARK(AtLevel<BM_Fbm4_Batch, kPortable>)->Name("BM_Fbm4_Batch_Portable");

// Console output plus, at the end, points per second, ns per point and the ratios to the peer.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            auto it = run.counters.find("items_per_second");
            if (it == run.counters.end()) continue;
            // With repetitions, the best run of each benchmark (the least disturbed by other load).
            const std::string name = run.run_name.function_name;
            double& best = rates_[name];
            if (it->second.value > best) best = it->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nBest repetition of each; SIMD level of the vector paths: %s\n", noise::simd::LevelName(noise::simd::ActiveLevel()));
        std::printf("%-34s %14s %10s %10s\n", "benchmark", "points/s", "ns/point", "x peer");
        const auto row = [this](const char* name, const char* peerName) {
            const auto it = rates_.find(name);
            const auto pt = rates_.find(peerName);
            if (it == rates_.end()) return;
            const double ratio = pt != rates_.end() ? it->second / pt->second : 0.0;
            std::printf("%-34s %14.4g %10.2f %10.2f\n", name, it->second, 1e9 / it->second, ratio);
        };
        row("BM_GradientNoise_Peer", "BM_GradientNoise_Peer");
        row("BM_PerlinNoise_OnePoint", "BM_GradientNoise_Peer");
        row("BM_PerlinNoise_Batch", "BM_GradientNoise_Peer");
        row("BM_Fbm4_Peer", "BM_Fbm4_Peer");
        row("BM_Fbm4_OnePoint", "BM_Fbm4_Peer");
        row("BM_Fbm4_Batch", "BM_Fbm4_Peer");
        row("BM_PerlinNoise_Batch_Vector", "BM_GradientNoise_Peer");
        row("BM_Fbm4_Batch_Vector", "BM_Fbm4_Peer");
        row("BM_PerlinNoise_OnePoint_Portable", "BM_GradientNoise_Peer");
        row("BM_PerlinNoise_Batch_Portable", "BM_GradientNoise_Peer");
        row("BM_Fbm4_OnePoint_Portable", "BM_Fbm4_Peer");
        row("BM_Fbm4_Batch_Portable", "BM_Fbm4_Peer");
    }

private:
    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::AddCustomContext("noise_simd_level", noise::simd::LevelName(noise::simd::ActiveLevel()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
