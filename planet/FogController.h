#pragma once
// FogController: global fog and the atmosphere shell's edge density thicken as the camera
// comes closer to this object (the planet centre). Main thread only; play mode only.
//
//   OnStarted    fog on/off, mode and colour from the fields, fog density 0; startDensity =
//                the shell material's "_EdgeDensity"
//   OnFrame      d = camera distance, t = clamp01(d / atmospheriFogStartDistance):
//                  d <= start: "_EdgeDensity" = startDensity + densityCurve(1 - t) x densityRange
//                  d >= start: fog density 0, done
//                  fog on: colour and mode (when they differ), density = fogCurve(1 - t) x
//                  atmospheriFogDensity; then the edge density again
//   OnDisabled   the shell's "_EdgeDensity" back to startDensity (once it has been read)
// The curves are keyed on 0 to 1.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/Curve.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace planet {

class FogController : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Handle<engine::Camera> camera;
    bool atmosphericFog = true;
    engine::FogMode atmospheriFogMode = engine::FogMode::ExponentialSquared;
    engine::Color atmospheriFogColor{1, 1, 1, 1};
    float atmospheriFogDensity = 0.05f;
    float atmospheriFogStartDistance = 1500.0f;
    engine::Curve fogCurve = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::Handle<engine::Renderer> atmosphere;

private:
    float startDensity = 0.0f;

public:
    float densityRange = 1.0f;
    engine::Curve densityCurve = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

    // --- hooks ---
    void OnStarted() override;
    void OnFrame() override;
    void OnDisabled() override;

    float StartDensity() const { return startDensity; }

private:
    void SetEdgeDensity(float t);
    bool started_ = false;
};

}  // namespace planet
