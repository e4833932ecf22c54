#pragma once
// destination_circle: the destination ring. Every frame shows the object's image filled to the
// shared hold timer (destination::timer_f / 3 s) while destination::start_timer_bool is set,
// and hides it otherwise. Main thread only.

#include "engine/core/Component.h"

namespace gameplay {

class destination_circle : public engine::Component {
public:
    static constexpr float kHoldSeconds = 3.0f;

    void OnFrame() override;
};

}  // namespace gameplay
