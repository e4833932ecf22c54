#pragma once
// Log: the engine's log with information and error levels. Lines are written to stderr as
// "info: TEXT" / "error: TEXT" unless muted, and to every installed capture. Any thread.
//
// LogCapture (tests): records every line written while it lives.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
    bool operator==(const LogEntry&) const = default;
};

class LogCapture;

class Log {
public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // Stops (or restarts) printing to stderr; captures still record.
    static void SetMuted(bool muted);

private:
    friend class LogCapture;
    static void Attach(LogCapture* capture);
    static void Detach(LogCapture* capture);
};

// Records log lines for the lifetime of the object (nested captures all record).
class LogCapture {
public:
    explicit LogCapture(bool mute = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    std::vector<std::string> lines() const;  // texts only, in order
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    std::size_t Count(std::string_view text) const;
    void Clear();

private:
    friend class Log;
    void Record(LogLevel level, std::string_view text);
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    bool wasMuted_;
};

}  // namespace engine
