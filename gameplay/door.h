#pragma once
// door: a door with a clip player; Outer_Side() swings it open with the clip "door",
// Inner_Side() the other way with "door 2". Main thread only.

#include "engine/core/Component.h"

namespace gameplay {

class door : public engine::Component {
public:
    door();

    void Outer_Side();
    void Inner_Side();
};

}  // namespace gameplay
