/*
 * Collects what components draw through the static Gui calls and forwards it when the pass ends.
 * Those calls find the module through a global pointer; each drawing call copies the module's
 * current colour and depth into a GuiDraw and queues it. OnGuiEnd sends the sorted queue to the
 * backend, and to the recorder as well when that is not the backend, so tests can read the draws
 * in both setups. The mouse is sampled once per frame in OnFrameBegin, which must run before the
 * frame's first OnGuiBegin.
 */
#include "engine/ui/ImmediateGui.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"

namespace engine::ui {
namespace {
ImmediateGui* g_currentGui = nullptr;
// Shared by the whole process and not reset, so one misplaced call silences the message for every
// later one.
bool g_warned = false;

// Returns the current module only while its pass is open; on nullptr the caller must return
// without drawing.
ImmediateGui* Drawing(const char* what) {
    ImmediateGui* g = g_currentGui;
    if (g && g->inPass()) return g;
    if (!g_warned) {
        g_warned = true;
        Log::Error(std::string("Gui::") + what + " outside a GUI pass of an ImmediateGui; nothing is drawn");
    }
    return nullptr;
}
}  // namespace

// --- HeadlessGuiRecorder ---

void HeadlessGuiRecorder::BeginPass(int, int, int pass) {
    // Only the first pass clears the list, so the later passes of a frame are added to it.
    if (pass == 0) draws_.clear();
}

void HeadlessGuiRecorder::Draw(const GuiDraw& d) { draws_.push_back(d); }

std::vector<GuiDraw> HeadlessGuiRecorder::Labels() const {
    std::vector<GuiDraw> out;
    for (const auto& d : draws_)
        if (d.kind == GuiDraw::Kind::Label) out.push_back(d);
    return out;
}

// The pointer refers into draws_, so it is good only until the list next changes.
const GuiDraw* HeadlessGuiRecorder::FindText(std::string_view text, GuiDraw::Kind kind) const {
    for (const auto& d : draws_)
        if (d.kind == kind && d.text == text) return &d;
    return nullptr;
}

// --- ImmediateGui ---

ImmediateGui::ImmediateGui(Engine& engine, GuiBackend* backend)
    : engine_(engine), backend_(backend ? backend : &recorder_) {
    // The backend is not owned: it must stay alive for as long as passes run.
    engine_.AddModule(*this);
    // Modules nest: the newest one receives the Gui calls and, when destroyed, gives them back to
    // the one it replaced.
    previous_ = g_currentGui;
    g_currentGui = this;
}

ImmediateGui::~ImmediateGui() {
    engine_.RemoveModule(*this);
    if (g_currentGui == this) g_currentGui = previous_;
}

ImmediateGui* ImmediateGui::Current() { return g_currentGui; }

void ImmediateGui::OnFrameBegin() {
    const Input& in = engine_.input();
    const float h = static_cast<float>(Screen::height());
    // Input has y up, so it is flipped: at height 600, a mouse y of 590 becomes 10.
    const Vec2 p{in.mousePosition().x, h - in.mousePosition().y};  // GUI space: y down
    // The press is kept across frames, since the release often comes many frames later. A press
    // and release within one frame also count, as both are read here.
    if (in.GetMouseButtonDown(0)) {
        havePress_ = true;
        pressAt_ = Vec2(in.mousePressPosition().x, h - in.mousePressPosition().y);
    }
    // Overwritten every frame, so a release in a frame without a GUI pass is lost instead of being
    // reported late.
    released_ = in.GetMouseButtonUp(0);
    if (released_) releaseAt_ = p;
    // OnGuiBegin increments first, which makes the first pass number 0.
    pass_ = -1;
    ++frame_;
}

void ImmediateGui::OnGuiBegin() {
    ++pass_;
    inPass_ = true;
    color = Color::White();
    depth = 0;
    pending_.clear();
    const int w = Screen::width(), h = Screen::height();
    backend_->BeginPass(w, h, pass_);
    if (backend_ != &recorder_) recorder_.BeginPass(w, h, pass_);
}

void ImmediateGui::OnGuiEnd() {
    // Closed before the draws go out, so a Gui draw call made from the backend is refused and
    // cannot grow pending_ during the loop.
    inPass_ = false;
    // Back to front: higher depth first; equal depths keep call order.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const GuiDraw& a, const GuiDraw& b) { return a.depth > b.depth; });
    for (const GuiDraw& d : pending_) {
        backend_->Draw(d);
        // Without this check the built-in recorder would store each draw twice when it is the
        // backend.
        if (backend_ != &recorder_) recorder_.Draw(d);
    }
    backend_->EndPass();
    pending_.clear();
    if (pass_ == 0 && released_) {
        // The click has been reported in this pass; later passes of the frame see none.
        released_ = false;
        havePress_ = false;
    }
}

void ImmediateGui::Add(GuiDraw d) {
    d.pass = pass_;
    pending_.push_back(std::move(d));
}

// Both points are tested against the rectangle passed now, not the one shown when the press began.
// Pressing at x 10 and releasing at x 50 does not click a button spanning 0 to 40. A match does
// not use up the click, so overlapping buttons can all return true.
bool ImmediateGui::ButtonClicked(const Rect& rect) {
    return pass_ == 0 && released_ && havePress_ && rect.Contains(pressAt_) && rect.Contains(releaseAt_);
}

// --- Gui ---

void Gui::Label(const Rect& rect, std::string_view text) { Label(rect, text, GuiStyle{}); }

void Gui::Label(const Rect& rect, std::string_view text, const GuiStyle& style) {
    ImmediateGui* g = Drawing("Label");
    if (!g) return;
    GuiDraw d;
    d.kind = GuiDraw::Kind::Label;
    d.rect = rect;
    d.text = std::string(text);
    d.color = g->color;
    d.textColor = style.textColor;
    d.depth = g->depth;
    d.fontSize = style.fontSize;
    d.alignment = style.alignment;
    g->Add(std::move(d));
}

bool Gui::Button(const Rect& rect, std::string_view text) {
    ImmediateGui* g = Drawing("Button");
    if (!g) return false;
    GuiDraw d;
    d.kind = GuiDraw::Kind::Button;
    d.rect = rect;
    d.text = std::string(text);
    d.color = g->color;
    d.textColor = Color::White();
    d.depth = g->depth;
    d.alignment = TextAnchor::MiddleCenter;
    g->Add(std::move(d));
    // The answer comes from input sampled at frame start, so it is ready although the button
    // itself is drawn only at the pass end.
    return g->ButtonClicked(rect);
}

void Gui::DrawTexture(const Rect& rect, std::string_view texture) {
    ImmediateGui* g = Drawing("DrawTexture");
    if (!g) return;
    GuiDraw d;
    d.kind = GuiDraw::Kind::Texture;
    d.rect = rect;
    d.texture = std::string(texture);
    d.color = g->color;
    d.depth = g->depth;
    g->Add(std::move(d));
}

void Gui::Box(const Rect& rect, std::string_view text) { Box(rect, text, TextAnchor::UpperCenter); }

void Gui::Box(const Rect& rect, std::string_view text, TextAnchor alignment) {
    ImmediateGui* g = Drawing("Box");
    if (!g) return;
    GuiDraw d;
    d.kind = GuiDraw::Kind::Box;
    d.rect = rect;
    d.text = std::string(text);
    d.color = g->color;
    d.depth = g->depth;
    d.alignment = alignment;
    g->Add(std::move(d));
}

// Unlike the drawing calls, the colour and depth accessors work outside a pass and log nothing,
// but the next OnGuiBegin overwrites a value set there.
Color Gui::color() { return g_currentGui ? g_currentGui->color : Color::White(); }
void Gui::SetColor(const Color& c) {
    if (g_currentGui) g_currentGui->color = c;
}
int Gui::depth() { return g_currentGui ? g_currentGui->depth : 0; }
void Gui::SetDepth(int d) {
    if (g_currentGui) g_currentGui->depth = d;
}

int Gui::ScreenWidth() { return Screen::width(); }
int Gui::ScreenHeight() { return Screen::height(); }

}  // namespace engine::ui
