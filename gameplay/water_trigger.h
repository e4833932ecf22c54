#pragma once
// water_trigger: a water volume. The first player body that falls in loses the level
// (GameOver); later contacts do nothing. Main thread only.

#include "engine/core/Component.h"

namespace gameplay {

class water_trigger : public engine::Component {
public:
    bool collide_Water_bool = false;

    void OnStarted() override;
    void OnTriggerEnter(engine::Component& other) override;
};

}  // namespace gameplay
