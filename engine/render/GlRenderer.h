#pragma once
// GlRenderer: the OpenGL 3.3 core backend (its GLSL also compiles as GLSL ES 3.00). Needs a
// current context (platform's GlContext) for its whole life. Main thread only; one at a time.
//
// Frame: the lists are drawn into a framebuffer of the renderer's own at the camera's size times
// the quality preset's resolution scale, with its multisampling; Present resolves it into the
// frame's colour target and leaves that bound, so the UI and the GUI pass draw over it. A window
// program then calls BlitToWindow and swaps (GlContext::Present).
//   quality 0: no multisampling, no shadows, resolution x0.5
//   quality 1: no multisampling (a third of a software-rasterised frame), 1024^2 shadow map, x0.75
//   quality 2: 4 samples, 2048^2 shadow map, x1
// Meshes are uploaded on first use and again when their version changes (one buffer of the
// arrays as they are, one index buffer), and freed when the mesh is destroyed. Textures are
// uploaded as 8-bit RGBA with mipmaps on first use and again when their version changes; the
// GPU copies of textures nobody holds are freed every 120 frames. Shaders are found by name as
// shaders/NAME.vert and shaders/NAME.frag under the resources root, preceded by the version
// line of the target, "#define VERTEX"/"#define FRAGMENT" and shaders/Engine.glsl (see
// content/shaders/README.md); one that is missing or does not compile is logged with the
// compiler's message and drawn with "Standard".
//
//   ReadPixels()           the last presented frame, RGBA8, row 0 at the bottom
//   gpuBufferBytes meshCount stats   what is held on the GPU, what the last frame drew

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class Resources;

class GlRenderer : public RenderBackend {
public:
    struct Stats {
        int drawCalls = 0;
        int programSwitches = 0;
        int materialSwitches = 0;
        int meshUploads = 0;
        int shadowDrawCalls = 0;
    };

    // shaders come from `resources` (kept by reference: it must outlive the renderer).
    explicit GlRenderer(const Resources& resources);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Draw(const RenderList& list) override;
    void Present() override;
    bool Capture(const std::vector<RenderList>& lists, const std::filesystem::path& file, int superSize) override;

    // Draws the finished frame (3D, UI and GUI) over framebuffer 0 at width x height pixels.
    void BlitToWindow(int width, int height);
    // The finished frame's colour, RGBA8, bottom row first.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;
    // Writes an RGBA8 frame (row 0 at the bottom, as ReadPixels gives it) as an opaque PNG,
    // through a temporary file renamed into place; logs and returns false on failure. Any thread.
    static bool WritePng(const std::filesystem::path& file, int width, int height,
                         const std::vector<std::uint8_t>& rgba);

    std::size_t gpuBufferBytes() const { return gpuBytes_; }
    std::size_t meshCount() const { return liveMeshes_; }
    const Stats& stats() const { return stats_; }
    // CPU bytes kept beside each uploaded mesh (its slot record).
    static std::size_t cpuBytesPerMesh();
    // GL errors seen so far (each is also logged once per frame).
    int glErrors() const { return glErrors_; }

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::size_t gpuBytes_ = 0;
    std::size_t liveMeshes_ = 0;
    Stats stats_;
    int glErrors_ = 0;
};

}  // namespace engine
