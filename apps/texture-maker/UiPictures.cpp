/*
 * Draws the interface's pictures from signed distance shapes and per-pixel paints. A maker
 * function fills a Canvas from back to front, so the order of its fills decides what covers what,
 * and Done turns the result into 8-bit RGBA. UiCatalogue ties each path to its maker, MakePicture
 * finds and runs one, and PngBytes and WritePicture encode what it returns. Coordinates are
 * picture pixels with y growing downwards.
 */
#include "apps/texture-maker/UiPictures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "apps/texture-maker/PngFile.h"
#include "engine/ui/Font.h"

namespace texture_maker {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Channels run from 0 to 1 and colour is not multiplied by alpha; Canvas::Over relies on that.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};
Rgba Mix(const Rgba& p, const Rgba& q, double t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}
// Reads 0xRRGGBB, with alpha given apart: 0xffb347 becomes (1.0, 0.70, 0.28).
Rgba Hex(unsigned v, double a = 1.0) {
    return {((v >> 16) & 0xffu) / 255.0, ((v >> 8) & 0xffu) / 255.0, (v & 0xffu) / 255.0, a};
}

// Signed distances in pixels (negative inside).
using Shape = std::function<double(double x, double y)>;
using Paint = std::function<Rgba(double x, double y)>;

// Takes the centre and half sizes, so hw = 124 is 248 pixels wide. qx and qy measure from the
// centres of the corner arcs: the hypot term gives the distance outside, the min term the depth
// inside. With r = 0, a point 3 past one side and 4 past the other is at distance 5.
Shape RoundRect(double cx, double cy, double hw, double hh, double r) {
    return [=](double x, double y) {
        const double qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
    };
}
Shape Circle(double cx, double cy, double r) {
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}
// The radius r runs along the middle of the band: r = 108 with thickness 30 covers radii 93 to
// 123.
Shape Ring(double cx, double cy, double r, double thickness) {
    return [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - thickness * 0.5; };
}
// A line from (x0, y0) to (x1, y1) with round ends, `width` wide.
Shape Line(double x0, double y0, double x1, double y1, double width) {
    // t is the nearest point along the line, and clamping it to 0..1 is what rounds the ends. The
    // two end points must differ, because their squared distance is the divisor.
    return [=](double x, double y) {
        const double dx = x1 - x0, dy = y1 - y0;
        const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - x0 - t * dx, y - y0 - t * dy) - width * 0.5;
    };
}
// Negative only where the point is inside a and outside b. Two nested shapes make a border this
// way.
Shape Minus(Shape a, Shape b) {
    return [=](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}
Shape Below(Shape a, double yMin) {  // the part of `a` at y >= yMin (image rows grow downwards)
    return [=](double x, double y) { return std::max(a(x, y), yMin - y); };
}
Paint Solid(Rgba c) {
    return [=](double, double) { return c; };
}
// Rows beyond y0 and y1 keep the end colours. The two must differ, as their difference is the
// divisor.
Paint Vertical(Rgba top, Rgba bottom, double y0, double y1) {
    return [=](double, double y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0, 1.0)); };
}

