#pragma once
// check_animation: logs "idle + True" or "idle + False" (the static `idle_bool`) every frame.
// When one of the static flags is set, the first of idle, walk, run also sets the object's
// tourist parameters and logs its name. Nothing in the game sets the flags. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine::animation {
class Animator;
}

namespace gameplay {

class check_animation : public engine::Component {
public:
    static inline bool idle_bool = false;
    static inline bool walk_bool = false;
    static inline bool run_bool = false;

    engine::Handle<engine::animation::Animator> myanim;

    void OnStarted() override;
    void OnFrame() override;

private:
    void idle();
    void walk();
    void run();
};

}  // namespace gameplay
