/*
 * Reads "key = value" text into a map and hands out typed values, using a fallback where a key is
 * absent or unreadable. Load fetches the text and passes it to Parse; GameSettings::From then asks
 * for each key it knows, with the field's default as the fallback. A bad line or number costs a
 * log entry and that one setting, and the rest still apply.
 */
#include "engine/platform/Settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine::platform {
namespace {

// Returns a view into the caller's text without copying, so that text must outlive it. The
// carriage return of a Windows line ending counts as space and goes too.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

Settings Settings::Parse(std::string_view text, std::string_view origin) {
    Settings s;
    s.origin_ = std::string(origin);
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline takes all the remaining text, and the empty view set here
        // ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so logged numbers match an editor's.
        ++number;
        line = Trim(line);
        // A # starts a comment only at the front of a line: "a = 1 # x" stores "1 # x".
        if (line.empty() || line.front() == '#') continue;
        // Only the first = splits the line, so "a = b=c" stores "b=c" under "a".
        std::size_t eq = line.find('=');
        std::string_view key = eq == std::string_view::npos ? std::string_view{} : Trim(line.substr(0, eq));
        if (eq == std::string_view::npos || key.empty()) {
            Log::Error(s.origin_ + ":" + std::to_string(number) + ": expected key = value, skipped");
            continue;
        }
        // A repeated key keeps its last value. "a =" stores an empty string, so Has is true and
        // GetString returns that, not the fallback.
        s.values_[std::string(key)] = std::string(Trim(line.substr(eq + 1)));
    }
    return s;
}

std::optional<Settings> Settings::Load(const Resources& resources, std::string_view relative) {
    auto res = resources.LoadText(relative, 1u << 20);
    // Nothing means the text could not be loaded; an empty file instead gives Settings without
    // values.
    if (!res) return std::nullopt;
    return Parse(res->text(), relative);
}

bool Settings::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

int Settings::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string& v = it->second;
    int out = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole value must be consumed: "12px" stops at the p and is refused, as are an empty
    // value and one too large for an int.
    if (ec != std::errc() || p != v.data() + v.size()) {
        Log::Error(origin_ + ": " + std::string(key) + " is not an integer: " + v);
        return fallback;
    }
    return out;
}

float Settings::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string& v = it->second;
    char* end = nullptr;
    float out = std::strtof(v.c_str(), &end);
    // For an empty value, strtof leaves end at the start, which is also the end of the text, so
    // the position test alone would accept it as 0.
    if (v.empty() || end != v.c_str() + v.size()) {
        Log::Error(origin_ + ": " + std::string(key) + " is not a number: " + v);
        return fallback;
    }
    return out;
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // Lowered for the comparison only; the message below shows the value as written.
    std::string v = Lower(it->second);
    if (v == "true" || v == "yes" || v == "on" || v == "1") return true;
    if (v == "false" || v == "no" || v == "off" || v == "0") return false;
    Log::Error(origin_ + ": " + std::string(key) + " is not a boolean: " + it->second);
    return fallback;
}

GameSettings GameSettings::From(const Settings& s) {
    GameSettings g;
    g.interstitialSlot = s.GetInt("interstitial_slot", g.interstitialSlot);
    g.storeUrl = s.GetString("store_url", g.storeUrl);
    // A zero or negative size becomes 1, so later code gets a size of at least one pixel.
    g.windowWidth = std::max(1, s.GetInt("window_width", g.windowWidth));
    g.windowHeight = std::max(1, s.GetInt("window_height", g.windowHeight));
    g.interstitialFail = s.GetString("interstitial_fail", g.interstitialFail);
    // A negative delay becomes 0.
    g.interstitialLoadSeconds = std::max(0.0f, s.GetFloat("interstitial_load_seconds", g.interstitialLoadSeconds));
    return g;
}

}  // namespace engine::platform