// Holds the picture row by row in doubles and rounds only in Done, so stacked translucent fills do
// not pile up rounding errors.
class Canvas {
public:
    Canvas(int w, int h, Rgba clear = {0, 0, 0, 0}) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), clear) {}
    int width() const { return w_; }
    int height() const { return h_; }

    // Paints `paint` over the picture where `shape` covers it (anti-aliased over one pixel).
    void Fill(const Shape& shape, const Paint& paint) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                // Samples the shape at the pixel's centre. A distance of -0.5 or less covers it
                // fully, 0 covers half and 0.5 or more nothing, which gives the soft edge.
                const double cx = x + 0.5, cy = y + 0.5;
                const double cover = std::clamp(0.5 - shape(cx, cy), 0.0, 1.0);
                if (cover > 0.0) Over(x, y, paint(cx, cy), cover);
            }
    }
    void Over(int x, int y, Rgba c, double cover) {
        // Callers may draw past the border, as glyph boxes can; those pixels are dropped.
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        Rgba& d = px_[static_cast<std::size_t>(y * w_ + x)];
        const double a = c.a * cover;
        // Source-over blending. White at 0.5 over opaque black gives alpha 1 and grey 0.5; over a
        // clear pixel it stays white with alpha 0.5, which is why the sums below are divided by
        // the new alpha.
        const double out = a + d.a * (1.0 - a);
        // Both layers are fully clear here, so the division below would be 0 / 0.
        if (out <= 0.0) return;
        d.r = (c.r * a + d.r * d.a * (1.0 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1.0 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1.0 - a)) / out;
        d.a = out;
    }
    Picture Done() const {
        Picture p;
        p.width = w_;
        p.height = h_;
        p.rgba.reserve(px_.size() * 4);
        // Writes R, G, B, A for each pixel, the four channels that PngBytes and WritePicture count
        // on.
        for (const Rgba& c : px_)
            for (double v : {c.r, c.g, c.b, c.a})
                p.rgba.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)));
        return p;
    }

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

// Lettering in the interface's bold face, centred in the box (x, y, w, h) of picture pixels.
void Letters(Canvas& c, const std::string& text, int pixelSize, double x, double y, double w, double h, Rgba colour) {
    // Loaded on the first call and kept for later ones. A null result is kept too, so lettering is
    // then skipped while the rest of the picture is still drawn.
    static std::unique_ptr<engine::ui::Font> font = [] {
        const std::filesystem::path bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        return engine::ui::Font::Load(std::filesystem::exists(bold) ? bold : engine::ui::Font::DefaultPath());
    }();
    if (!font) return;
    const auto& atlas = font->AtlasFor(pixelSize);
    // Layout works in screen pixels with y up from the bottom of the picture.
    const engine::Rect box(static_cast<float>(x), static_cast<float>(c.height() - y - h), static_cast<float>(w),
                           static_cast<float>(h));
    const auto quads = font->Layout(text, pixelSize, box, engine::ui::TextAnchor::MiddleCenter);
    auto blit = [&](Rgba ink) {
        for (const auto& q : quads) {
            // Glyphs are copied one atlas texel to one picture pixel, without scaling, so
            // positions and sizes are rounded to whole pixels first.
            const int qw = static_cast<int>(std::lround(q.screen.width)),
                      qh = static_cast<int>(std::lround(q.screen.height));
            const int ax = static_cast<int>(std::lround(q.u0 * atlas.width));
            const int ay = static_cast<int>(std::lround(q.v0 * atlas.height));
            const int left = static_cast<int>(std::lround(q.screen.x));
            // Turns the quad's y, measured up from the bottom, into a top row: in a picture 360
            // high, y = 40 with height 20 starts at row 300.
            const int top = c.height() - static_cast<int>(std::lround(q.screen.y + q.screen.height));
            for (int j = 0; j < qh; ++j)
                for (int i = 0; i < qw; ++i) {
                    const int sx = ax + i, sy = ay + j;
                    // Rounding can carry a glyph box just past the atlas, so such texels are
                    // skipped before the read.
                    if (sx < 0 || sy < 0 || sx >= atlas.width || sy >= atlas.height) continue;
                    // An atlas byte is the glyph's coverage, and the colour comes from the
                    // caller's ink.
                    const double cover = atlas.pixels[static_cast<std::size_t>(sy * atlas.width + sx)] / 255.0;
                    if (cover > 0.0) c.Over(left + i, top + j, ink, cover);
                }
        }
    };
    blit(colour);
}

