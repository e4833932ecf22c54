/*
 * Moves the "Player" tag through a list of animals, one per button press. OnGui advances counter
 * first, then select moves the tag to match it.
 */
#include "gameplay/animal_models.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/math/Rect.h"
#include "engine/ui/Gui.h"

namespace gameplay {

animal_models::animal_models() {
    RegisterOperation("select", [this] { select(); });
}

void animal_models::Tag(int index, const char* tag) const {
    // An index past the list or an empty handle is skipped, so a shorter list is tolerated.
    if (index < 0 || static_cast<std::size_t>(index) >= animals.size()) return;
    if (engine::SceneObject* a = animals[static_cast<std::size_t>(index)].get()) a->SetTag(tag);
}

void animal_models::OnStarted() {
    Tag(0, "Player");
    for (int i = 1; i < kCount; ++i) Tag(i, "notselected");
}

void animal_models::OnGui() {
    const float w = static_cast<float>(engine::ui::Gui::ScreenWidth());
    const float h = static_cast<float>(engine::ui::Gui::ScreenHeight());
    if (engine::ui::Gui::Button(engine::Rect(0.1f * w, 0.3f * h, 0.3f * w, 0.3f * h), kButton)) {
        counter = counter < kCount - 1 ? counter + 1 : 0;
        select();
    }
}

void animal_models::select() {
    // Untagging just the predecessor suffices because the button moves counter one step; at 0 it
    // is animal 5.
    Tag(counter == 0 ? kCount - 1 : counter - 1, "notselected");
    Tag(counter, "Player");
    engine::Log::Info(std::to_string(counter));
}

}  // namespace gameplay
