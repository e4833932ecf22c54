// Screenshot on an engine of its own: the capture counter kept in the store.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/platform/Platform.h"
#include "game_shell/PrefKeys.h"
#include "game_shell/Screenshot.h"
#include "tests/support/HeadlessEngine.h"

namespace fs = std::filesystem;

// A counter stored near the largest 32-bit value wraps as the platform's integers do, with no
// undefined overflow, and the captures are still written under the wrapped numbers.
TEST(ScreenshotTest, CounterNearTheLargestValueWraps) {
    engine::platform::Platform::Reset();
    fs::path dir = fs::temp_directory_path() / ("shots-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::platform::Platform::SetCaptureDirectory(dir);
    engine::EngineOptions o = testsupport::HeadlessOptions();
    engine::Engine engine(o);
    engine::ScriptedInput input;
    engine.SetInputSource(&input);
    engine.prefs().SetInt(game_shell::keys::number, 2147483646);
    engine.scene().CreateObject("shots").AddComponent<game_shell::Screenshot>();
    engine.Frame(1.0 / 60.0);  // started
    input.KeyDown("f");
    engine.RunFrames(2, 1.0 / 60.0);  // i = 1 then 2: number = max, then wraps to min + 1
    EXPECT_EQ(engine.prefs().GetInt(game_shell::keys::number), -2147483647 - 1 + 1);
    EXPECT_TRUE(fs::exists(dir / "ScreenShot-2147483648.png"));
    EXPECT_TRUE(fs::exists(dir / "ScreenShot-2147483646.png"));
    fs::remove_all(dir);
    engine::platform::Platform::Reset();
}
