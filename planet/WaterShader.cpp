/*
 * Once a frame, passes the camera position and a scaled game clock to the shared material of the
 * renderer on its own object.
 */
#include "planet/WaterShader.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace planet {

void WaterShader::OnStarted() {
    if (!mainCamera) mainCamera = engine::Camera::main();
}

void WaterShader::OnFrame() {
    engine::Camera* cam = mainCamera.get();
    engine::Renderer* r = object().GetComponent<engine::Renderer>();
    engine::Material* m = r ? r->sharedMaterial().get() : nullptr;
    if (!cam || !m) {
        if (!warned_) {
            // Stays set, so later skipped frames are silent.
            warned_ = true;
            engine::Log::Error(std::string("WaterShader: ") + (cam ? "no renderer material" : "no camera") + " on " +
                               object().name());
        }
        return;
    }
    m->SetVector("_CameraPos", engine::Vec4(cam->transform().position(), 0.0f));
    // 200 seconds of game time give 1.0; the product is double and narrowed last.
    m->SetFloat("_WaveTime", static_cast<float>(engine::Engine::Current().time().gameTime() * 0.005));
}

}  // namespace planet
