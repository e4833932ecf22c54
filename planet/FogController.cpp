/*
 * Drives the global fog settings and one material property from the camera's distance. OnStarted
 * must run first: it records the material's original edge density, on which later writes are
 * based, and sets started_, which lets the other hooks act. As it returns early outside play mode,
 * they stay idle there too.
 */
#include "planet/FogController.h"

#include "engine/core/Transform.h"
#include "engine/core/SceneObject.h"
#include "planet/PlayMode.h"

namespace planet {

using engine::RenderSettings;

void FogController::OnStarted() {
    if (!IsPlayMode()) return;
    RenderSettings::fog = atmosphericFog;
    RenderSettings::fogMode = atmospheriFogMode;
    RenderSettings::fogColor = atmospheriFogColor;
    RenderSettings::fogDensity = 0.0f;
    if (engine::Renderer* shell = atmosphere.get()) {
        // Read before SetEdgeDensity first overwrites this property; each write starts from this
        // value, so changes do not add up over frames.
        if (const auto& m = shell->sharedMaterial()) startDensity = m->GetFloat("_EdgeDensity");
    }
    started_ = true;
}

void FogController::SetEdgeDensity(float t) {
    engine::Renderer* shell = atmosphere.get();
    if (!shell || !shell->sharedMaterial()) return;
    shell->sharedMaterial()->SetFloat("_EdgeDensity", startDensity + densityCurve.Evaluate(1.0f - t) * densityRange);
}

void FogController::OnFrame() {
    if (!started_) return;
    engine::Camera* cam = camera.get();
    if (!cam) return;
    const float d = glm::length(cam->transform().position() - transform().position());
    const float t = engine::Clamp01(d / atmospheriFogStartDistance);
    if (d <= atmospheriFogStartDistance) SetEdgeDensity(t);
    if (!(d < atmospheriFogStartDistance)) {
        RenderSettings::fogDensity = 0.0f;
        return;
    }
    if (atmosphericFog) {
        if (RenderSettings::fogColor != atmospheriFogColor) RenderSettings::fogColor = atmospheriFogColor;
        if (RenderSettings::fogMode != atmospheriFogMode) RenderSettings::fogMode = atmospheriFogMode;
        // With the default fields, d = 375 gives t = 0.25, a curve value of 0.75 and a density of
        // 0.0375.
        RenderSettings::fogDensity = fogCurve.Evaluate(1.0f - t) * atmospheriFogDensity;
    }
    SetEdgeDensity(t);
}

void FogController::OnDisabled() {
    // Without this check, disabling a component that never started would write the initial 0 into
    // the material.
    if (!started_) return;
    engine::Renderer* shell = atmosphere.get();
    if (shell && shell->sharedMaterial()) shell->sharedMaterial()->SetFloat("_EdgeDensity", startDensity);
}

}  // namespace planet
