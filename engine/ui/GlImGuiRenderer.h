#pragma once
// GlImGuiRenderer: draws Dear ImGui draw data (an ImGuiBackend pass) with OpenGL into the bound
// framebuffer, with the "ImGui" shader: the font atlas of the backend's context, scissored
// command lists, alpha blending. Textures named in Gui::DrawTexture resolve through the same
// lookup as the retained UI (GlUiRenderer::TextureFor) when one is given. Needs a current GL
// context for its whole life; main thread only.
//
//   GlImGuiRenderer gl(resources, imgui);   imgui.onDrawData = [&](ImDrawData* d) { gl.Render(d); };

#include <functional>
#include <string>

#include "engine/ui/UiShader.h"

struct ImDrawData;

namespace engine {
class Resources;
}

namespace engine::ui {

class ImGuiBackend;

class GlImGuiRenderer {
public:
    GlImGuiRenderer(const Resources& resources, ImGuiBackend& backend);
    ~GlImGuiRenderer();
    GlImGuiRenderer(const GlImGuiRenderer&) = delete;
    GlImGuiRenderer& operator=(const GlImGuiRenderer&) = delete;

    // Draws the pass into the bound framebuffer (its viewport is the display size).
    void Render(const ImDrawData* data);
    int lastDrawCalls() const { return drawCalls_; }

private:
    UiShader shader_;
    ImGuiBackend& backend_;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, fontTexture_ = 0;
    int projection_ = -1, texture_ = -1;
    int drawCalls_ = 0;
};

}  // namespace engine::ui
