#pragma once
// SdlPlatform: the desktop platform on SDL2: one window, its input as an InputSource, and the
// device calls (cursor, open-URL). Main thread only; one at a time.
//
//   auto sdl = SdlPlatform::Open(Platform::settings(), "tourist-guide");
//   engine.SetInputSource(sdl.get());  Platform::SetBackend(sdl.get());
//
// Input: keys by lower-case SDL key name ("escape", "f", "left shift"); mouse buttons 0 left,
// 1 right, 2 middle; positions in pixels with the origin bottom-left (y flipped from SDL);
// touches scaled to the window. Closing the window asks the current engine to stop. Resizing
// updates Platform's screen size. Vibration and the activity indicator have no desktop form
// and are logged once. Screen capture needs a renderer: it calls `capture` when set.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Input.h"
#include "engine/platform/Platform.h"

struct SDL_Window;
union SDL_Event;

namespace engine::platform {

class SdlPlatform : public PlatformBackend, public InputSource {
public:
    // Opens the window (windowFlags: SDL window flags, e.g. SDL_WINDOW_OPENGL). Nothing (logged)
    // when SDL or the window cannot start.
    static std::unique_ptr<SdlPlatform> Open(const GameSettings& settings, const std::string& title,
                                             unsigned windowFlags = 0);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    SDL_Window* window() const { return window_; }

    // Writes the current frame (superSize x the screen) as a PNG; set by the renderer.
    std::function<bool(const std::filesystem::path& file, int superSize)> capture;

    // InputSource
    void Poll(Input& input) override;
    // One SDL event into input events (public for tests).
    void Translate(const SDL_Event& e, Input& input);

    // PlatformBackend
    void ApplyQuality(int level, bool applyExpensive) override;
    bool CaptureScreen(const std::filesystem::path& file, int superSize) override;
    void Vibrate() override;
    void SetActivityIndicator(bool on) override;
    bool OpenURL(std::string_view url) override;
    void SetCursorVisible(bool visible) override;
    void Quit() override;

private:
    explicit SdlPlatform(SDL_Window* w) : window_(w) {}
    SDL_Window* window_;
    bool warnedVibrate_ = false;
    bool warnedIndicator_ = false;
};

}  // namespace engine::platform
