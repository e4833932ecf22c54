/*
 * Drives one text element through two rounds of typing, both run by the PlayText sequence:
 * OnCreated starts the briefing and text_checking starts the success text. Each round resets
 * string_count and fills story before StartTyping, because PlayText copies the story and compares
 * the count with its length to find the last character. second_bool tells the end of the sequence
 * which round it is finishing.
 */
#include "game_shell/TextTyping.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game_shell/GameManager.h"
#include "game_shell/MissionTexts.h"
#include "game_shell/level_manager.h"

namespace game_shell {

namespace {
constexpr int kSceneWithoutLevelManager = 25;
constexpr int kSceneKeepingGameplayUi = 27;
}  // namespace

TextTyping::TextTyping() {
    RegisterOperation("text_checking", [this] { text_checking(); });
    RegisterOperation("completed", [this] { completed(); });
    // The name "PlayText" leads to StartTyping rather than straight to the sequence, so a call by
    // name also stops a running sequence first.
    RegisterOperation("PlayText", [this] { StartTyping(); });
}

void TextTyping::OnCreated() {
    const int index = scene().buildIndex();
    canvas_manager = scene().Find("GamePlayUI");
    // Scene 27 keeps its gameplay canvas active during the briefing; text_checking makes no such
    // exception for the success text.
    if (engine::SceneObject* c = canvas_manager.get(); c && index != kSceneKeepingGameplayUi) c->SetActive(false);
    if (engine::SceneObject* bg = BG.get()) bg->SetActive(true);
    second_bool = false;
    person_controls = false;
    string_count = 0;
    txt = object().GetComponent<engine::ui::Text>();
    // Without an entry for this scene, story keeps the value it already had. With an empty story
    // the loop in PlayText has no passes, so its closing steps do not run either.
    if (const MissionText* t = MissionTexts::ForScene(index)) story = std::string(t->briefing);
    engine::Log::Info("string lengh" + std::to_string(story.size()));
    if (engine::ui::Text* t = txt.get()) t->SetText("");
    StartTyping();
}

void TextTyping::StartTyping() {
    // One typing sequence at a time: a success text started while the briefing still types
    // replaces it (two would share `string_count` and interleave their characters).
    StopAllSequences();
    StartSequence(PlayText());
}

void TextTyping::text_checking() {
    level_manager::CallOn(scene().Find("Level manager"), false);
    if (engine::SceneObject* c = canvas_manager.get()) c->SetActive(false);
    if (engine::SceneObject* bg = BG.get()) bg->SetActive(true);
    second_bool = true;
    // The end of a round disables the text element, so it has to be enabled again or the success
    // text would be typed unseen.
    if (engine::ui::Text* t = txt.get()) t->SetEnabled(true);
    string_count = 0;
    if (const MissionText* t = MissionTexts::ForScene(scene().buildIndex())) story = std::string(t->success);
    if (engine::ui::Text* t = txt.get()) t->SetText("");
    StartTyping();
}

void TextTyping::completed() { GameManager::LevelCleared = true; }

void TextTyping::PlayTyping() {
    if (auto* a = object().GetComponent<engine::audio::AudioSource>()) a->Play();
}

void TextTyping::StopTyping() {
    if (auto* a = object().GetComponent<engine::audio::AudioSource>()) a->Stop();
}

engine::Sequence TextTyping::PlayText() {
    const std::string text = story;  // the story as it was when typing started
    const int index = scene().buildIndex();
    const engine::Time& time = engine::Engine::Current().time();
    // Character i is due i x 0.15 s after the start: each wait runs to that deadline, so the
    // frame rounding of one wait does not add up over the text.
    const double start = time.gameTime();
    int step = 0;
    for (char ch : text) {
        PlayTyping();
        ++string_count;
        // The closing steps belong to the last character and run before it is appended: with a
        // 40-character story this is the pass in which string_count becomes 40.
        if (string_count == static_cast<int>(story.size())) {
            if (engine::SceneObject* bg = BG.get()) bg->SetActive(false);
            if (index != kSceneWithoutLevelManager) level_manager::CallOn(scene().Find("Level manager"), true);
            if (engine::SceneObject* c = canvas_manager.get()) c->SetActive(true);
            // After the success text, the canvas just shown through level_manager is hidden again
            // and the level is cleared at once, unless the shared person_controls flag is set.
            if (second_bool) {
                if (index != kSceneWithoutLevelManager) level_manager::CallOn(scene().Find("Level manager"), false);
                engine::Log::Info("level cleared");
                StopTyping();
                if (!person_controls) GameManager::LevelCleared = true;
            }
            if (engine::ui::Text* t = txt.get()) t->SetEnabled(false);
            StopTyping();
            // This scene is cleared by a delayed call, 2 s after the last character is reached,
            // and the briefing alone is enough because second_bool is not checked here.
            if (index == kSceneWithoutLevelManager) CallLater("completed", kCompletedDelay);
        }
        if (engine::ui::Text* t = txt.get()) t->SetText(t->text() + ch);
        ++step;
        // With a start of 10.0, the wait after the third character ends at 10.0 + 3 x 0.15 =
        // 10.45. If a slow frame has already passed that time, the lower bound of 0 avoids a
        // negative wait.
        const double due = start + step * static_cast<double>(kCharacterSeconds);
        co_await engine::WaitSeconds{static_cast<float>(std::max(0.0, due - time.gameTime()))};
    }
}

}  // namespace game_shell