// A bus seen from the side, its body `length` long with the front at the right, standing on
// the line y = `ground`.
void DrawBus(Canvas& c, double x, double ground, double length, Rgba paint) {
    // Every main measure is a share of the length, so the bus scales as a whole. A length of 150
    // gives h = 54, and the body then spans from 55.6 to 7.0 pixels above the ground line.
    const double h = length * 0.36;
    c.Fill(RoundRect(x + length * 0.5, ground - h * 0.58, length * 0.5, h * 0.45, h * 0.12),
           Vertical(paint, Mix(paint, Hex(0x000000), 0.25), ground - h, ground));
    // Five side windows, centred from 0.12 to 0.72 of the length; the pane at 0.92 is the front
    // one.
    for (int i = 0; i < 5; ++i)
        c.Fill(RoundRect(x + length * (0.12 + 0.15 * i), ground - h * 0.72, length * 0.055, h * 0.14, 3),
               Solid(Hex(0x9fd8f5)));
    c.Fill(RoundRect(x + length * 0.92, ground - h * 0.66, length * 0.05, h * 0.22, 3), Solid(Hex(0x9fd8f5)));
    c.Fill(RoundRect(x + length * 0.5, ground - h * 0.36, length * 0.48, h * 0.03, 1), Solid(Hex(0xffffff, 0.8)));
    // Wheels come after the body so that they overlap its lower edge, each with a lighter hub on
    // top.
    for (double at : {0.2, 0.78}) {
        c.Fill(Circle(x + length * at, ground - h * 0.15, h * 0.17), Solid(Hex(0x222228)));
        c.Fill(Circle(x + length * at, ground - h * 0.15, h * 0.07), Solid(Hex(0xb8b8c0)));
    }
}

// The sky, the sun, two rows of hills and the road: the title's and the menu's landscape.
void DrawLandscape(Canvas& c, double horizon) {
    const double w = c.width(), h = c.height();
    // Half sizes of a full width and height put the rectangle's edges outside the picture, so the
    // sky covers every pixel.
    c.Fill(RoundRect(w / 2, h / 2, w, h, 0), Vertical(Hex(0x3a8fd9), Hex(0xbfe6ff), 0, horizon));
    c.Fill(Circle(w * 0.86, horizon - h * 0.16, h * 0.07), Solid(Hex(0xfff2a8)));
    c.Fill(Ring(w * 0.86, horizon - h * 0.16, h * 0.1, h * 0.015), Solid(Hex(0xfff2a8, 0.35)));
    for (int row = 0; row < 2; ++row) {
        const double base = horizon + row * h * 0.05;
        const Rgba green = row == 0 ? Hex(0x6fb85a) : Hex(0x4c9a3f);
        c.Fill(
            [=](double x, double y) {
                // The result is negative below the crest, so each hill row fills down to the
                // bottom edge. The crest stays between 0.14 and 0.02 of the height above base: for
                // the title's far row, y = 179.6 to 222.8. The row number changes both wave length
                // and phase, so the two outlines differ.
                const double crest =
                    base - h * 0.06 * (1.0 + std::sin(x / w * kPi * (3.0 + row) + row * 1.7)) - h * 0.02;
                return crest - y;
            },
            Solid(green));
    }
    // Starts 0.13 of the height below the horizon; the near hills have already filled the rows
    // above it.
    c.Fill(RoundRect(w / 2, horizon + h * 0.33, w, h * 0.2, 0), Vertical(Hex(0x4c9a3f), Hex(0x3a7d31), horizon, h));
    // The road covers 0.80 to 0.92 of the height, rows 288 to 331 in the title, where the bus
    // stands at 318. Moving the road means moving the bus too.
    c.Fill(RoundRect(w / 2, h * 0.86, w, h * 0.06, 0), Solid(Hex(0x3b3b40)));
    for (int i = 0; i < 8; ++i)
        c.Fill(RoundRect(w * (0.06 + 0.125 * i), h * 0.86, w * 0.03, h * 0.005, 1), Solid(Hex(0xf2f2e6)));
}

