#include "noise/NoiseSimd.h"

#include <atomic>

namespace noise::simd {

namespace {
Level Detect() {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return Level::AVX2;
#endif
    return Level::Portable;
}
std::atomic<std::int32_t>& Forced() {
    static std::atomic<std::int32_t> forced{-1};
    return forced;
}
}  // namespace

Level DetectedLevel() {
    static const Level detected = Detect();
    return detected;
}

Level ActiveLevel() {
    const std::int32_t forced = Forced().load(std::memory_order_relaxed);
    if (forced >= 0 && forced <= static_cast<std::int32_t>(DetectedLevel())) return static_cast<Level>(forced);
    return DetectedLevel();
}

void ForceLevel(Level level) { Forced().store(static_cast<std::int32_t>(level), std::memory_order_relaxed); }
void ResetLevel() { Forced().store(-1, std::memory_order_relaxed); }

const char* LevelName(Level level) {
    switch (level) {
        case Level::Portable: return "portable";
        case Level::AVX2: return "AVX2";
    }
    return "?";
}

std::size_t NoiseBatch(const double*, const double*, const double*, double*, std::size_t) { return 0; }
std::size_t FbmBatch(const Fbm&, const float*, const float*, const float*, float*, std::size_t) { return 0; }

}  // namespace noise::simd
