#pragma once
// Gui: the calls components make from their OnGui hook, routed to the current ImmediateGui.
// Main thread only, during the GUI pass. Without an ImmediateGui they draw nothing (Button
// returns false); the first such call is logged.
//
// Coordinates are screen pixels with the origin at the top-left corner, y down.
// Colour: multiplies every later draw of the pass (white at the start of each pass).
// Depth: lower values draw on top (0 at the start of each pass); each draw keeps the depth set
// when it was made.

#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

struct GuiStyle {
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 0;  // 0: the default size
    Color textColor = Color::White();
};

class Gui {
public:
    static void Label(const Rect& rect, std::string_view text);
    static void Label(const Rect& rect, std::string_view text, const GuiStyle& style);
    // Draws a button; true in the frame a press that began inside `rect` is released inside it
    // (reported in the first GUI pass of that frame only).
    static bool Button(const Rect& rect, std::string_view text);
    static void DrawTexture(const Rect& rect, std::string_view texture);
    // A framed box; its text sits at the top centre unless `alignment` says otherwise.
    static void Box(const Rect& rect, std::string_view text = {});
    static void Box(const Rect& rect, std::string_view text, TextAnchor alignment);

    static Color color();
    static void SetColor(const Color& c);
    static int depth();
    static void SetDepth(int depth);

    static int ScreenWidth();
    static int ScreenHeight();
};

}  // namespace engine::ui
