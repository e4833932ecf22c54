#pragma once
// Random: the process-wide shared random generator (unseeded: seeded once from the system's
// entropy source at first use). Main thread only.
//
//   value()          uniform float in [0, 1], both ends included
//   Range(lo, hi)    uniform float in [lo, hi], both ends included
//   InitState(seed)  restarts the sequence (tests and replays)

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static float value() {
        // 2^24 + 1 equally likely steps, so 0 and 1 can both be drawn.
        std::uniform_int_distribution<std::uint32_t> steps(0u, kSteps);
        return static_cast<float>(steps(Generator())) / static_cast<float>(kSteps);
    }
    static float Range(float lo, float hi) { return lo + (hi - lo) * value(); }
    static void InitState(std::uint32_t seed) { Generator().seed(seed); }

private:
    static constexpr std::uint32_t kSteps = 1u << 24;
    static std::mt19937& Generator() {
        static std::mt19937 generator{std::random_device{}()};
        return generator;
    }
};

}  // namespace engine
