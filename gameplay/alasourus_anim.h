#pragma once
// alasourus_anim: a dinosaur's idle. Every second (scaled) logs "anim" and replays the clip
// "idle" on the object's clip player. Main thread only.

#include "engine/core/Component.h"

namespace gameplay {

class alasourus_anim : public engine::Component {
public:
    static constexpr float kInterval = 1.0f;

    alasourus_anim();

    void OnStarted() override;

    void anim();
};

}  // namespace gameplay
