#pragma once
// GlUiRenderer: draws the retained UI with OpenGL into the bound framebuffer (the frame the 3D
// renderer left bound), over what is there, with alpha blending. Text is rasterised from a
// TrueType font (Font); images are textures found by name under the resources root ("NAME",
// else "NAME.png"; "" is a plain colour, and so is a texture that is missing: logged once), filled horizontally (left
// to right) or radially (clockwise from the top); sliders draw a track, the filled part and a handle. Colours carry the
// canvas groups' alpha and the buttons' state colours (UiSystem). Needs a current GL context for its whole life; main
// thread only.
//
// Also keeps the last frame's draws like HeadlessUiRenderer (lastFrame()), so a window run can be
// asserted on in the same way.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiShader.h"

namespace engine {
class Resources;
}

namespace engine::ui {

class GlUiRenderer : public HeadlessUiRenderer {
public:
    explicit GlUiRenderer(const Resources& resources, const std::filesystem::path& font = Font::DefaultPath());
    ~GlUiRenderer() override;
    GlUiRenderer(const GlUiRenderer&) = delete;
    GlUiRenderer& operator=(const GlUiRenderer&) = delete;

    void BeginFrame(int screenWidth, int screenHeight) override;
    void Draw(const UiDraw& d) override;
    void EndFrame() override;

    Font* font() const { return font_.get(); }
    // The GL texture for a UI texture name (0: unknown; logged once per name).
    unsigned TextureFor(const std::string& name);

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    void Quad(const Rect& r, float u0, float v0, float u1, float v1, const Color& c);
    void Flush(unsigned texture, int mode, float fill = 1.0f, const Rect& rect = Rect());
    unsigned FontTexture(int pixelSize);

    const Resources& resources_;
    std::unique_ptr<Font> font_;
    UiShader shader_;
    unsigned vao_ = 0, vbo_ = 0, white_ = 0;
    int projection_ = -1, mode_ = -1, fill_ = -1, rect_ = -1, texture_ = -1;
    std::vector<Vertex> vertices_;
    std::map<std::string, unsigned> textures_;
    std::map<int, unsigned> fontTextures_;
    bool drawing_ = false;
};

}  // namespace engine::ui
