/*
 * Turns UTF-8 text into positioned glyph quads. Text is decoded and split into lines, the atlas
 * for the requested size is built on first use and kept, and measuring and layout both read their
 * metrics from that atlas, so they agree on widths and line heights. The glyph images come from
 * one FreeType face, whose current size and glyph slot change while an atlas is built.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::ui {

struct Font::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes first: closing the library also frees the faces it still owns, so the other
    // order would free this one twice. Load's early returns rely on this to clean up a half-made
    // pair.
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte promises, or -1 for a byte that
        // cannot start a character. C3 A9 gives n = 1 and cp = 3, then (3 << 6) | 0x29 = 0xE9.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = n >= 0 && i + static_cast<std::size_t>(n) < s.size() + (n == 0 ? 1 : 0);
        for (int k = 1; ok && k <= n; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d >> 6) != 2)
                ok = false;
            else
                cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(n) + 1;
    }
    return out;
}

std::filesystem::path Font::DefaultPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

std::unique_ptr<Font> Font::Load(const std::filesystem::path& path) {
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0) {
        Log::Error("Font: FreeType could not start");
        return nullptr;
    }
    if (FT_New_Face(face->library, path.string().c_str(), 0, &face->face) != 0) {
        Log::Error("Font: " + path.string() + " is not a font that can be read");
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    f->face_ = std::move(face);
    return f;
}

Font::~Font() = default;

const Font::Atlas& Font::AtlasFor(int pixelSize) {
    // Out-of-range sizes share the atlas of the nearest limit, so 300 and 256 are one entry; the
    // stored pixelSize is the clamped one.
    pixelSize = std::clamp(pixelSize, 4, 256);
    if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return it->second;
    FT_Face face = face_->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    Atlas a;
    a.pixelSize = pixelSize;
    a.ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    a.descender = static_cast<float>(face->size->metrics.descender) / 64.0f;
    a.lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
    std::vector<char32_t> chars;
    for (char32_t c = 32; c < 127; ++c) chars.push_back(c);
    for (char32_t c = 160; c < 256; ++c) chars.push_back(c);
    // Shelf packing into a square-ish atlas, one pixel of padding around each glyph.
    a.width =
        std::max(128, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(chars.size())) * pixelSize * 1.1f)));
    // Rounds up to a power of two. At size 16 the 191 characters give sqrt(191) * 16 * 1.1, about
    // 243.2, so 244 and then 256.
    a.width = 1 << static_cast<int>(std::ceil(std::log2(static_cast<float>(a.width))));
    struct Bitmap {
        char32_t c;
        Glyph g;
        std::vector<std::uint8_t> px;
    };
    // Pixels are kept aside because the next load overwrites the face's glyph slot, and the atlas
    // height is known only once the last glyph is placed.
    std::vector<Bitmap> bitmaps;
    int x = 1, y = 1, shelf = 0;
    for (char32_t c : chars) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        Bitmap b{c, {}, {}};
        b.g.width = static_cast<int>(bm.width);
        b.g.height = static_cast<int>(bm.rows);
        b.g.left = face->glyph->bitmap_left;
        b.g.top = face->glyph->bitmap_top;
        b.g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
        // A glyph that would leave no padding column at the right edge starts a new shelf below
        // the tallest glyph of this one.
        if (x + b.g.width + 1 > a.width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        b.g.x = x;
        b.g.y = y;
        x += b.g.width + 1;
        shelf = std::max(shelf, b.g.height);
        b.px.resize(static_cast<std::size_t>(b.g.width) * static_cast<std::size_t>(b.g.height));
        // Source rows are pitch bytes apart, which can be more than the width, so the rows are
        // copied out tightly.
        for (int r = 0; r < b.g.height; ++r)
            for (int col = 0; col < b.g.width; ++col)
                b.px[static_cast<std::size_t>(r * b.g.width + col)] = bm.buffer[r * bm.pitch + col];
        bitmaps.push_back(std::move(b));
    }
    a.height = 1 << static_cast<int>(std::ceil(std::log2(static_cast<float>(y + shelf + 2))));
    a.pixels.assign(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height), 0);
    for (const Bitmap& b : bitmaps) {
        for (int r = 0; r < b.g.height; ++r)
            std::copy_n(b.px.data() + static_cast<std::size_t>(r * b.g.width), b.g.width,
                        a.pixels.data() + static_cast<std::size_t>((b.g.y + r) * a.width + b.g.x));
        a.glyphs.emplace(b.c, b.g);
    }
    return atlases_.emplace(pixelSize, std::move(a)).first->second;
}

namespace {

const Font::Glyph* Find(const Font::Atlas& a, char32_t c) {
    auto it = a.glyphs.find(c);
    if (it == a.glyphs.end()) it = a.glyphs.find(U'?');
    return it == a.glyphs.end() ? nullptr : &it->second;
}

std::vector<std::u32string> Lines(std::string_view text) {
    // Starts with one empty line, so empty text still measures one line high and "a\n" counts as
    // two.
    std::vector<std::u32string> lines(1);
    for (char32_t c : DecodeUtf8(text)) {
        if (c == U'\n')
            lines.emplace_back();
        else if (c != U'\r')
            lines.back().push_back(c);
    }
    return lines;
}

float LineWidth(const Font::Atlas& a, const std::u32string& line) {
    float w = 0;
    for (char32_t c : line)
        if (const Font::Glyph* g = Find(a, c)) w += g->advance;
    return w;
}

}  // namespace

float Font::Measure(std::string_view text, int pixelSize, float* height) {
    const Atlas& a = AtlasFor(pixelSize);
    const auto lines = Lines(text);
    float w = 0;
    for (const auto& l : lines) w = std::max(w, LineWidth(a, l));
    if (height) *height = a.lineHeight * static_cast<float>(lines.size());
    return w;
}

std::vector<Font::Quad> Font::Layout(std::string_view text, int pixelSize, const Rect& rect, TextAnchor alignment) {
    const Atlas& a = AtlasFor(pixelSize);
    const auto lines = Lines(text);
    // Counts on the enum running left to right, then top to bottom: 5 gives fx 1 and fy 0.5, the
    // right middle.
    const int i = static_cast<int>(alignment);
    const float fx = static_cast<float>(i % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
    const float fy = static_cast<float>(i / 3) * 0.5f;  // 0 top, 0.5 middle, 1 bottom
    // With a rectangle from y 0 to 100, two lines of 20 and an ascender of 15, middle alignment
    // puts the first baseline at 100 - 60 * 0.5 - 15 = 55 and the next at 35.
    const float blockHeight = a.lineHeight * static_cast<float>(lines.size());
    // Baseline of the first line, y up.
    float baseline = rect.yMax() - (rect.height - blockHeight) * fy - a.ascender;
    std::vector<Quad> quads;
    for (const auto& line : lines) {
        float pen = rect.x + (rect.width - LineWidth(a, line)) * fx;
        for (char32_t c : line) {
            const Glyph* g = Find(a, c);
            if (!g) continue;
            // A space has no pixels and makes no quad, but the pen still moves on.
            if (g->width > 0 && g->height > 0) {
                // Only the drawn position is rounded, which lines atlas texels up with screen
                // pixels; the pen keeps its fraction so errors do not pile up.
                const float x0 = std::round(pen) + static_cast<float>(g->left);
                const float y1 = std::round(baseline) + static_cast<float>(g->top);
                Quad q;
                q.screen = Rect(x0, y1 - static_cast<float>(g->height), static_cast<float>(g->width),
                                static_cast<float>(g->height));
                q.u0 = static_cast<float>(g->x) / static_cast<float>(a.width);
                q.u1 = static_cast<float>(g->x + g->width) / static_cast<float>(a.width);
                q.v0 = static_cast<float>(g->y) / static_cast<float>(a.height);
                q.v1 = static_cast<float>(g->y + g->height) / static_cast<float>(a.height);
                quads.push_back(q);
            }
            pen += g->advance;
        }
        baseline -= a.lineHeight;
    }
    return quads;
}

}  // namespace engine::ui
