#pragma once
// ImmediateGui: the engine module of the immediate-mode GUI pass. Each pass (the engine runs
// guiPassesPerFrame of them) resets the GUI colour and depth, then components' OnGui hooks draw
// through Gui (Gui.h); at the pass end the draws go to the backend, sorted back to front
// (higher depth first; equal depths in call order). Main thread only; one per engine (the
// constructor plugs it into the engine, the destructor unplugs it: declare it after the engine).
//
// HeadlessGuiRecorder keeps every draw of the last frame that had a GUI pass (all its passes),
// so tests can assert "the label '3: 42' was drawn at (12, 40)".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/ui/Gui.h"

namespace engine {
class Engine;
}

namespace engine::ui {

struct GuiDraw {
    enum class Kind { Label, Button, Texture, Box };
    Kind kind = Kind::Label;
    Rect rect;            // pixels, origin top-left, y down
    std::string text;     // Label, Button, Box
    std::string texture;  // Texture
    Color color;          // GUI colour at the call
    Color textColor;      // style text colour (Label)
    int depth = 0;
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    int pass = 0;  // GUI pass of the frame, from 0
};

class GuiBackend {
public:
    virtual ~GuiBackend() = default;
    virtual void BeginPass(int screenWidth, int screenHeight, int pass) = 0;
    // Back to front.
    virtual void Draw(const GuiDraw& d) = 0;
    virtual void EndPass() = 0;
};

class HeadlessGuiRecorder : public GuiBackend {
public:
    void BeginPass(int screenWidth, int screenHeight, int pass) override;
    void Draw(const GuiDraw& d) override;
    void EndPass() override {}

    // Every draw of the last frame with a GUI pass, back to front per pass.
    const std::vector<GuiDraw>& draws() const { return draws_; }
    std::vector<GuiDraw> Labels() const;
    // The first draw of the given kind with exactly this text, or nullptr.
    const GuiDraw* FindText(std::string_view text, GuiDraw::Kind kind = GuiDraw::Kind::Label) const;
    void Clear() { draws_.clear(); }

private:
    std::vector<GuiDraw> draws_;
};

class ImmediateGui : public EngineModule {
public:
    // backend: nullptr uses the built-in headless recorder.
    explicit ImmediateGui(Engine& engine, GuiBackend* backend = nullptr);
    ~ImmediateGui() override;
    ImmediateGui(const ImmediateGui&) = delete;
    ImmediateGui& operator=(const ImmediateGui&) = delete;

    static ImmediateGui* Current();

    void OnFrameBegin() override;
    void OnGuiBegin() override;
    void OnGuiEnd() override;

    HeadlessGuiRecorder& recorder() { return recorder_; }
    bool inPass() const { return inPass_; }
    int passIndex() const { return pass_; }

    // --- used by Gui ---
    void Add(GuiDraw d);
    bool ButtonClicked(const Rect& rect);
    Color color = Color::White();
    int depth = 0;

private:
    Engine& engine_;
    GuiBackend* backend_;
    HeadlessGuiRecorder recorder_;
    std::vector<GuiDraw> pending_;
    bool inPass_ = false;
    int pass_ = -1;
    std::uint64_t frame_ = 0;
    bool havePress_ = false;
    Vec2 pressAt_{0.0f};
    bool released_ = false;
    Vec2 releaseAt_{0.0f};
    ImmediateGui* previous_ = nullptr;
};

}  // namespace engine::ui
