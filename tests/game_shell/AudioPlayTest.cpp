// AudioPlay1 with an index its clip list does not have: an error line, nothing played.

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "game_shell/AudioPlay.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

using AudioPlayTest = GameFixture;

TEST_F(AudioPlayTest, AClipIndexOutsideTheListIsReportedAndPlaysNothing) {
    engine.scenes().Register(44, "Sounds", [](engine::Scene& s) {
        engine::SceneObject& o = s.CreateObject("Sounds");
        o.AddComponent<engine::audio::AudioSource>().playOnAwake = false;
        o.AddComponent<AudioPlay1>().myAudioClips = {"Audio/click"};
    });
    Start(44);
    Frames(1);
    auto& silent = engine::audio::SilentBackend();
    silent.Clear();
    auto* one = engine.scene().FindObjectOfType<AudioPlay1>();
    for (int val : {1, -1, 7}) {
        log.Clear();
        one->Audio_Play(val);
        EXPECT_TRUE(silent.played().empty()) << val;
        EXPECT_TRUE(
            log.Contains(engine::LogLevel::Error, "AudioPlay1: no clip " + std::to_string(val) + " (Sounds has 1)"))
            << val;
    }
    ASSERT_TRUE(one->CallOperation("Audio_Play_0"));
    EXPECT_EQ(silent.played(), std::vector<std::string>{"Audio/click"});
    log.Clear();
    one->Audio_Play(3);  // the source sounds: ignored before the index is looked at
    EXPECT_TRUE(log.entries().empty());
}

}  // namespace
}  // namespace game_shell::testing