Picture Splash() {
    Canvas c(640, 360);
    c.Fill(RoundRect(320, 180, 320, 180, 0), Vertical(Hex(0x0d2a4a), Hex(0x1c5d8c), 0, 360));
    // A map pin over a ring of roads, above the studio's name (drawn by the scene in the middle).
    c.Fill(Ring(320, 80, 56, 8), Solid(Hex(0xffffff, 0.25)));
    // A pin made of a disc joined by min to a wedge. The wedge begins at y = 66 and narrows to a
    // point where 0.55 * (y - 66) = 34, at about y = 128.
    c.Fill(
        [](double x, double y) {
            const double round = std::hypot(x - 320, y - 66) - 34;
            const double tip = std::max(std::fabs(x - 320) * 1.1 + (y - 66) * 0.55 - 34, 66 - y);
            return std::min(round, std::max(tip, y - 132));
        },
        Vertical(Hex(0xff7a45), Hex(0xd9402b), 30, 132));
    // The pin's hole is painted in a background-like blue, not cut out.
    c.Fill(Circle(320, 66, 13), Solid(Hex(0x15456e)));
    // The box is as wide as the picture, so the line is centred on it, between rows 290 and 320.
    Letters(c, "a driving and walking adventure", 18, 0, 290, 640, 30, Hex(0xbfe6ff));
    return c.Done();
}

Picture Title() {
    Canvas c(640, 360);
    DrawLandscape(c, 230);
    // The game's name is the scene's text at the top, its button low in the middle; the bus
    // drives along the road on the left.
    DrawBus(c, 14, 318, 150, Hex(0xf2c12e));
    return c.Done();
}

Picture MenuBackground() {
    Canvas c(512, 288);
    DrawLandscape(c, 190);
    // A quiet town skyline on the horizon.
    const double blocks[][3] = {{40, 34, 46}, {92, 28, 70}, {140, 36, 40}, {330, 30, 58}, {376, 22, 84}, {420, 40, 50}};
    // Each entry is centre x, width and height. Centring at 190 less half the height puts every
    // foot on the horizon: the block 84 high spans rows 106 to 190. They are painted after the
    // hills and tint them through.
    for (const auto& b : blocks)
        c.Fill(RoundRect(b[0], 190 - b[2] / 2, b[1] / 2, b[2] / 2, 2), Solid(Hex(0x6f8fb0, 0.55)));
    return c.Done();
}

Picture Briefing() {
    Canvas c(640, 360);
    c.Fill(RoundRect(320, 180, 320, 180, 0), Vertical(Hex(0x13233a), Hex(0x0b1424), 0, 360));
    // A faint street map with a dashed route from a start dot to the destination flag.
    for (int i = 1; i < 8; ++i) c.Fill(RoundRect(80.0 * i, 180, 1, 180, 0), Solid(Hex(0x4a6a90, 0.18)));
    for (int j = 1; j < 5; ++j) c.Fill(RoundRect(320, 72.0 * j, 320, 1, 0), Solid(Hex(0x4a6a90, 0.18)));
    // The route keeps to the bottom edge, clear of the typed text in the middle.
    const double route[][2] = {{60, 322}, {200, 322}, {200, 298}, {400, 298}, {400, 322}, {560, 322}, {560, 300}};
    // Must match the number of points in route, since the loop reads point k + 1 as the end of
    // each leg.
    constexpr int kPoints = 7;
    for (int k = 0; k + 1 < kPoints; ++k) {
        const double x0 = route[k][0], y0 = route[k][1], x1 = route[k + 1][0], y1 = route[k + 1][1];
        const double len = std::hypot(x1 - x0, y1 - y0);
        // Dashes start every 18 pixels and run for 9, restarting at each corner. On the 24-pixel
        // leg they cover 0 to 9 and 18 to 24, the min stopping the last at the corner. Round ends
        // add 2 pixels at either side, so a full gap looks 5 wide. Neighbouring points must
        // differ, as len is a divisor.
        for (double t = 0; t < len; t += 18) {
            const double e = std::min(t + 9, len);
            c.Fill(Line(x0 + (x1 - x0) * t / len, y0 + (y1 - y0) * t / len, x0 + (x1 - x0) * e / len,
                        y0 + (y1 - y0) * e / len, 4),
                   Solid(Hex(0xffd23f, 0.5)));
        }
    }
    c.Fill(Circle(60, 322, 8), Solid(Hex(0x5fd35f, 0.8)));
    // The pole rises from the route's last point, and the flag's left edge at 574 - 14 = 560 meets
    // it; move them together.
    c.Fill(Line(560, 300, 560, 262, 3), Solid(Hex(0xffffff, 0.7)));
    c.Fill(RoundRect(574, 270, 14, 9, 1), Solid(Hex(0xff5a4a, 0.8)));
    return c.Done();
}

