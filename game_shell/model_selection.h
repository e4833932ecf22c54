#pragma once
// model_selection: activates the bus chosen in the showroom ("Bus_Selected") when created.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace game_shell {

class model_selection : public engine::Component {
public:
    engine::Handle<engine::SceneObject> Bus1;
    engine::Handle<engine::SceneObject> Bus2;
    engine::Handle<engine::SceneObject> Bus3;

    void OnCreated() override;
};

}  // namespace game_shell
