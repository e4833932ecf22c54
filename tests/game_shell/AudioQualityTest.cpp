// Music and sound settings, interface sounds, quality, frame-time readout, object switch and
// the screenshot key.

#include <filesystem>
#include <unistd.h>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Platform.h"
#include "game_shell/AudioPlay.h"
#include "game_shell/FPSDisplay.h"
#include "game_shell/PrefKeys.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

using AudioQuality = GameFixture;
using engine::platform::Platform;

TEST_F(AudioQuality, MusicFollowsTheStoredValueNotTheButtonNames) {
    Start(5);
    Frames(1);
    auto* music = engine.scene().Find("Music")->GetComponent<engine::audio::AudioSource>();
    // 1 mutes and 0 unmutes, while 5 leaves the source as it was. That is why 5 appears twice,
    // once after 1 with the music muted and once after 0 with it playing. The steps build on each
    // other, so their order matters.
    const std::pair<int, bool> steps[] = {{1, true}, {5, true}, {0, false}, {5, false}, {1, true}};
    for (auto [value, muted] : steps) {
        engine.prefs().SetInt(keys::Music, value);
        Frames(1);
        EXPECT_EQ(music->mute, muted) << value;
    }
}

TEST_F(AudioQuality, AudioPlay1IgnoresAPlayWhileItsSourceSounds) {
    engine.scenes().Register(42, "Sounds", [](engine::Scene& s) {
        engine::SceneObject& o = s.CreateObject("Sounds");
        o.AddComponent<engine::audio::AudioSource>().playOnAwake = false;
        o.AddComponent<AudioPlay1>().myAudioClips = {"Audio/click", "Audio/typing"};
        o.AddComponent<AudioPlay>().Audio_Clip = "Audio/typing";
    });
    Start(42);
    Frames(1);
    auto& silent = engine::audio::SilentBackend();
    // Drops whatever was played while the scene started, so the list holds only the plays made
    // below.
    silent.Clear();
    auto* one = engine.scene().FindObjectOfType<AudioPlay1>();
    one->Audio_Play(0);
    one->Audio_Play(1);  // the click (0.2 s) still sounds
    EXPECT_EQ(silent.played(), std::vector<std::string>{"Audio/click"});
    // 0.3 s outlasts the click of 0.2 s, so the source is silent and the next play is accepted.
    Run(0.3);
    one->Audio_Play(1);
    EXPECT_EQ(silent.played().back(), "Audio/typing");
    silent.Clear();
    auto* any = engine.scene().FindObjectOfType<AudioPlay>();
    any->Audio_Play();
    any->Audio_Play();  // overlapping plays are allowed
    EXPECT_EQ(silent.played().size(), 2u);
}

// The three quality buttons map to levels 0, 1 and 2, and Load switches on the activity indicator.
TEST_F(AudioQuality, LevelQualityButtonsAndActivityIndicator) {
    Start(5);
    Frames(1);
    GameManager* gm = engine.scene().FindObjectOfType<GameManager>();
    gm->Low_Quality();
    EXPECT_EQ(Platform::QualityLevel(), 0);
    gm->Med_Quality();
    EXPECT_EQ(Platform::QualityLevel(), 1);
    gm->High_Quality();
    EXPECT_EQ(Platform::QualityLevel(), 2);
    gm->Load();
    EXPECT_TRUE(Platform::activityIndicatorOn());
}

TEST_F(AudioQuality, FrameTimeReadoutAveragesAndDrawsItsLabel) {
    Platform::SetScreenSize(800, 600);
    Start(5);
    FPSDisplay* fps = engine.scene().FindObjectOfType<FPSDisplay>();
    Frames(1);
    // The readout starts at 0 and moves a tenth of the way to the current frame time in each
    // frame, so one frame of 1/60 s gives 0.1/60.
    EXPECT_NEAR(fps->deltaTime, 0.1f / 60.0f, 1e-7f);
    Frames(200);
    // After some 200 frames the remaining gap, 0.9 to the power of 200, is far below the
    // tolerance.
    EXPECT_NEAR(fps->deltaTime, 1.0f / 60.0f, 1e-6f);
    const engine::ui::GuiDraw* label = gui.recorder().FindText("16.7 ms (60 fps)");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->rect, engine::Rect(0, 0, 800, 12));
    EXPECT_EQ(label->fontSize, 60);
    EXPECT_EQ(label->textColor, engine::Color::White());
    EXPECT_EQ(label->alignment, engine::ui::TextAnchor::UpperLeft);
    // A slower frame rate takes some tens of frames to show fully.
    engine.RunFrames(10, 1.0 / 30.0);
    // Ten frames close about 65 percent of the gap between 1/60 and 1/30, since 0.9 to the power
    // of 10 is about 0.35. That puts the value near 0.0275, inside these bounds.
    EXPECT_GT(fps->deltaTime, 0.0215f);
    EXPECT_LT(fps->deltaTime, 0.0285f);
}

TEST_F(AudioQuality, ObjectSwitchButtonsDisableAndEnableTheHeavyObject) {
    // With a height of 1000, the taps at y 650 and 450 are at 350 and 550 in GUI coordinates.
    Platform::SetScreenSize(1000, 1000);
    Start(5);
    Frames(1);
    // GUI rectangles are top-left based; taps are bottom-left based.
    EXPECT_SCRIPT("tap 100 650\nexpect inactive Timber\ntap 100 450\nexpect active Timber\n");
    EXPECT_NE(gui.recorder().FindText("Disable", engine::ui::GuiDraw::Kind::Button), nullptr);
}

TEST_F(AudioQuality, HoldingFForThreeFramesAddsOneTwoThreeAndWritesThreeFiles) {
    // The process id keeps test runs at the same time out of each other's directory. Removing it
    // first clears files left by an earlier run, which could otherwise make the checks below pass.
    const auto dir = std::filesystem::temp_directory_path() / ("tg-shots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Platform::SetCaptureDirectory(dir);
    Platform::SetScreenSize(16, 9);
    engine.prefs().SetInt(keys::number, 0);
    Start(5);
    Frames(1);
    // At 60 frames a second, 0.05 s covers three frames. The stored number goes from 0 to 1, 3 and
    // 6, and the file names carry one more than that: 2, 4 and 7.
    EXPECT_SCRIPT("key f hold 0.05\nexpect pref number == 6\n");
    EXPECT_EQ(log.Count("screen shot is here"), 3u);
    for (const char* f : {"ScreenShot2.png", "ScreenShot4.png", "ScreenShot7.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / f)) << f;
    auto captures = Platform::headless().EventsOf(engine::platform::PlatformEvent::Kind::Capture);
    ASSERT_EQ(captures.size(), 3u);
    EXPECT_EQ(captures[0].number, 3);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game_shell::testing
