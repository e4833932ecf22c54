/*
 * Alternates two light objects on a repeating timer, with `On` as the state. OnStarted presets it
 * to true, so the first On_Off flips it to false and shows green.
 */
#include "gameplay/halo_control.h"

#include "engine/core/Log.h"
#include "gameplay/redhalo.h"

namespace gameplay {

halo_control::halo_control() {
    RegisterOperation("On_Off", [this] { On_Off(); });
}

void halo_control::OnStarted() {
    On = true;
    CallRepeating("On_Off", kInterval, kInterval);
}

void halo_control::On_Off() {
    On = !On;
    engine::Log::Info(std::string("on == ") + (On ? "True" : "False"));
    engine::SceneObject* red = red_Halo.get();
    engine::SceneObject* green = Green_Halo.get();
    if (On) {
        if (red) red->SetActive(true);
        if (green) green->SetActive(false);
        return;
    }
    // Only the switch to green gets this far, so the release runs on every second call, 20 s
    // apart.
    if (redhalo* r = red ? red->GetComponent<redhalo>() : nullptr) r->Oncollider_finish();
    if (red) red->SetActive(false);
    if (green) green->SetActive(true);
}

}  // namespace gameplay
