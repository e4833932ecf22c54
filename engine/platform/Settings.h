#pragma once
// Settings: a readable "key = value" text file (one pair a line, '#' starts a comment line,
// blank lines ignored). Unknown keys are kept but nobody asks for them; a line without '=' or
// with an empty key is logged and skipped. Typed getters fall back to a default when the key is
// absent or its value does not parse (the latter is logged). Main thread only.
//
// GameSettings: the installation's values the game reads (content/settings.ini):
//   interstitial_slot = 123456     integer slot identifier of the interstitial advert
//   store_url = https://...        store page listing the maker's other apps
//   window_width = 1280            window (and headless screen) size in pixels
//   window_height = 720
//   interstitial_fail =            non-empty: every advert load fails with this message
//   interstitial_load_seconds = 0.5   real seconds an advert load takes

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Resources;
}

namespace engine::platform {

class Settings {
public:
    Settings() = default;
    // Parses `text`; `origin` names the file in log lines.
    static Settings Parse(std::string_view text, std::string_view origin = "settings");
    // Loads a resource through the resources root; nothing (logged) when it cannot be read.
    static std::optional<Settings> Load(const Resources& resources, std::string_view relative);

    bool Has(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    // true/false, yes/no, on/off, 1/0 (case-insensitive).
    bool GetBool(std::string_view key, bool fallback = false) const;
    void Set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
    std::size_t size() const { return values_.size(); }

private:
    std::map<std::string, std::string, std::less<>> values_;
    std::string origin_ = "settings";
};

struct GameSettings {
    int interstitialSlot = 0;
    std::string storeUrl = "https://example.com/apps";
    int windowWidth = 1280;
    int windowHeight = 720;
    std::string interstitialFail;          // non-empty: advert loads fail with this message
    float interstitialLoadSeconds = 0.5f;  // real seconds until an advert load completes

    static GameSettings From(const Settings& s);
};

}  // namespace engine::platform
