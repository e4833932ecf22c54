#pragma once
// NoiseLog: the log of the noise library. noise/ depends on nothing but the standard library, so
// the program that links it installs a sink (the engine's log, a test's capture, stderr).
// Any thread; the sink must be set before other threads log and must itself be thread-safe.

#include <functional>
#include <string_view>

namespace noise {

enum class LogLevel { Info, Error };

class NoiseLog {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    // Replaces the sink; an empty sink writes "info: ..."/"error: ..." lines to stderr.
    static void SetSink(Sink sink);
    static void Info(std::string_view line);
    static void Error(std::string_view line);

private:
    static void Write(LogLevel level, std::string_view line);
};

}  // namespace noise
