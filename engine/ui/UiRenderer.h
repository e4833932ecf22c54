#pragma once
// UiRenderer: the backend that draws the retained UI, and HeadlessUiRenderer, which records
// the last frame's draws (what text is shown where, image fills, slider values). Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

struct UiDraw {
    enum class Kind { Text, Image, Slider };
    enum class FillMethod { Horizontal, Radial360 };
    Kind kind = Kind::Image;
    std::string object;  // the element's scene object name
    Rect rect;           // screen pixels, origin bottom-left
    Color color;         // alpha includes the canvas groups' alpha
    std::string text;    // Text
    int fontSize = 0;    // Text
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string texture;                             // Image
    float fill = 1.0f;                               // Image: drawn fraction
    FillMethod fillMethod = FillMethod::Horizontal;  // Image: left to right, or clockwise from the top
    float value = 0.0f;                              // Slider: normalized value
};

class UiRenderer {
public:
    virtual ~UiRenderer() = default;
    virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
    // Draws in back-to-front order.
    virtual void Draw(const UiDraw& d) = 0;
    virtual void EndFrame() = 0;
};

class HeadlessUiRenderer : public UiRenderer {
public:
    void BeginFrame(int screenWidth, int screenHeight) override;
    void Draw(const UiDraw& d) override;
    void EndFrame() override;

    // Draws of the last completed frame, back to front.
    const std::vector<UiDraw>& lastFrame() const { return last_; }
    // The first draw of the last frame for this object name (and kind), or nullptr.
    const UiDraw* Find(std::string_view object) const;
    const UiDraw* Find(std::string_view object, UiDraw::Kind kind) const;
    // Draws of the last frame showing exactly this text.
    std::vector<const UiDraw*> FindText(std::string_view text) const;
    int frames() const { return frames_; }
    void Clear() { last_.clear(); }

private:
    std::vector<UiDraw> building_;
    std::vector<UiDraw> last_;
    int frames_ = 0;
};

}  // namespace engine::ui
