#pragma once
// Trailer_enabled: shows the trailer model chosen in the shop ("Van_Selected" 0, 1 or 2; any
// other value shows none) and logs its own object's name. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

class Trailer_enabled : public engine::Component {
public:
    engine::Handle<engine::SceneObject> Trailer0;
    engine::Handle<engine::SceneObject> Trailer1;
    engine::Handle<engine::SceneObject> Trailer2;

    void OnStarted() override;
};

}  // namespace gameplay
