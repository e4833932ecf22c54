#pragma once
// WaterShader: the per-frame inputs of the water shell's material. Runs at edit time as well
// as in play. Main thread only.
//
//   OnStarted   mainCamera defaults to the scene's main camera
//   OnFrame     on the own renderer's shared material: "_CameraPos" = the camera's world
//               position (w = 0), "_WaveTime" = game clock seconds x 0.005
// Without a camera, a renderer or its material the frame is skipped (logged once).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Camera.h"

namespace planet {

class WaterShader : public engine::Component {
public:
    // --- fields ---
    engine::Handle<engine::Camera> mainCamera;

    // --- hooks ---
    void OnStarted() override;
    void OnFrame() override;

private:
    bool warned_ = false;
};

}  // namespace planet
