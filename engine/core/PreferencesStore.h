#pragma once
// PreferencesStore: the persistent store of named 32-bit integers. Main thread only.
//
// Reads and writes work in memory; an absent key reads 0 (or the given default). Save() writes
// the whole store atomically: a temporary file beside the store (created anew, never through an
// existing name or link), flushed to disk, renamed over the store, then the folder flushed. A
// failed save is logged and leaves the previous file.
// Loading a damaged, truncated or foreign file logs what is wrong, keeps every entry that can
// still be read and copies the damaged file aside ("<file>.damaged", written the same way) so
// nothing is lost. While that copy cannot be made, and for a file larger than kMaxFileBytes
// (not read at all), the file on disk is left as it is: saves fail, logged, until it can be.
//
// File format (text, UTF-8):
//   prefs 1
//   <key>=<decimal value>          one line per key, sorted; key bytes outside [!-~] and
//                                  '%', '=' are written as %XX
//   end <count> <crc32 of the lines above, hex>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class PreferencesStore {
public:
    // Steps of a save, for fault-injection tests.
    enum class SaveStep { OpenTemp, Write, Flush, Close, Rename, FlushFolder };
    // A store file larger than this is refused unread.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    PreferencesStore() = default;  // in memory only until SetFile
    explicit PreferencesStore(std::filesystem::path file);

    // Uses `file` from now on and loads it if it exists.
    void SetFile(std::filesystem::path file);
    const std::filesystem::path& file() const { return file_; }

    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    void SetInt(std::string_view key, std::int32_t value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    const std::map<std::string, std::int32_t, std::less<>>& entries() const { return values_; }

    // Writes the store to its file; false (logged) on failure. No file set: nothing to do, true.
    bool Save();
    // Replaces the contents with the file's; false when the file was damaged or unreadable.
    bool Load();
    bool dirty() const { return dirty_; }
    // Saves that failed since construction.
    int failedSaves() const { return failedSaves_; }

    // Test hook: called before each step; returning true makes that step fail.
    void SetFaultInjector(std::function<bool(SaveStep)> fail) { fault_ = std::move(fail); }

    // The store file of an application: $ENGINE_PREFS_DIR, else $XDG_DATA_HOME/<app>, else
    // ~/.local/share/<app>; an explicit folder (the --prefs flag) wins over all of them.
    static std::filesystem::path DefaultFile(std::string_view app, const std::optional<std::filesystem::path>& dir);

    static std::string Serialize(const std::map<std::string, std::int32_t, std::less<>>& values);
    // Parses file text; `problem` receives a description of the first damage found.
    static std::map<std::string, std::int32_t, std::less<>> Parse(std::string_view text, std::string& problem);

private:
    bool Fail(SaveStep step) const { return fault_ && fault_(step); }
    // Writes `data` to `target` through a new temporary file beside it; false with the failed
    // step in `what` and errno set.
    bool WriteReplacing(const std::filesystem::path& target, std::string_view data, const char*& what);
    // Copies the damaged file's bytes aside; false (logged) when that cannot be done.
    bool KeepDamagedCopy();

    std::filesystem::path file_;
    std::map<std::string, std::int32_t, std::less<>> values_;
    std::function<bool(SaveStep)> fault_;
    bool dirty_ = false;
    int failedSaves_ = 0;
    // The file on disk must not be replaced: a damaged copy is still owed, or it was too large.
    bool keepFile_ = false;
    std::string damagedBytes_;  // what the owed copy holds
    std::string keepReason_;
};

}  // namespace engine
