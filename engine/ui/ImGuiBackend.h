#pragma once
// ImGuiBackend: the GUI pass drawn through a Dear ImGui context. Each GUI pass is one ImGui
// frame: BeginPass starts it, the draws go to its foreground draw list, EndPass ends it, and
// drawData() then holds the vertices for a renderer to submit. Needs no display: without a
// renderer the draw data is simply not submitted. Main thread only.
//
// Textures are looked up by name through `textures`; a name it does not know (or no resolver)
// draws a rectangle of the GUI colour. Colours: labels use GUI colour x text colour.

#include <functional>
#include <string_view>

#include "engine/ui/ImmediateGui.h"

struct ImGuiContext;
struct ImDrawData;

namespace engine::ui {

class ImGuiBackend : public GuiBackend {
public:
    using TextureResolver = std::function<void*(std::string_view name)>;

    ImGuiBackend();
    ~ImGuiBackend() override;
    ImGuiBackend(const ImGuiBackend&) = delete;
    ImGuiBackend& operator=(const ImGuiBackend&) = delete;

    void BeginPass(int screenWidth, int screenHeight, int pass) override;
    void Draw(const GuiDraw& d) override;
    void EndPass() override;

    TextureResolver textures;
    // Called with each completed pass's draw data (a GL renderer draws it; none: not drawn).
    std::function<void(const ImDrawData*)> onDrawData;
    // The draw data of the last completed pass (nullptr before the first one).
    ImDrawData* drawData() const;
    // Vertices and commands emitted by the last completed pass.
    int lastVertexCount() const { return lastVertices_; }
    int lastCommandCount() const { return lastCommands_; }
    ImGuiContext* context() const { return context_; }

private:
    ImGuiContext* context_ = nullptr;
    bool inFrame_ = false;
    int lastVertices_ = 0;
    int lastCommands_ = 0;
};

}  // namespace engine::ui
