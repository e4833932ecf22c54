/*
 * Applies the stored "vol" setting on each frame. VolumeReset puts slider and listener at 1
 * without changing that setting, so while "vol" is 1 the next frame pulls the slider back to 0 and
 * leaves the listener volume as it is.
 */
#include "game_shell/Volume_value.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"
#include "game_shell/PrefKeys.h"

namespace game_shell {

Volume_value::Volume_value() {
    RegisterOperation("VolumeReset", [this] { VolumeReset(); });
}

void Volume_value::OnFrame() {
    auto* slider = object().GetComponent<engine::ui::Slider>();
    if (!slider) return;
    const int vol = engine::Engine::Current().prefs().GetInt(keys::vol);
    if (vol == 0)
        engine::audio::AudioListener::SetVolume(slider->value());
    else if (vol == 1)
        slider->SetValue(0.0f);
}

void Volume_value::VolumeReset() {
    if (auto* slider = object().GetComponent<engine::ui::Slider>()) slider->SetValue(1.0f);
    engine::audio::AudioListener::SetVolume(1.0f);
}

}  // namespace game_shell
