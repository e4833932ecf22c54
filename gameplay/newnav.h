#pragma once
// newnav: sends its object's navigation-mesh agent to `target`'s position once, when the level
// starts. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

class newnav : public engine::Component {
public:
    engine::Handle<engine::SceneObject> target;

    void OnStarted() override;
};

}  // namespace gameplay