Picture Fade() {
    // The clear colour alone makes this picture; Canvas's default would leave it transparent.
    Canvas c(8, 8, Rgba{0, 0, 0, 1});
    return c.Done();
}

// Light pictures on transparent corners: the scene tints them.
Picture Button() {
    Canvas c(256, 96);
    // The shadow has the button's own shape 4 pixels lower, so only a strip below the button stays
    // visible.
    c.Fill(RoundRect(128, 50, 124, 44, 24), Solid(Hex(0x000000, 0.35)));  // shadow
    c.Fill(RoundRect(128, 46, 124, 44, 24), Vertical(Hex(0xffb347), Hex(0xe0751a), 2, 90));
    // A rim 4 pixels wide. The inner shape is smaller by 4 in both half sizes and in radius, which
    // keeps the rim even round the corners.
    c.Fill(Minus(RoundRect(128, 46, 124, 44, 24), RoundRect(128, 46, 120, 40, 20)), Solid(Hex(0xfff0d0, 0.9)));
    c.Fill(RoundRect(128, 24, 108, 14, 12), Solid(Hex(0xffffff, 0.22)));  // gloss
    return c.Done();
}

Picture Panel() {
    Canvas c(256, 256);
    c.Fill(RoundRect(128, 128, 126, 126, 34), Vertical(Hex(0xffffff), Hex(0xd8dce6), 0, 256));
    // Same rule as the button's rim, here with 6: 126 to 120 and 34 to 28.
    c.Fill(Minus(RoundRect(128, 128, 126, 126, 34), RoundRect(128, 128, 120, 120, 28)), Solid(Hex(0xa0a8c0)));
    return c.Done();
}

Picture Bar() {
    Canvas c(512, 48);
    // A radius equal to the half height makes the ends full half circles.
    c.Fill(RoundRect(256, 24, 254, 22, 22), Vertical(Hex(0x8ee07a), Hex(0x3fa63a), 2, 46));
    c.Fill(RoundRect(256, 14, 240, 6, 6), Solid(Hex(0xffffff, 0.3)));
    return c.Done();
}

Picture Slider() {
    Canvas c(512, 48);
    c.Fill(RoundRect(256, 24, 250, 10, 10), Vertical(Hex(0x55596a), Hex(0x7b8096), 14, 34));
    // Eleven marks for ten equal steps, from x = 16 to 496, which leaves 16 pixels at either side.
    for (int i = 0; i <= 10; ++i) c.Fill(RoundRect(16 + 48.0 * i, 24, 1.5, 14, 1), Solid(Hex(0xffffff, 0.55)));
    return c.Done();
}

Picture JoystickBase() {
    Canvas c(256, 256);
    c.Fill(Circle(128, 128, 124), Solid(Hex(0xffffff, 0.25)));
    c.Fill(Ring(128, 128, 118, 8), Solid(Hex(0xffffff)));
    // Chevrons pointing up, down, left and right.
    for (int k = 0; k < 4; ++k) {
        // u points outwards and v across it. For k = 0 the tip is at (228, 128) and the arms run
        // back to (210, 110) and (210, 146); k = 1 points down because y grows downwards.
        const double a = k * kPi / 2, ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
        const double tipX = 128 + ux * 100, tipY = 128 + uy * 100;
        for (double side : {-1.0, 1.0})
            c.Fill(Line(tipX, tipY, tipX - ux * 18 + vx * side * 18, tipY - uy * 18 + vy * side * 18, 8),
                   Solid(Hex(0xffffff, 0.9)));
    }
    return c.Done();
}

