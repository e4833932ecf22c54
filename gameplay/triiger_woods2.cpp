/*
 * Counts a dropped log once in the stored "timber" value, then disables the component so that the
 * enabled test turns later contacts away. GameOver is not touched.
 */
#include "gameplay/triiger_woods2.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "game_shell/PrefKeys.h"

namespace gameplay {

void triiger_woods2::OnTriggerEnter(engine::Component& other) {
    if (!enabled()) return;  // dropped already
    const engine::SceneObject& o = other.object();
    // "Player" and "Destination" are not exempt here, unlike in triiger_woods, so touching either
    // one drops the log.
    if (o.CompareTag("Traila") || o.CompareTag("Truck") || o.CompareTag("Attach")) return;
    engine::PreferencesStore& prefs = scene().engine().prefs();
    const int count = prefs.GetInt(game_shell::keys::timber) + 1;
    prefs.SetInt(game_shell::keys::timber, count);
    if (auto* box = object().GetComponent<engine::BoxCollider>()) box->isTrigger = false;
    SetEnabled(false);
    engine::Log::Info(std::to_string(count));
    engine::Log::Info("woods collides with " + o.name());
    engine::Log::Info("woods collides with tag == " + o.tag());
}

}  // namespace gameplay
