#pragma once
// A text dump of every module kind's values (one-point and batch paths) and of the gradient noise
// at the sample points, as bit patterns. Programs built with other compiler flags print it, and
// the test compares it with its own.

#include <cstdio>
#include <string>
#include <vector>

#include "ModuleCases.h"
#include "noise/NoiseSimd.h"
#include "noise/PerlinNoise.h"

namespace noise_test {

inline void DumpLevel(std::string& text) {
    char line[128];
    const Points p = SamplePoints(600);
    const std::size_t n = p.size();
    std::vector<double> dx(p.x.begin(), p.x.end()), dy(p.y.begin(), p.y.end()), dz(p.z.begin(), p.z.end());
    for (std::size_t i = 0; i < n; ++i) {
        dx[i] = dx[i] * 3.7 - 0.3;
        dy[i] = dy[i] * 2.1 + 0.11;
    }
    std::vector<double> noise(n);
    noise::PerlinNoise::Noise(dx.data(), dy.data(), dz.data(), noise.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line, "noise %zu %016llx %016llx\n", i,
                      static_cast<unsigned long long>(Bits(noise::PerlinNoise::Noise(dx[i], dy[i], dz[i]))),
                      static_cast<unsigned long long>(Bits(noise[i])));
        text += line;
    }
    std::vector<float> out(n);
    for (const auto& c : AllModuleCases()) {
        c.module->GetValues(p.x.data(), p.y.data(), p.z.data(), out.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            std::snprintf(line, sizeof line, "%s %zu %08x %08x\n", c.name.c_str(), i,
                          Bits(c.module->GetValue(p.x[i], p.y[i], p.z[i])), Bits(out[i]));
            text += line;
        }
    }
}

// One dump per SIMD level the CPU has (each line: one-point and batch bits).
inline std::string DumpValues() {
    std::string text;
    char line[128];
    for (auto level : {noise::simd::Level::Portable, noise::simd::Level::Vector, noise::simd::Level::AVX2}) {
        noise::simd::ForceLevel(level);
        if (noise::simd::ActiveLevel() != level) continue;
        std::snprintf(line, sizeof line, "level %s -\n", noise::simd::LevelName(level));
        text += line;
        DumpLevel(text);
    }
    noise::simd::ResetLevel();
    return text;
}

}  // namespace noise_test
