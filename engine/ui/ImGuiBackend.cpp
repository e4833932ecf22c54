/*
 * Turns GUI draws into Dear ImGui vertex data. The backend keeps an ImGui context of its own;
 * BeginPass, Draw and EndPass each make it current and then put the caller's back, so another
 * ImGui user in the process is not disturbed. inFrame_ ties them together: Draw and EndPass do
 * nothing unless a pass is open. Shapes are emitted in the order they arrive, so whoever calls
 * Draw decides what ends up on top.
 */
#include "engine/ui/ImGuiBackend.h"

#include <imgui.h>

#include <algorithm>

namespace engine::ui {
namespace {

// Clamping comes first because a channel above 255 would spill into its neighbour's bits in the
// packed value. Adding 0.5 rounds to nearest: 0.25 gives 63.75, stored as 64.
ImU32 ToImColor(const Color& c) {
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Top-left corner of text of `size` placed in `r` by `a`.
ImVec2 Place(const Rect& r, ImVec2 size, TextAnchor a) {
    // Reads the anchor as a cell of a 3 by 3 grid, numbered row by row. Value 5 is column 2, row
    // 1, so the text gets all the free width and half the free height. Reordering TextAnchor would
    // break this.
    const int i = static_cast<int>(a);
    const float fx = (i % 3) * 0.5f, fy = (i / 3) * 0.5f;
    return {r.x + (r.width - size.x) * fx, r.y + (r.height - size.y) * fy};
}

// Restores the previous current context when it goes out of scope.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* c) : previous_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }

private:
    ImGuiContext* previous_;
};

}  // namespace

ImGuiBackend::ImGuiBackend() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // a renderer uploads this atlas
    ImGui::SetCurrentContext(previous);
}

ImGuiBackend::~ImGuiBackend() {
    // An open frame is closed first, and the inner block restores the caller's context before this
    // one is destroyed.
    if (inFrame_) {
        ContextScope scope(context_);
        ImGui::EndFrame();
    }
    ImGui::DestroyContext(context_);
}

void ImGuiBackend::BeginPass(int screenWidth, int screenHeight, int) {
    ContextScope scope(context_);
    // A pass that was begun but not ended is dropped here: its draws are not rendered and
    // onDrawData is not called for it.
    if (inFrame_) ImGui::EndFrame();
    ImGuiIO& io = ImGui::GetIO();
    // A screen of 0 by 0 becomes 1 by 1, so ImGui gets a positive display size.
    io.DisplaySize =
        ImVec2(static_cast<float>(std::max(1, screenWidth)), static_cast<float>(std::max(1, screenHeight)));
    // ImGui needs a positive time step; a fixed one will do, as nothing drawn here is animated by
    // ImGui.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    inFrame_ = true;
}

void ImGuiBackend::Draw(const GuiDraw& d) {
    if (!inFrame_) return;
    ContextScope scope(context_);
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const ImVec2 lo(d.rect.x, d.rect.y), hi(d.rect.xMax(), d.rect.yMax());
    ImFont* font = ImGui::GetFont();
    const float size = d.fontSize > 0 ? static_cast<float>(d.fontSize) : ImGui::GetFontSize();
    auto text = [&](const Color& c) {
        if (d.text.empty()) return;
        const char* b = d.text.data();
        const char* e = b + d.text.size();
        const ImVec2 extent = font->CalcTextSizeA(size, d.rect.width > 0 ? d.rect.width : FLT_MAX, 0.0f, b, e);
        // Cuts glyphs at the rectangle's edges, so long text does not run over its neighbours.
        const ImVec4 clip(lo.x, lo.y, hi.x, hi.y);
        dl->AddText(font, size, Place(d.rect, extent, d.alignment), ToImColor(c), b, e, d.rect.width, &clip);
    };
    switch (d.kind) {
        case GuiDraw::Kind::Label:
            text(Mul(d.color, d.textColor));
            break;
        case GuiDraw::Kind::Button:
        case GuiDraw::Kind::Box:
            // The GUI colour tints the frame too: with GUI alpha 0.5 the fill is drawn at alpha
            // 0.4.
            dl->AddRectFilled(lo, hi, ToImColor(Mul(d.color, Color(0.25f, 0.25f, 0.25f, 0.8f))), 3.0f);
            dl->AddRect(lo, hi, ToImColor(Mul(d.color, Color(0.6f, 0.6f, 0.6f, 1.0f))), 3.0f);
            text(Mul(d.color, d.textColor));
            break;
        case GuiDraw::Kind::Texture: {
            void* tex = textures ? textures(d.texture) : nullptr;
            if (tex)
                dl->AddImage(static_cast<ImTextureID>(tex), lo, hi, ImVec2(0, 0), ImVec2(1, 1), ToImColor(d.color));
            else
                dl->AddRectFilled(lo, hi, ToImColor(d.color));
            break;
        }
    }
}

void ImGuiBackend::EndPass() {
    if (!inFrame_) return;
    ContextScope scope(context_);
    // Render also ends the ImGui frame, so no EndFrame is needed. The flag is cleared before
    // onDrawData runs, while this context is still current.
    ImGui::Render();
    inFrame_ = false;
    ImDrawData* data = ImGui::GetDrawData();
    lastVertices_ = data ? data->TotalVtxCount : 0;
    lastCommands_ = 0;
    if (data)
        for (int i = 0; i < data->CmdListsCount; ++i) lastCommands_ += data->CmdLists[i]->CmdBuffer.Size;
    if (onDrawData) onDrawData(data);
}

// ImGui owns the returned data, and the next BeginPass invalidates it.
ImDrawData* ImGuiBackend::drawData() const {
    ContextScope scope(context_);
    return ImGui::GetDrawData();
}

}  // namespace engine::ui
