/*
 * Connects the noise library's log to the engine's; the atomic exchange lets only the first call
 * set the sink, and later calls return at once.
 */
#include "planet/PlanetLog.h"

#include <atomic>

#include "engine/core/Log.h"
#include "noise/NoiseLog.h"

namespace planet {

void InstallNoiseLogSink() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    noise::NoiseLog::SetSink([](noise::LogLevel level, std::string_view line) {
        engine::Log::Write(level == noise::LogLevel::Error ? engine::LogLevel::Error : engine::LogLevel::Info, line);
    });
}

}  // namespace planet
