#pragma once
// Font: a TrueType face rasterised with FreeType into one 8-bit coverage atlas per pixel size
// (printable ASCII and Latin-1 at first use of a size; other characters draw as '?'), and the
// layout of text in a rectangle. Needs no GPU: a renderer uploads atlas() pixels whenever its
// version changes. Main thread only.
//
//   Font::Load(path)            nullptr (logged) when the file is not a font FreeType reads
//   Font::DefaultPath()         DejaVu Sans from Debian's fonts-dejavu-core
//   Measure(text, size)         width of the widest line and the height of all lines, pixels
//   Layout(text, size, rect, alignment)   one quad per visible glyph: screen pixels (origin
//                               bottom-left, y up, as UiDraw rects) and atlas coordinates
// Lines are split at '\n'; text is UTF-8.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

class Font {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;  // in the atlas (row 0 at the top)
        int left = 0, top = 0;                    // bitmap offset from the pen, y up
        float advance = 0;
    };
    struct Atlas {
        int pixelSize = 0;
        int width = 0, height = 0;
        std::vector<std::uint8_t> pixels;  // coverage, row 0 at the top
        std::map<char32_t, Glyph> glyphs;
        float ascender = 0, descender = 0, lineHeight = 0;
    };
    struct Quad {
        Rect screen;
        float u0, v0, u1, v1;  // atlas texture coordinates (v down the atlas rows)
    };

    static std::unique_ptr<Font> Load(const std::filesystem::path& path);
    static std::filesystem::path DefaultPath();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const Atlas& AtlasFor(int pixelSize);
    float Measure(std::string_view text, int pixelSize, float* height = nullptr);
    std::vector<Quad> Layout(std::string_view text, int pixelSize, const Rect& rect, TextAnchor alignment);

private:
    Font() = default;
    struct Face;
    std::unique_ptr<Face> face_;
    std::map<int, Atlas> atlases_;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine::ui
