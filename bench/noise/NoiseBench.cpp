// Points per second of the gradient noise and of a 4-octave Fbm, one-point and batch paths,
// beside the peer library's gradient noise and 4-octave module (best quality: the quintic curve,
// like ours), on one core, at random points.
//
// The ratios to the peer come from interleaved rounds: each round times our path and the peer's
// back to back on the same points (about 1 ms each, in thread CPU time, the order alternating from
// round to round), and the table gives the median of the per-round ratios with their quartiles,
// so that a slow moment of a shared machine falls on both sides of a ratio. The Google Benchmark lines before it are
// figures of each path alone.
//
//   taskset -c 2 build/release/bench/noise/noise_bench --benchmark_repetitions=5 --ratio_rounds=101
//   taskset -c 2 build/release/bench/noise/noise_bench --benchmark_filter=NONE   (the rounds only)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "LibnoisePeer.h"
#include "noise/Fbm.h"
#include "noise/NoiseSimd.h"
#include "noise/PerlinNoise.h"

namespace {

constexpr std::size_t kPoints = 4096;

struct PointSet {
    std::vector<double> x, y, z;    // gradient noise: random points in a 64-unit cube
    std::vector<float> fx, fy, fz;  // Fbm: random points in [-1, 1]^3 (a planet's unit sphere range)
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

// ---------------------------------------------------------------------------------------------
// Interleaved rounds

// One timed side of a pair: evaluates all points `passes` times and returns the seconds taken.
using Timed = double (*)(int passes);

// CPU time of this thread: time while another program holds the core is not counted.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <class F>
double Seconds(int passes, F&& evaluateAll) {
    const double start = ThreadSeconds();
    for (int i = 0; i < passes; ++i) evaluateAll();
    return ThreadSeconds() - start;
}

double PeerNoise(int passes) {
    const auto& p = Points();
    return Seconds(passes, [&] {
        double sum = 0;
        for (std::size_t i = 0; i < kPoints; ++i) sum += peer::GradientNoise(p.x[i], p.y[i], p.z[i]);
        benchmark::DoNotOptimize(sum);
    });
}
double OurNoiseOnePoint(int passes) {
    const auto& p = Points();
    return Seconds(passes, [&] {
        double sum = 0;
        for (std::size_t i = 0; i < kPoints; ++i) sum += noise::PerlinNoise::Noise(p.x[i], p.y[i], p.z[i]);
        benchmark::DoNotOptimize(sum);
    });
}
double OurNoiseBatch(int passes) {
    const auto& p = Points();
    static std::vector<double> out(kPoints);
    return Seconds(passes, [&] {
        noise::PerlinNoise::Noise(p.x.data(), p.y.data(), p.z.data(), out.data(), kPoints);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    });
}
double PeerFbm4(int passes) {
    const auto& p = Points();
    static const peer::FourOctaves module;
    return Seconds(passes, [&] {
        double sum = 0;
        for (std::size_t i = 0; i < kPoints; ++i) sum += module.GetValue(p.fx[i], p.fy[i], p.fz[i]);
        benchmark::DoNotOptimize(sum);
    });
}
double OurFbm4OnePoint(int passes) {
    const auto& p = Points();
    const noise::ModuleBase& module = FourOctaveFbm();
    return Seconds(passes, [&] {
        float sum = 0;
        for (std::size_t i = 0; i < kPoints; ++i) sum += module.GetValue(p.fx[i], p.fy[i], p.fz[i]);
        benchmark::DoNotOptimize(sum);
    });
}
double OurFbm4Batch(int passes) {
    const auto& p = Points();
    const noise::ModuleBase& module = FourOctaveFbm();
    static std::vector<float> out(kPoints);
    return Seconds(passes, [&] {
        module.GetValues(p.fx.data(), p.fy.data(), p.fz.data(), out.data(), kPoints);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    });
}

struct Pair {
    const char* name;
    Timed ours;
    Timed peer;
};
const Pair kPairs[] = {
    {"gradient noise, one point", OurNoiseOnePoint, PeerNoise},
    {"gradient noise, batch", OurNoiseBatch, PeerNoise},
    {"4-octave Fbm, one point", OurFbm4OnePoint, PeerFbm4},
    {"4-octave Fbm, batch", OurFbm4Batch, PeerFbm4},
};

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(at);
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

void InterleavedRounds(int rounds) {
    std::printf("\nInterleaved rounds: %d per pair, %zu points, thread CPU time; SIMD level %s\n", rounds, kPoints,
                noise::simd::LevelName(noise::simd::ActiveLevel()));
    std::printf("%-28s %10s %10s %8s %8s %8s\n", "pair", "ns/point", "peer ns", "x peer", "q1", "q3");
    for (const Pair& pair : kPairs) {
        // Passes per timing: about 1 ms on each side, so that whatever disturbs the core is as
        // likely to fall on our side as on the peer's.
        pair.ours(1), pair.peer(1);  // warm up
        const auto passesFor = [](Timed side) {
            const double once = side(4) / 4;
            return std::max(1, static_cast<int>(1e-3 / std::max(once, 1e-9)));
        };
        const int oursPasses = passesFor(pair.ours), peerPasses = passesFor(pair.peer);
        std::vector<double> ratios, ours, theirs;
        for (int r = 0; r < rounds; ++r) {
            double a, b;
            if (r % 2 == 0) {
                a = pair.ours(oursPasses);
                b = pair.peer(peerPasses);
            } else {
                b = pair.peer(peerPasses);
                a = pair.ours(oursPasses);
            }
            a /= static_cast<double>(oursPasses) * static_cast<double>(kPoints);  // seconds per point
            b /= static_cast<double>(peerPasses) * static_cast<double>(kPoints);
            ratios.push_back(b / a);
            ours.push_back(a);
            theirs.push_back(b);
        }
        std::printf("%-28s %10.2f %10.2f %8.2f %8.2f %8.2f\n", pair.name, Quantile(ours, 0.5) * 1e9,
                    Quantile(theirs, 0.5) * 1e9, Quantile(ratios, 0.5), Quantile(ratios, 0.25), Quantile(ratios, 0.75));
    }
}

// Removes --ratio_rounds=N from the arguments (Google Benchmark refuses flags it does not know).
int TakeRounds(int& argc, char** argv) {
    int rounds = 101;
    const std::string flag = "--ratio_rounds=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind(flag, 0) == 0)
            rounds = std::max(1, std::atoi(a.c_str() + flag.size()));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return rounds;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = TakeRounds(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::AddCustomContext("noise_simd_level", noise::simd::LevelName(noise::simd::ActiveLevel()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    InterleavedRounds(rounds);
    return 0;
}
