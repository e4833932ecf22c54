/*
 * Draws one pass of Dear ImGui output in OpenGL. The constructor records the vertex layout and
 * uploads the font atlas once, leaving its texture id in the atlas so that later draw commands can
 * carry it back. Each render then sets the pipeline state, streams the command lists one after
 * another into the same pair of buffers and issues one scissored draw per visible command.
 */
#include "engine/ui/GlImGuiRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <imgui.h>

#include <cstddef>

#include "engine/ui/ImGuiBackend.h"

namespace engine::ui {

GlImGuiRenderer::GlImGuiRenderer(const Resources& resources, ImGuiBackend& backend)
    : shader_(resources, "ImGui"), backend_(backend) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The index buffer binding is stored in the vertex array, so it must be made while vao_ is
    // bound; Render does not bind it again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Colours are four bytes; GL_TRUE scales them to 0..1 for the shader, so 255 arrives as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    // The atlas belongs to the backend's context, which may not be the current one; the previous
    // context is put back afterwards.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(backend.context());
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture_)));
    ImGui::SetCurrentContext(previous);
    projection_ = shader_.Location("u_projection");
    texture_ = shader_.Location("u_texture");
}

GlImGuiRenderer::~GlImGuiRenderer() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteTextures(1, &fontTexture_);
}

void GlImGuiRenderer::Render(const ImDrawData* data) {
    drawCalls_ = 0;
    if (!data || !shader_.id() || data->DisplaySize.x <= 0 || data->DisplaySize.y <= 0) return;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The target may be smaller than the display (resolution scale): scissor boxes scale with it.
    const float sx = static_cast<float>(viewport[2]) / data->DisplaySize.x;
    const float sy = static_cast<float>(viewport[3]) / data->DisplaySize.y;
    glUseProgram(shader_.id());
    const float L = data->DisplayPos.x, R = data->DisplayPos.x + data->DisplaySize.x;
    const float T = data->DisplayPos.y, B = data->DisplayPos.y + data->DisplaySize.y;
    // Column-major orthographic matrix with y down: for a 600 high display at position 0, y 0 maps
    // to 1 and y 600 to -1.
    const float proj[16] = {2.0f / (R - L),    0, 0, 0, 0, 2.0f / (T - B), 0, 0, 0, 0, -1, 0, (R + L) / (L - R),
                            (T + B) / (B - T), 0, 1};
    glUniformMatrix4fv(projection_, 1, GL_FALSE, proj);
    glUniform1i(texture_, 0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // Unlike the index buffer, this binding is not part of the vertex array, and glBufferData
    // below writes to whatever is bound.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            // Clip boxes are in display coordinates, top down. With an 800 x 600 display on a 400
            // x 300 viewport, the box (100, 50)-(300, 150) becomes (50, 25)-(150, 75).
            const float x0 = (cmd.ClipRect.x - L) * sx, y0 = (cmd.ClipRect.y - T) * sy;
            const float x1 = (cmd.ClipRect.z - L) * sx, y1 = (cmd.ClipRect.w - T) * sy;
            // glScissor rejects a negative size, so empty or inverted boxes are dropped before it.
            if (x1 <= x0 || y1 <= y0) continue;
            // OpenGL measures scissor boxes from the bottom, so in that example the lower edge 75
            // becomes 300 - 75 = 225, added to the viewport's own origin.
            glScissor(viewport[0] + static_cast<GLint>(x0),
                      viewport[1] + static_cast<GLint>(static_cast<float>(viewport[3]) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            GLuint tex = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID()));
            glBindTexture(GL_TEXTURE_2D, tex ? tex : fontTexture_);
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
            ++drawCalls_;
        }
    }
    // These go to fixed values, not to what was in force before the call, so a caller that wants
    // other state must set it again.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    (void)backend_;
}

}  // namespace engine::ui
