/*
 * Delivers each log line to the attached captures and, unless muted, to stderr. One process-wide
 * state, guarded by one mutex, holds the capture list and the mute flag. A LogCapture attaches
 * itself on construction, stores copies of the lines under its own mutex, and detaches on
 * destruction.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    bool muted = false;
};
// Built on first use, so logging already works while other static objects are being constructed.
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The state mutex is held while Record takes the capture's mutex. Keep that order, and never
    // log from Record: the state mutex is not recursive.
    for (LogCapture* c : s.captures) c->Record(level, text);
    if (!s.muted) {
        std::fprintf(stderr, "%s: %.*s\n", level == LogLevel::Info ? "info" : "error", static_cast<int>(text.size()),
                     text.data());
    }
}

void Log::SetMuted(bool muted) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().muted = muted;
}

void Log::Attach(LogCapture* capture) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().captures.push_back(capture);
}

void Log::Detach(LogCapture* capture) {
    std::lock_guard<std::mutex> lock(State().mutex);
    auto& v = State().captures;
    v.erase(std::remove(v.begin(), v.end(), capture), v.end());
}

LogCapture::LogCapture(bool mute) {
    {
        // This scope releases the mutex before Attach, which locks it again.
        std::lock_guard<std::mutex> lock(State().mutex);
        wasMuted_ = State().muted;
        if (mute) State().muted = true;
    }
    Log::Attach(this);
}

LogCapture::~LogCapture() {
    // Once Detach returns, no Write can still be recording into this object, because Write holds
    // the state mutex throughout.
    Log::Detach(this);
    std::lock_guard<std::mutex> lock(State().mutex);
    // Nested captures destroyed in reverse order thus bring back the outer mute setting step by
    // step.
    State().muted = wasMuted_;
}

void LogCapture::Record(LogLevel level, std::string_view text) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back({level, std::string(text)});
}

std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.text);
    return out;
}

// Matches a whole line's text, not a part of it.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

std::size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == text; }));
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
}

}  // namespace engine
