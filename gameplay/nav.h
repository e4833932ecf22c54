#pragma once
// nav: a tourist that follows the guide over the navigation mesh. Heads for the guide's
// position every frame and, every 0.2 s (scaled), matches the guide's pace from its walk and
// run parameters: walking at agent speed 4, running at 16; when the guide stands, the tourist
// goes idle once it is within its stopping distance. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace engine::animation {
class Animator;
}

namespace gameplay {

class nav : public engine::Component {
public:
    static constexpr float kInterval = 0.2f;
    static constexpr float kWalkSpeed = 4.0f;
    static constexpr float kRunSpeed = 16.0f;

    engine::Handle<engine::SceneObject> target;  // the guide
    engine::Handle<engine::animation::Animator> myanim;

    nav();

    void OnStarted() override;
    void OnFrame() override;

    void check_continues();

private:
    void HeadForTarget();
};

}  // namespace gameplay
