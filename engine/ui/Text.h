#pragma once
// Text: a text element. Main thread only.

#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

class Text : public Graphic {
public:
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font;  // font resource; "" = the default font

    Text() { raycastTarget = false; }
    explicit Text(std::string text) : text_(std::move(text)) { raycastTarget = false; }

    const std::string& text() const { return text_; }
    void SetText(std::string_view text) { text_.assign(text); }

private:
    std::string text_;
};

}  // namespace engine::ui
