#pragma once
// TextTyping: types the mission briefing letter by letter (one character per 0.15 s scaled,
// a typing sound each) while the gameplay canvas is hidden, and later the success text, whose
// end clears a driving level. On the text element of the level's UI canvas, beside an audio
// source. One typing sequence runs at a time. Main thread only.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"

namespace engine::ui {
class Text;
}

namespace game_shell {

class TextTyping : public engine::Component {
public:
    static constexpr float kCharacterSeconds = 0.15f;
    static constexpr float kCompletedDelay = 2.0f;  // scene 25: clear after the briefing

    engine::Handle<engine::SceneObject> canvas_manager;
    bool second_bool = false;
    static inline bool person_controls = false;
    engine::Handle<engine::ui::Text> txt;
    std::string story;
    int string_count = 0;
    engine::Handle<engine::SceneObject> BG;

    TextTyping();

    void OnCreated() override;

    // Types the success text (called by the destination trigger).
    void text_checking();
    void completed();

private:
    // Stops a typing sequence still running and starts PlayText.
    void StartTyping();
    engine::Sequence PlayText();
    void PlayTyping();
    void StopTyping();
};

}  // namespace game_shell
