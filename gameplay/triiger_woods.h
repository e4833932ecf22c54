#pragma once
// triiger_woods: a log of the trailer's timber load, whose box collider starts as a trigger.
// The first contact with anything but the vehicle ("Traila", "Truck"), the destination
// ("Destination") or the player ("Player") drops it: "timber" is counted, the collider turns
// solid, the component stops reacting, and the level is lost (GameOver). Logs of the trailer
// model 2 are removed at the start (it carries no timber). Plays its scene's idle clip every
// 2 s (scaled) on the log's clip player. Logs the new "timber" count, then the name of what it
// touched. Main thread only.

#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace gameplay {

class triiger_woods : public engine::Component {
public:
    static constexpr float kInterval = 2.0f;

    std::string idle_anim;  // "" = none

    triiger_woods();

    void OnStarted() override;
    void OnTriggerEnter(engine::Component& other) override;

    void play_anim();

    // The idle clip chosen by scene index, "" for scenes without one.
    static std::string_view IdleClipFor(int sceneIndex);
};

}  // namespace gameplay