Picture JoystickStick() {
    Canvas c(128, 128);
    // Sits 3 pixels lower than the knob and still ends at row 127, inside the picture.
    c.Fill(Circle(64, 67, 60), Solid(Hex(0x000000, 0.3)));
    // The shading is centred up and to the left of the knob's middle, so the light seems to come
    // from there. The farthest rim point is about 83 pixels away, a mix of 0.92.
    c.Fill(Circle(64, 64, 60), [](double x, double y) {
        return Mix(Hex(0xffffff), Hex(0xb4bccc), std::clamp(std::hypot(x - 50, y - 46) / 90.0, 0.0, 1.0));
    });
    c.Fill(Ring(64, 64, 44, 3), Solid(Hex(0x8890a4, 0.7)));
    return c.Done();
}

Picture Lock() {
    Canvas c(128, 128);
    c.Fill(Below(Ring(64, 52, 28, 12), 0), Solid(Hex(0xb9c0cc)));
    // Drawn after the shackle's ring, so the body, from row 52 down, hides the ring's lower half.
    c.Fill(RoundRect(64, 86, 44, 34, 8), Vertical(Hex(0xffd45a), Hex(0xd99a1e), 52, 120));
    c.Fill(Circle(64, 80, 9), Solid(Hex(0x3a2a10)));
    // Overlaps the disc above it, and the two together form the keyhole.
    c.Fill(RoundRect(64, 94, 4, 12, 2), Solid(Hex(0x3a2a10)));
    return c.Done();
}

Picture RingPicture() {
    Canvas c(256, 256);
    c.Fill(Ring(128, 128, 108, 30), Vertical(Hex(0xfff07a), Hex(0xffb020), 0, 256));
    // 8 thinner than the ring below on the same radius, so the highlight leaves 4 pixels of the
    // base colour at both edges.
    c.Fill(Ring(128, 128, 108, 30 - 8), Solid(Hex(0xffffff, 0.2)));
    return c.Done();
}

Picture SteeringWheel() {
    Canvas c(256, 256);
    c.Fill(Ring(128, 128, 108, 26), Vertical(Hex(0x4a4e5a), Hex(0x24262e), 0, 256));
    // Spokes to the left, right and bottom. With the round end they reach radius 109, inside the
    // rim's band of 95 to 121, so no gap shows.
    for (double a : {kPi, 0.0, kPi / 2})
        c.Fill(Line(128, 128, 128 + std::cos(a) * 100, 128 + std::sin(a) * 100, 18), Solid(Hex(0x3a3d48)));
    // Covers the place where the spokes meet, so it has to follow them.
    c.Fill(Circle(128, 128, 30), Solid(Hex(0x2c2e36)));
    c.Fill(Circle(128, 128, 14), Solid(Hex(0xffb347)));
    c.Fill(RoundRect(128, 22, 8, 12, 3), Solid(Hex(0xff5a4a)));  // the top mark
    return c.Done();
}

}  // namespace

const std::vector<UiEntry>& UiCatalogue() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. A new picture needs its maker and a line here.
    static const std::vector<UiEntry> entries{
        {"UI/splash", Splash},
        {"UI/title", Title},
        {"UI/menu background", MenuBackground},
        {"UI/briefing", Briefing},
        {"UI/fade", Fade},
        {"UI/button", Button},
        {"UI/panel", Panel},
        {"UI/bar", Bar},
        {"UI/slider", Slider},
        {"UI/joystick base", JoystickBase},
        {"UI/joystick stick", JoystickStick},
        {"UI/lock", Lock},
        {"UI/ring", RingPicture},
        {"UI/steering wheel", SteeringWheel},
    };
    return entries;
}

Picture MakePicture(const std::string& path) {
    // Compares whole paths exactly and draws the picture anew on each call. An unknown path gives
    // a default Picture, so callers should check for that before encoding.
    for (const UiEntry& e : UiCatalogue())
        if (path == e.path) return e.make();
    return {};
}

std::vector<std::uint8_t> PngBytes(const Picture& p) { return EncodePng(p.width, p.height, 4, p.rgba.data()); }

// The channel count of 4 must agree with what Canvas::Done writes. On failure error holds the
// reason from WritePngFile.
bool WritePicture(const std::string& file, const Picture& picture, std::string& error) {
    return WritePngFile(file, picture.width, picture.height, 4, picture.rgba.data(), error);
}

}  // namespace texture_maker
