/*
 * Turns destination's static timer into a ring fill, reading the shared fields without changing
 * them; a timer of 1.5 s gives 1.5 / 3 = 0.5, half a ring.
 */
#include "gameplay/destination_circle.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "gameplay/destination.h"

namespace gameplay {

void destination_circle::OnFrame() {
    auto* image = object().GetComponent<engine::ui::Image>();
    if (!image) return;
    if (destination::start_timer_bool) {
        image->SetEnabled(true);
        image->fillAmount = destination::timer_f / kHoldSeconds;
    } else {
        image->SetEnabled(false);
    }
}

}  // namespace gameplay
