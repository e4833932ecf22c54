/*
 * Runs the SDL backend against SDL's dummy video driver, so real SDL events can be tested on a
 * machine with no display. Events are pushed into SDL's queue, the engine reads them through its
 * input source at the next frame, and the tests look at the resulting keys, pointer and button
 * clicks. SDL counts y from the top while the engine counts it from the bottom, so positions are
 * flipped on the way. The last test makes the window the Platform backend and checks how device
 * calls are answered there.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/HeadlessEngine.h"

using namespace engine;
using engine::platform::GameSettings;
using engine::platform::Platform;
using engine::platform::SdlPlatform;

namespace {

// SDL's dummy video driver: a window without a display.
std::unique_ptr<SdlPlatform> DummyWindow(int w, int h) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The window size travels through the settings, which is also how it reaches Platform's screen
    // size.
    GameSettings g;
    g.windowWidth = w;
    g.windowHeight = h;
    return SdlPlatform::Open(g, "test");
}

// The event is zeroed first, so fields that are not set here have a known value. A repeat other
// than 0 marks a press that the keyboard generated because the key was held.
SDL_Event Key(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, and motion and button events keep x and y in different structures, so
    // the one that matches the type has to be filled.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

}  // namespace

TEST(SdlPlatform, WindowEventsBecomeEngineInput) {
    Platform::Reset();
    auto sdl = DummyWindow(320, 200);
    ASSERT_TRUE(sdl);
    EXPECT_EQ(Platform::ScreenWidth(), 320);
    EXPECT_EQ(Platform::ScreenHeight(), 200);
    Engine engine(testsupport::HeadlessOptions());
    // The engine gets a plain pointer to the window. The window is declared first and so is
    // destroyed after the engine.
    engine.SetInputSource(sdl.get());

    // Queued through SDL's own event queue, read at the next frame's input step.
    for (SDL_Event e : {Key(SDL_KEYDOWN, SDLK_ESCAPE), Key(SDL_KEYDOWN, SDLK_f), Key(SDL_KEYDOWN, SDLK_LSHIFT),
                        Mouse(SDL_MOUSEBUTTONDOWN, 30, 50)})
        SDL_PushEvent(&e);
    engine.Frame(0.02);
    EXPECT_TRUE(engine.input().GetKeyDown("escape"));
    EXPECT_TRUE(engine.input().GetKeyDown("f"));
    EXPECT_TRUE(engine.input().GetKey("left shift"));
    EXPECT_TRUE(engine.input().GetMouseButtonDown(0));
    // The window is 200 pixels high, so y = 50 from the top becomes 200 - 50 = 150.
    EXPECT_EQ(engine.input().mousePosition(), Vec2(30, 150));  // y counts from the bottom

    // The f key has not been released since the first frame, so this repeat arrives while it is
    // still held.
    for (SDL_Event e : {Key(SDL_KEYDOWN, SDLK_f, 1), Key(SDL_KEYUP, SDLK_ESCAPE), Mouse(SDL_MOUSEMOTION, 40, 10),
                        Mouse(SDL_MOUSEBUTTONUP, 40, 10)})
        SDL_PushEvent(&e);
    engine.Frame(0.02);
    EXPECT_FALSE(engine.input().GetKeyDown("f"));  // a key repeat is not a new press
    EXPECT_TRUE(engine.input().GetKey("f"));
    EXPECT_TRUE(engine.input().GetKeyUp("escape"));
    EXPECT_TRUE(engine.input().GetMouseButtonUp(0));
    // The position follows the motion event: 200 - 10 = 190.
    EXPECT_EQ(engine.input().mousePosition(), Vec2(40, 190));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    engine.Frame(0.02);
    EXPECT_TRUE(engine.quitRequested());
    Platform::Reset();
}

// A press and release from the window (SDL also turns the first finger of a touch screen into
// these mouse events) clicks the UI button under it by the same hit test the scripted taps use.
TEST(SdlPlatform, PointerFromTheWindowClicksTheUiButtonUnderIt) {
    Platform::Reset();
    auto sdl = DummyWindow(320, 200);
    ASSERT_TRUE(sdl);
    EngineOptions o;
    o.persistentPrefs = false;
    Engine engine(o);
    engine.SetInputSource(sdl.get());
    engine::ui::UiSystem ui(engine);
    SceneObject& canvas = engine.scene().CreateObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    canvas.AddComponent<engine::ui::RectTransform>().StretchFull();
    SceneObject& b = engine.scene().CreateObject("Play", &canvas);
    auto& rt = b.AddComponent<engine::ui::RectTransform>();
    // With the anchors and the pivot all at the bottom left, anchoredPosition is the distance from
    // the canvas corner to the button's own lower left corner.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.sizeDelta = {100, 40};
    rt.anchoredPosition = {20, 20};  // pixels 20..120 across, 20..60 up from the bottom
    b.AddComponent<engine::ui::Image>();
    auto& button = b.AddComponent<engine::ui::Button>();
    struct Case {
        int x, y;  // window pixels, y down
        int clicks;
    };
    // Flipped, the first point is 40 up and inside. The second is 100 up, above the button's top
    // edge at 60. The third has x = 10, left of the edge at 20. The last is 59 up at x = 119, one
    // pixel inside the top right corner.
    const Case cases[] = {{70, 160, 1}, {70, 100, 0}, {10, 160, 0}, {119, 141, 1}};
    int expected = 0;
    for (const Case& c : cases) {
        // Each event gets its own frame, so the press and the release are seen in different
        // frames.
        for (SDL_Event e : {Mouse(SDL_MOUSEBUTTONDOWN, c.x, c.y), Mouse(SDL_MOUSEBUTTONUP, c.x, c.y)}) {
            SDL_PushEvent(&e);
            engine.Frame(0.02);
        }
        // clickCount adds up over the cases, so the expected value does too.
        expected += c.clicks;
        EXPECT_EQ(button.clickCount(), expected) << c.x << "," << c.y;
        const Vec2 p(static_cast<float>(c.x), 200.0f - static_cast<float>(c.y));
        // Asking the hit test directly must agree with the click, so a case cannot pass for
        // another reason.
        EXPECT_EQ(engine::ui::UiSystem::Raycast(engine.scene(), p).control == &button, c.clicks == 1);
    }
    Platform::Reset();
}

TEST(SdlPlatform, DeviceCallsWithoutADesktopFormAreLoggedOnce) {
    Platform::Reset();
    auto sdl = DummyWindow(64, 64);
    ASSERT_TRUE(sdl);
    // From here on, the Platform calls go to the window backend instead of the headless one.
    Platform::SetBackend(sdl.get());
    LogCapture log;
    Platform::Vibrate();
    Platform::Vibrate();
    Platform::StartActivityIndicator();
    // No capture hook is set yet, so this call fails and logs two lines: the missing renderer and
    // the file that was not written.
    EXPECT_FALSE(Platform::CaptureScreenshot("x.png"));
    bool asked = false;
    // The assignment is also the return value, so the capture succeeds only if the factor of 3
    // arrives unchanged.
    sdl->capture = [&](const std::filesystem::path&, int s) { return asked = (s == 3); };
    EXPECT_TRUE(Platform::CaptureScreenshot("x.png", 3));
    EXPECT_TRUE(asked);
    // Four lines in all: one for two vibrations, one for the activity indicator and two for the
    // failed capture. The successful capture adds none.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "vibration is not available on this device", "the activity indicator is not available on this device",
                  "screen capture: no renderer to read the frame from", "screen capture: could not write x.png"}));
    EXPECT_TRUE(Platform::headless().events().empty());  // the headless backend was not used
    Platform::Reset();
}
