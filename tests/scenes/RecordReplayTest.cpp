// A played session recorded and replayed: from the splash through the menus into mission 1, the
// guide walked to the arrivals by dragging the joystick until the level clears; the script the
// recorder wrote brings a fresh game (physics, navigation, UI and pointer events as the program
// runs them) to the same scene, flags, preferences and the guide to the same spot, bit for bit.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "game_shell/GameManager.h"
#include "game_shell/ScriptLine.h"
#include "game_shell/ScriptRecorder.h"
#include "game_shell/ScriptRunner.h"
#include "gameplay/SimpleJoystick.h"
#include "gameplay/destination.h"
#include "tests/support/GameFixture.h"

namespace scenes {
namespace {

using game_shell::GameManager;
using gameplay::destination;
using gameplay::SimpleJoystick;
constexpr double kFrame = game_shell::kScriptFrameTime;

using Game = testsupport::HeadlessGame;
using testsupport::ResetProcessState;

struct EndState {
    int scene = -1;
    bool gameOver = false, levelCleared = false, gamePaused = false;
    std::map<std::string, std::int32_t, std::less<>> prefs;
    engine::Vec3 guide{0.0f};
};

EndState EndOf(Game& g) {
    EndState s{g.engine.scene().buildIndex(), GameManager::GameOver, GameManager::LevelCleared, GameManager::GamePaused,
               g.engine.prefs().entries()};
    if (engine::SceneObject* guide = g.engine.scene().FindIncludingInactive("Guide"))
        s.guide = guide->transform().position();
    return s;
}

int RunScript(Game& g, const std::string& text, std::string& out) {
    const game_shell::ScriptParse parsed = game_shell::ParseScript(text);
    EXPECT_EQ(parsed.error, "");
    std::ostringstream s;
    game_shell::ScriptRunner runner(g.engine, g.input, s);
    const int status = runner.Run(parsed.lines);
    out = s.str();
    return status;
}

TEST(RecordReplay, MissionOneWalkedByTheJoystickReplaysToTheSameEnd) {
    engine::LogCapture log;
    ResetProcessState();
    engine::platform::Platform::SetScreenSize(1280, 720);
    std::string script, out;
    EndState recorded;
    {
        Game g;
        game_shell::ScriptRecorder recorder(g.engine, g.input, "unused.txt", "tourist-guide");
        g.engine.SetInputSource(&recorder);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) g.engine.Frame(kFrame);
        };
        auto until = [&](auto done, double seconds) {
            for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) g.engine.Frame(kFrame);
            return done();
        };
        // The menus by taps on their buttons, as a player finds them.
        ASSERT_EQ(RunScript(g, R"(
            wait 3.3
            press Tap To Continue
            wait 0.5
            press Play Button
            wait 0.3
            press Select Bus
            wait 0.3
            press Select Van
            wait 0.3
            press level_1_selected
            wait 0.3
            press Load_Level1
            wait 3.3
            expect scene 3
        )",
                            out),
                  0)
            << out;
        engine::Scene& scene = g.engine.scene();
        ASSERT_TRUE(until([&] { return scene.FindIncludingInactive("GamePlayUI")->activeInHierarchy(); }, 30.0));
        frames(1);
        // A finger on the stick, pushed up to the top of its range, held until the guide arrives.
        const engine::Rect stick =
            scene.FindIncludingInactive("Joystick Stick")->GetComponent<engine::ui::RectTransform>()->ScreenRect();
        const engine::Vec2 centre{stick.x + stick.width * 0.5f, stick.y + stick.height * 0.5f};
        g.input.PointerDown(centre);
        frames(1);
        engine::Vec2 finger = centre;
        for (int i = 1; i <= 5; ++i) {
            finger = centre + engine::Vec2(0.0f, 12.0f * static_cast<float>(i));
            g.input.PointerMove(finger);
            frames(1);
        }
        ASSERT_TRUE(until([] { return destination::done; }, 20.0));
        g.input.PointerUp(finger);
        frames(1);
        ASSERT_TRUE(until([] { return GameManager::LevelCleared; }, 12.0));
        frames(30);
        recorded = EndOf(g);
        script = recorder.Script();
    }
    EXPECT_EQ(recorded.scene, 3);
    EXPECT_TRUE(recorded.levelCleared);
    EXPECT_EQ(recorded.prefs.at("Money"), 200);

    ResetProcessState();
    {
        Game replay;
        ASSERT_EQ(RunScript(replay, script, out), 0) << out << script;
        const EndState replayed = EndOf(replay);
        EXPECT_EQ(replayed.scene, recorded.scene);
        EXPECT_EQ(replayed.gameOver, recorded.gameOver);
        EXPECT_EQ(replayed.levelCleared, recorded.levelCleared);
        EXPECT_EQ(replayed.gamePaused, recorded.gamePaused);
        EXPECT_EQ(replayed.prefs, recorded.prefs);
        EXPECT_EQ(replayed.guide, recorded.guide) << "the guide ends where the session left it";
    }
    ResetProcessState();
}

}  // namespace
}  // namespace scenes
