#pragma once
// RenderBackend: what draws a frame. The RenderSystem module collects, culls and sorts what the
// cameras see into a RenderList each frame and hands it to the backend; the backend draws it
// (GlRenderer) or records it (HeadlessRenderBackend). Main thread only.
//
//   Draw(list)                 one camera's view of the scene, in the list's order
//   Present()                  the frame is complete (a window shows it)
//   Capture(lists, file, superSize)   draws these lists (a frame collected again) at superSize
//                              x their size into a PNG; false (logged) on failure

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Material;
class Mesh;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 model{1.0f};
    float viewDepth = 0.0f;  // along the view axis, of the box centre
    bool castShadows = true;
    bool receiveShadows = true;
};

struct RenderList {
    // The view.
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 cameraPosition{0.0f};
    float nearPlane = 0.3f, farPlane = 1000.0f, fieldOfView = 60.0f;
    int width = 1, height = 1;  // the camera's pixel size
    CameraClear clear = CameraClear::Skybox;
    Color background = Color::Black();
    const Material* skybox = nullptr;
    bool firstOfFrame = true;  // the first camera of the frame
    // Scene-wide state.
    bool lightOn = false;
    Vec3 lightDirection{0.0f, -1.0f, 0.0f};  // the way the light travels, world space, unit
    Color lightColor = Color::White();       // colour x intensity
    bool shadows = false;                    // the light casts shadows and the quality allows them
    float shadowStrength = 0.0f;
    float shadowDistance = 60.0f;
    Color ambient = Color::Black();
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor = Color::Black();
    float fogDensity = 0.0f, fogStart = 0.0f, fogEnd = 1.0f;
    float time = 0.0f;  // seconds since start-up
    // What the camera sees: opaque front to back, then blended back to front.
    std::vector<DrawItem> items;
    std::size_t culled = 0;  // renderers outside the frustum
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Draw(const RenderList& list) = 0;
    virtual void Present() = 0;
    virtual bool Capture(const std::vector<RenderList>& lists, const std::filesystem::path& file, int superSize) = 0;
};

// Keeps the lists of the last frame.
class HeadlessRenderBackend : public RenderBackend {
public:
    void Draw(const RenderList& list) override;
    void Present() override;
    // Records the capture request; writes no file and returns false.
    bool Capture(const std::vector<RenderList>& lists, const std::filesystem::path& file, int superSize) override;
    std::vector<std::filesystem::path> captures;

    const std::vector<RenderList>& lastFrame() const { return last_; }
    int frames() const { return frames_; }

private:
    std::vector<RenderList> building_;
    std::vector<RenderList> last_;
    int frames_ = 0;
};

}  // namespace engine
