/*
 * Saves numbered screen captures while a key is held, keeping the number in the preferences and
 * the count of held frames in `i`.
 */
#include "game_shell/Screenshot.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game_shell/PrefKeys.h"

namespace game_shell {

namespace {
// The stored counter wraps like the platform's 32-bit integers instead of overflowing.
int WrapAdd(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }
}  // namespace

void Screenshot::OnStarted() {
    auto& prefs = engine::Engine::Current().prefs();
    prefs.SetInt(keys::number, prefs.GetInt(keys::number));
    i = 0;
}

void Screenshot::OnFrame() {
    auto& e = engine::Engine::Current();
    if (!e.input().GetKey("f")) return;
    ++i;
    engine::Log::Info("screen shot is here");
    // `i` grows with each held frame, so from a stored 0 three frames store 1, 3 and 6 and name
    // the files ScreenShot2, ScreenShot4 and ScreenShot7.
    const int number = WrapAdd(e.prefs().GetInt(keys::number), i);
    e.prefs().SetInt(keys::number, number);
    engine::platform::Platform::CaptureScreenshot("ScreenShot" + std::to_string(WrapAdd(number, 1)) + ".png", 3);
}

}  // namespace game_shell
