#pragma once
// trigger: a hazard volume. Every player body entering it logs "trigger" and loses the level
// (GameOver). Main thread only.

#include "engine/core/Component.h"

namespace gameplay {

class trigger : public engine::Component {
public:
    void OnTriggerEnter(engine::Component& other) override;
};

}  // namespace gameplay
