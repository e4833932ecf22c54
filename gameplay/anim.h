#pragma once
// anim: blinking. Every 0.4 s (scaled) inverts `haloo` and shows or hides its own object by it,
// starting with shown; the timer keeps running while the object is hidden. Main thread only.

#include "engine/core/Component.h"

namespace gameplay {

class anim : public engine::Component {
public:
    static constexpr float kInterval = 0.4f;

    bool haloo = false;

    anim();

    void OnStarted() override;

    void On();
};

}  // namespace gameplay
