/*
 * Looks up the renderer once, then sets the texture offset each frame straight from the clock
 * instead of adding to it, so frame rate does not change the speed.
 */
#include "game_shell/ScrolMapping.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace game_shell {

void ScrolMapping::OnStarted() { rend = object().GetComponent<engine::Renderer>(); }

void ScrolMapping::OnFrame() {
    engine::Renderer* r = rend.get();
    if (!r || !r->sharedMaterial()) return;
    // Edits the shared material in place, so other renderers using it scroll too.
    engine::Material& m = *r->sharedMaterial();
    engine::Vec4 st = m.GetVector("_MainTex_ST");
    if (st.x == 0.0f && st.y == 0.0f) st.x = st.y = 1.0f;  // no tiling set yet
    st.z = 0.0f;
    st.w = engine::Engine::Current().time().time() * scrollSpeed;
    m.SetVector("_MainTex_ST", st);
}

}  // namespace game_shell
