#pragma once
// RenderSystem: the engine module that draws the scene. At render time it lists, for each
// enabled camera on an active object (in increasing depth), the renderers it sees: enabled
// Renderers on active objects whose MeshHolder has a mesh with triangles, whose mesh bounds
// (carried by the object's world matrix) meet the camera's frustum. Opaque items go front to
// back, blended ones (material "_Queue" >= 3000) back to front after them. Scene-wide state comes
// from RenderSettings, the first enabled Light and the quality preset (Screen::qualityLevel():
// preset 0 draws no shadows). Main thread only; one per engine (the constructor plugs it in,
// the destructor unplugs it: declare it after the engine and the backend).
//
//   Collect()                  the lists the next frame would draw (tests, capture)
//   Capture(file, superSize)   collects again and has the backend write it at superSize x
//                              the screen size; Platform::CaptureScreenshot reaches it when the
//                              program sets the platform's capture hook to it (SdlPlatform::capture,
//                              or Platform::headless().capture offscreen)

#include <filesystem>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Engine;

class RenderSystem : public EngineModule {
public:
    // backend: nullptr uses a built-in HeadlessRenderBackend.
    explicit RenderSystem(Engine& engine, RenderBackend* backend = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void OnRender() override;

    const std::vector<RenderList>& Collect();
    bool Capture(const std::filesystem::path& file, int superSize);

    RenderBackend& backend() { return *backend_; }
    HeadlessRenderBackend& headless() { return headless_; }

private:
    Engine& engine_;
    HeadlessRenderBackend headless_;
    RenderBackend* backend_;
    std::vector<RenderList> lists_;
};

}  // namespace engine
