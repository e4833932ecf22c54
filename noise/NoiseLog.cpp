/*
 * Hands each line to the installed sink or, when none is set, prints it to stderr under a lock.
 */
#include "noise/NoiseLog.h"

#include <cstdio>
#include <mutex>

namespace noise {

namespace {
NoiseLog::Sink& CurrentSink() {
    // Constructed on first use, so even another file's static initializer can log.
    static NoiseLog::Sink sink;
    return sink;
}
std::mutex& StderrMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

void NoiseLog::SetSink(Sink sink) { CurrentSink() = std::move(sink); }
void NoiseLog::Info(std::string_view line) { Write(LogLevel::Info, line); }
void NoiseLog::Error(std::string_view line) { Write(LogLevel::Error, line); }

void NoiseLog::Write(LogLevel level, std::string_view line) {
    if (auto& sink = CurrentSink()) {
        sink(level, line);
        return;
    }
    std::lock_guard<std::mutex> lock(StderrMutex());
    // A string_view need not be null-terminated, so the precision bounds the read.
    std::fprintf(stderr, "%s: %.*s\n", level == LogLevel::Info ? "info" : "error", static_cast<int>(line.size()),
                 line.data());
}

}  // namespace noise
