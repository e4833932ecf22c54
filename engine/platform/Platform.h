#pragma once
// Platform: the device services behind one small backend interface, reached through static
// calls so game code needs no wiring. Main thread only.
//
//   quality presets       QualityNames, QualityLevel, SetQualityLevel(index, applyExpensive)
//   screen                ScreenWidth/ScreenHeight (pixels), SetScreenSize
//   screen capture        CaptureScreenshot(path, superSize) -> PNG file
//   device                Vibrate, StartActivityIndicator/StopActivityIndicator, OpenURL,
//                         SetCursorVisible, Quit (asks the current engine to stop)
//   settings              settings(): the game's settings (content "settings.ini")
//
// The default backend is HeadlessPlatform: it records every request (PlatformEvent) and keeps
// a headless frame buffer of the screen size (a solid colour) that screen captures write out.
// SdlPlatform (SdlPlatform.h) is the desktop backend. The state here is process-wide: it
// survives engines and scene loads (Reset restores it for tests).

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/platform/Settings.h"

namespace engine::platform {

// What a platform backend is asked to do. Each call returns whether it was done.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    virtual void ApplyQuality(int level, bool applyExpensive) = 0;
    // Writes the current frame, `superSize` times the screen size, as a PNG file.
    virtual bool CaptureScreen(const std::filesystem::path& file, int superSize) = 0;
    virtual void Vibrate() = 0;
    virtual void SetActivityIndicator(bool on) = 0;
    virtual bool OpenURL(std::string_view url) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void Quit() = 0;
};

struct PlatformEvent {
    enum class Kind {
        Quality,
        Capture,
        Vibrate,
        ActivityStart,
        ActivityStop,
        OpenURL,
        Cursor,
        Quit,
        AdShown,
        AdClosed
    };
    Kind kind;
    std::string text;  // file path, address, quality name, advert slot
    int number = 0;    // quality level, capture super size, cursor visibility, advert slot
    bool operator==(const PlatformEvent&) const = default;
};

// Records every request; captures write a solid image of the screen size (times superSize),
// or, when `capture` is set (an offscreen renderer), whatever it writes.
class HeadlessPlatform : public PlatformBackend {
public:
    std::function<bool(const std::filesystem::path& file, int superSize)> capture;

    void ApplyQuality(int level, bool applyExpensive) override;
    bool CaptureScreen(const std::filesystem::path& file, int superSize) override;
    void Vibrate() override;
    void SetActivityIndicator(bool on) override;
    bool OpenURL(std::string_view url) override;
    void SetCursorVisible(bool visible) override;
    void Quit() override;

    const std::vector<PlatformEvent>& events() const { return events_; }
    std::vector<PlatformEvent> EventsOf(PlatformEvent::Kind kind) const;
    void Record(PlatformEvent e) { events_.push_back(std::move(e)); }
    void Clear() { events_.clear(); }
    // Colour of the headless frame buffer.
    Color frameColor = Color(0.2f, 0.3f, 0.4f, 1.0f);
    // Headless captures larger than this many pixels a side are clamped (logged).
    int maxCaptureSide = 8192;

private:
    std::vector<PlatformEvent> events_;
};

class Platform {
public:
    // --- quality presets (0 low, 1 medium, 2 high) ---
    static const std::vector<std::string>& QualityNames();
    static int QualityLevel();
    // Selects preset `level`; out of range: logged, unchanged. applyExpensive: apply costly
    // changes (anti-aliasing) at once.
    static void SetQualityLevel(int level, bool applyExpensive = true);

    // --- screen (pixels; kept in engine::Screen, where cameras and the UI read it) ---
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);

    // Captures the frame into `file` (relative paths are under CaptureDirectory()) at
    // superSize times the screen resolution. false (logged) when it could not be written.
    static bool CaptureScreenshot(const std::string& file, int superSize = 1);
    static void SetCaptureDirectory(std::filesystem::path dir);
    static const std::filesystem::path& CaptureDirectory();

    // --- device ---
    static void Vibrate();
    // Shows the device's activity indicator in its large style.
    static void StartActivityIndicator();
    static void StopActivityIndicator();
    static bool activityIndicatorOn();
    // Only http and https addresses are opened; others are logged and refused.
    static bool OpenURL(std::string_view url);
    static void SetCursorVisible(bool visible);
    static bool cursorVisible();
    // Records the request and asks the current engine to stop (Engine::RequestQuit).
    static void Quit();

    // --- settings ---
    // The game's settings; on first use loaded from "settings.ini" of the current engine's
    // resources (defaults when absent or when there is no engine yet; kept until SetSettings,
    // LoadSettings or Reset).
    static const GameSettings& settings();
    static void SetSettings(GameSettings s);
    static bool LoadSettings(const Resources& resources, std::string_view relative = "settings.ini");

    // --- backend ---
    // The backend in use (not owned); nullptr restores the headless one.
    static void SetBackend(PlatformBackend* backend);
    static PlatformBackend& backend();
    // The built-in headless backend; it records only while it is the backend in use.
    static HeadlessPlatform& headless();
    // Back to start-up state: headless backend cleared, quality 2, screen from the settings
    // defaults, indicator off, cursor visible, settings unloaded (tests).
    static void Reset();
};

}  // namespace engine::platform
