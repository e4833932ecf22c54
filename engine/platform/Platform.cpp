/*
 * Passes static calls on to whichever backend is in use, after checking or defaulting their
 * arguments, and keeps the state they share in one process-wide object. A screenshot request, for
 * example, has its path resolved here and then goes through backend(), which falls back to the
 * built-in headless backend when none is set. The headless backend turns requests into events and
 * writes captures itself as a flat PNG unless a capture function is set. Settings load on first
 * use and also give Screen its default size, so the size queries ask for them first.
 */
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine::platform {
namespace {

// The headless backend is held by value, so there is a backend to call even before SetBackend. The
// backend pointer is borrowed: whoever sets it must clear it before destroying the object.
struct PlatformState {
    HeadlessPlatform headless;
    PlatformBackend* backend = nullptr;
    bool indicator = false;
    bool cursor = true;
    // Empty means not loaded yet, which is different from loaded with default values.
    std::optional<GameSettings> settings;
    std::filesystem::path captureDir;
};

// The state is built on the first call, so code that runs during static initialisation can already
// use it.
PlatformState& S() {
    static PlatformState s;
    return s;
}

// Clamping first keeps the result within 0 to 255, and rounding picks the nearest byte: 0.2 gives
// 51, and 0.999 gives 255 where truncation would give 254.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace

// --- HeadlessPlatform ---

void HeadlessPlatform::ApplyQuality(int level, bool applyExpensive) {
    // The level indexes the name list without a check here. Platform::SetQualityLevel has already
    // limited it to the existing presets, and a direct caller must do the same.
    Record({PlatformEvent::Kind::Quality, Platform::QualityNames()[static_cast<std::size_t>(level)], level});
    (void)applyExpensive;
}

bool HeadlessPlatform::CaptureScreen(const std::filesystem::path& file, int superSize) {
    // The event is recorded before the function runs, so a capture that fails still appears in the
    // list.
    if (capture) {
        Record({PlatformEvent::Kind::Capture, file.string(), superSize});
        return capture(file, superSize);
    }
    long w = static_cast<long>(Platform::ScreenWidth()) * superSize;
    long h = static_cast<long>(Platform::ScreenHeight()) * superSize;
    // Each side is clamped on its own, so the proportions can change: 1920x1080 at superSize 5
    // asks for 9600x5400 and gets 8192x5400.
    if (w > maxCaptureSide || h > maxCaptureSide) {
        Log::Error("screen capture: " + std::to_string(w) + "x" + std::to_string(h) + " clamped to " +
                   std::to_string(maxCaptureSide) + " pixels a side");
        w = std::min<long>(w, maxCaptureSide);
        h = std::min<long>(h, maxCaptureSide);
    }
    const std::uint8_t px[3] = {Byte(frameColor.r), Byte(frameColor.g), Byte(frameColor.b)};
    // Three bytes a pixel with no padding between rows; the stride of w * 3 given to the PNG
    // writer relies on this.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3u);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = px[0];
        rgb[i + 1] = px[1];
        rgb[i + 2] = px[2];
    }
    // The error_code overload reports failure without throwing. A folder that could not be made
    // then shows up as a failed write below.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // The headless frame is flat: no row filter and light compression keep captures fast.
    stbi_write_force_png_filter = 0;
    // With STB_IMAGE_WRITE_STATIC these two stb variables belong to this source file alone, so
    // another user of the library keeps its own values.
    stbi_write_png_compression_level = 1;
    const bool ok = stbi_write_png(file.string().c_str(), static_cast<int>(w), static_cast<int>(h), 3, rgb.data(),
                                   static_cast<int>(w) * 3) != 0;
    // Recorded whether or not the write succeeded; only the return value tells the two apart.
    Record({PlatformEvent::Kind::Capture, file.string(), superSize});
    return ok;
}

void HeadlessPlatform::Vibrate() { Record({PlatformEvent::Kind::Vibrate, {}, 0}); }

void HeadlessPlatform::SetActivityIndicator(bool on) {
    Record({on ? PlatformEvent::Kind::ActivityStart : PlatformEvent::Kind::ActivityStop, {}, 0});
}

// Reports success without opening anything.
bool HeadlessPlatform::OpenURL(std::string_view url) {
    Record({PlatformEvent::Kind::OpenURL, std::string(url), 0});
    return true;
}

void HeadlessPlatform::SetCursorVisible(bool visible) { Record({PlatformEvent::Kind::Cursor, {}, visible ? 1 : 0}); }

void HeadlessPlatform::Quit() { Record({PlatformEvent::Kind::Quit, {}, 0}); }

// Returns copies in the order they were recorded, so the result outlives a later Clear.
std::vector<PlatformEvent> HeadlessPlatform::EventsOf(PlatformEvent::Kind kind) const {
    std::vector<PlatformEvent> out;
    for (const auto& e : events_)
        if (e.kind == kind) out.push_back(e);
    return out;
}

// --- Platform ---

const std::vector<std::string>& Platform::QualityNames() {
    static const std::vector<std::string> names{"Low", "Medium", "High"};
    return names;
}

int Platform::QualityLevel() { return Screen::qualityLevel(); }

void Platform::SetQualityLevel(int level, bool applyExpensive) {
    // The range is checked before anything changes, so a bad level leaves both Screen and the
    // backend as they were.
    if (level < 0 || level >= static_cast<int>(QualityNames().size())) {
        Log::Error("quality level " + std::to_string(level) + " does not exist");
        return;
    }
    // Stored before the backend is told, so a backend that reads QualityLevel sees the new preset.
    Screen::SetQualityLevel(level);
    backend().ApplyQuality(level, applyExpensive);
}

int Platform::ScreenWidth() {
    settings();  // the installation's window size is the default screen size
    return Screen::width();
}

int Platform::ScreenHeight() {
    settings();
    return Screen::height();
}

void Platform::SetScreenSize(int width, int height) { Screen::SetSize(width, height); }

bool Platform::CaptureScreenshot(const std::string& file, int superSize) {
    if (file.empty()) {
        Log::Error("screen capture: no file name");
        return false;
    }
    if (superSize < 1) superSize = 1;
    std::filesystem::path p(file);
    // With no capture directory set, joining leaves the path as it was, so "shot.png" lands in the
    // working directory.
    if (p.is_relative()) p = S().captureDir / p;
    const bool ok = backend().CaptureScreen(p, superSize);
    if (!ok) Log::Error("screen capture: could not write " + p.string());
    return ok;
}

void Platform::SetCaptureDirectory(std::filesystem::path dir) { S().captureDir = std::move(dir); }
const std::filesystem::path& Platform::CaptureDirectory() { return S().captureDir; }

void Platform::Vibrate() { backend().Vibrate(); }

void Platform::StartActivityIndicator() {
    // The flag is kept here because the backend interface offers no way to ask for it.
    S().indicator = true;
    backend().SetActivityIndicator(true);
}

void Platform::StopActivityIndicator() {
    S().indicator = false;
    backend().SetActivityIndicator(false);
}

bool Platform::activityIndicatorOn() { return S().indicator; }

bool Platform::OpenURL(std::string_view url) {
    // The prefix match is case-sensitive. A refused address never reaches the backend, so the
    // headless one records no event for it.
    const bool web = url.starts_with("https://") || url.starts_with("http://");
    if (!web || url.find_first_of(" \t\r\n\"'`") != std::string_view::npos) {
        Log::Error("OpenURL refused: " + std::string(url));
        return false;
    }
    return backend().OpenURL(url);
}

void Platform::SetCursorVisible(bool visible) {
    S().cursor = visible;
    backend().SetCursorVisible(visible);
}

bool Platform::cursorVisible() { return S().cursor; }

void Platform::Quit() {
    backend().Quit();
    // Without a current engine only the backend hears of the request.
    if (Engine* e = Engine::CurrentOrNull()) e->RequestQuit();
}

const GameSettings& Platform::settings() {
    auto& s = S();
    if (!s.settings) {
        // Defaults go in before the file is tried, so a failed load still leaves usable values. It
        // also marks the settings as loaded: a first call made before an engine exists keeps the
        // defaults, and later calls do not try again.
        s.settings = GameSettings{};
        if (Engine* e = Engine::CurrentOrNull()) {
            if (e->resources().Exists("settings.ini")) {
                if (auto f = Settings::Load(e->resources(), "settings.ini")) s.settings = GameSettings::From(*f);
            } else {
                Log::Info("settings.ini not found; default settings");
            }
        }
        Screen::SetDefaultSize(s.settings->windowWidth, s.settings->windowHeight);
    }
    return *s.settings;
}

void Platform::SetSettings(GameSettings g) {
    // Replaces the whole set, so a reference from settings() taken earlier while they were loaded
    // sees the new values.
    S().settings = std::move(g);
    Screen::SetDefaultSize(S().settings->windowWidth, S().settings->windowHeight);
}

bool Platform::LoadSettings(const Resources& resources, std::string_view relative) {
    auto f = Settings::Load(resources, relative);
    // A failed load returns before SetSettings, so the current settings stay in force.
    if (!f) return false;
    SetSettings(GameSettings::From(*f));
    return true;
}

void Platform::SetBackend(PlatformBackend* b) { S().backend = b; }

PlatformBackend& Platform::backend() { return S().backend ? *S().backend : S().headless; }

HeadlessPlatform& Platform::headless() { return S().headless; }

void Platform::Reset() {
    auto& s = S();
    s.headless.Clear();
    s.headless.capture = nullptr;
    s.backend = nullptr;
    Screen::Reset();
    s.indicator = false;
    s.cursor = true;
    // Emptied, not filled with defaults, so the next settings() call reads the file again and sets
    // Screen's default size again.
    s.settings.reset();
    s.captureDir.clear();
}

}  // namespace engine::platform
