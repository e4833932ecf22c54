#pragma once
// door_in: a volume on one side of a door, named "Outer" or "Inner". When the guide's hips
// enter it and no door of the level has opened yet ("Open_door" is 0), opens `Door` away from
// that side and sets "Open_door" to 1, so one door opens per level. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

class door_in : public engine::Component {
public:
    engine::Handle<engine::SceneObject> Door;

    void OnTriggerEnter(engine::Component& other) override;
};

}  // namespace gameplay
