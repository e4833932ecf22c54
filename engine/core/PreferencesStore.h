#pragma once
// PreferencesStore: the persistent store of named 32-bit integers. Main thread only.
//
// Reads and writes work in memory; an absent key reads 0 (or the given default). Save() writes
// the whole store atomically: a temporary file beside the store, flushed to disk, renamed over
// the store, then the folder flushed. A failed save is logged and leaves the previous file.
// Loading a damaged, truncated or foreign file logs what is wrong, keeps every entry that can
// still be read and copies the damaged file aside ("<file>.damaged") so nothing is lost.
//
// File format (text, UTF-8):
//   prefs 1
//   <key>=<decimal value>          one line per key, sorted; key bytes outside [!-~] and
//                                  '%', '=' are written as %XX
//   end <count> <crc32 of the lines above, hex>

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

    std::filesystem::path file_;
    std::map<std::string, std::int32_t, std::less<>> values_;
    std::function<bool(SaveStep)> fault_;
    bool dirty_ = false;
};

}  // namespace engine
