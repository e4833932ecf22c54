/*
 * Runs one SDL window and turns its events into the engine's input events. Open starts SDL,
 * creates the window and stores its size in Screen; Poll then empties the event queue through
 * Translate, which uses that size to flip y and scale touches. Resize events keep the size
 * current, so positions stay right after the window changes. The device calls go straight to SDL,
 * and those with no desktop form log once and do nothing more.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::platform {
namespace {

// "Left Shift" becomes "left shift", and a key SDL has no name for gives an empty string. The cast
// to unsigned char is needed because tolower is undefined for negative values, which bytes of
// non-ASCII names can be.
std::string KeyName(SDL_Keycode k) {
    std::string n = SDL_GetKeyName(k);
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

// SDL counts left 1, middle 2, right 3, so right and middle have to change places as well as shift
// down.
int MouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            // Extra buttons follow on without a clash: SDL's button 4 becomes 3.
            return b - 1;
    }
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const GameSettings& settings, const std::string& title, unsigned flags) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SDL could not start: ") + SDL_GetError());
        return nullptr;
    }
    // Settings given directly to SetSettings have not been through the limits in
    // GameSettings::From, so the size is raised to at least 1 here too.
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(1, settings.windowWidth), std::max(1, settings.windowHeight),
                                     flags | SDL_WINDOW_RESIZABLE);
    if (!w) {
        Log::Error(std::string("SDL window could not open: ") + SDL_GetError());
        // Each successful start needs one matching quit; on success the destructor does it
        // instead.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    int ww = 0, wh = 0;
    // The window system may grant a size other than the one requested, so the real one is read
    // back.
    SDL_GetWindowSize(w, &ww, &wh);
    Platform::SetScreenSize(ww, wh);
    return std::unique_ptr<SdlPlatform>(new SdlPlatform(w));
}

SdlPlatform::~SdlPlatform() {
    // The window has to go while the video subsystem is still running.
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlPlatform::Poll(Input& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e, input);
}

void SdlPlatform::Translate(const SDL_Event& e, Input& input) {
    using K = InputEvent::Kind;
    // Read afresh for each event, so input queued after a resize in the same batch already uses
    // the new size.
    const float h = static_cast<float>(Platform::ScreenHeight());
    const float w = static_cast<float>(Platform::ScreenWidth());
    switch (e.type) {
        case SDL_KEYDOWN:
            // A held key makes SDL repeat the event; dropping the repeats leaves one KeyDown for
            // each press.
            if (!e.key.repeat) input.Apply({K::KeyDown, KeyName(e.key.keysym.sym)});
            break;
        case SDL_KEYUP:
            input.Apply({K::KeyUp, KeyName(e.key.keysym.sym)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            InputEvent ev{e.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp, {}, MouseButton(e.button.button)};
            // In a window 720 high, SDL's y of 700, near the bottom, becomes 20.
            ev.position = {static_cast<float>(e.button.x), h - static_cast<float>(e.button.y)};
            input.Apply(ev);
            break;
        }
        case SDL_MOUSEMOTION: {
            InputEvent ev{K::PointerMove, {}};
            ev.position = {static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y)};
            input.Apply(ev);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const K kind = e.type == SDL_FINGERDOWN ? K::TouchDown : e.type == SDL_FINGERUP ? K::TouchUp : K::TouchMove;
            InputEvent ev{kind, {}, static_cast<int>(e.tfinger.fingerId)};
            // SDL gives touches as fractions of the window: at 1280x720, (0.5, 0.25) becomes (640,
            // 540).
            ev.position = {e.tfinger.x * w, h - e.tfinger.y * h};
            input.Apply(ev);  // SDL also sends the first finger as mouse events
            break;
        }
        case SDL_WINDOWEVENT:
            // SIZE_CHANGED covers changes made by the program as well as by the user, while SDL's
            // RESIZED event covers only those from outside.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Platform::SetScreenSize(e.window.data1, e.window.data2);
            break;
        case SDL_QUIT:
            if (Engine* eng = Engine::CurrentOrNull()) eng->RequestQuit();
            break;
        default:
            break;
    }
}

void SdlPlatform::ApplyQuality(int, bool) {}  // the renderer reads Platform::QualityLevel

bool SdlPlatform::CaptureScreen(const std::filesystem::path& file, int superSize) {
    // Unlike the headless backend there is no picture to fall back on, so without a renderer's
    // function the capture fails.
    if (!capture) {
        Log::Error("screen capture: no renderer to read the frame from");
        return false;
    }
    return capture(file, superSize);
}

void SdlPlatform::Vibrate() {
    if (!warnedVibrate_) Log::Info("vibration is not available on this device");
    warnedVibrate_ = true;
}

void SdlPlatform::SetActivityIndicator(bool) {
    if (!warnedIndicator_) Log::Info("the activity indicator is not available on this device");
    warnedIndicator_ = true;
}

bool SdlPlatform::OpenURL(std::string_view url) {
    // Platform::OpenURL has checked that this is an http(s) address without spaces or quotes.
    const std::string u(url);
    // SDL needs a null-terminated string, which a string_view does not promise, hence the copy.
    // Success means the request was handed to the system, not that a page opened.
    if (SDL_OpenURL(u.c_str()) != 0) {
        Log::Error(std::string("OpenURL failed: ") + SDL_GetError());
        return false;
    }
    return true;
}

void SdlPlatform::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlPlatform::Quit() {}  // Platform::Quit asks the engine to stop; the window closes with us

}  // namespace engine::platform
