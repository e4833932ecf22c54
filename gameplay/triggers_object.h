#pragma once
// triggers_object: the stop sensor of an AI car. Another car ("AICars") or an obstacle
// ("Obsticle") entering stops the car and the wheel animations below the sensor; 3 s (scaled)
// after one of them leaves, the wheels spin again and the car drives on. There is no count of
// what is inside: the first to leave releases the car. Logs "enter in<name>" for every entry
// and "stoped" for each stop and each leave. Main thread only.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

class check_AI_car;

class triggers_object : public engine::Component {
public:
    static constexpr float kReleaseDelay = 3.0f;

    engine::Handle<check_AI_car> script_AI;
    std::vector<engine::Handle<engine::SceneObject>> childrenTransforms;
    int childCount = 0;

    triggers_object();

    void OnTriggerEnter(engine::Component& other) override;
    void OnTriggerLeave(engine::Component& other) override;

    void obsticle_removed();

    // Whether an object with this tag stops the car.
    static bool Stops(const engine::SceneObject& o);

private:
    void Collect();
    void SetWheelsSpinning(bool spinning);
};

}  // namespace gameplay
