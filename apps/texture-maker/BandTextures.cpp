/*
 * Makes each band's tile from one row of kLooks, which sets its noise, brightness range, tint and
 * bump. BandHeight comes first; its field is then passed to both BandAlbedo and BandNormals, with
 * the same band and size, so that colour and slopes show the same relief. The band index goes
 * straight into the table, so it must lie in 0 to kBandCount - 1.
 */
#include "apps/texture-maker/BandTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "apps/texture-maker/PngFile.h"
#include "noise/Fbm.h"

namespace texture_maker {
namespace {

struct BandLook {
    float frequency;  // noise cycles per tile
    int octaves;
    bool ridged;
    bool billow;
    float seed;
    float lowLum;  // luminance at relief 0 and 1
    float highLum;
    float tint[3];  // colour multiplied in, mostly near white
    float bump;     // normal-map slope factor
};

// Low rock with ridges, sand grain, grass blotches, soft snow.
const BandLook kLooks[kBandCount] = {
    {6.0f, 6, true, false, 11.0f, 0.55f, 1.0f, {1.0f, 0.97f, 0.93f}, 6.0f},
    {14.0f, 5, false, false, 23.0f, 0.80f, 1.0f, {1.0f, 0.98f, 0.94f}, 2.5f},
    {8.0f, 5, false, true, 37.0f, 0.68f, 1.0f, {0.95f, 1.0f, 0.92f}, 3.5f},
    {4.0f, 4, false, false, 53.0f, 0.86f, 1.0f, {0.97f, 0.99f, 1.0f}, 1.5f},
};

// The clamp comes before the cast, since a value over 255 would otherwise wrap round to a dark
// byte.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::string BandName(int band) { return "Band" + std::to_string(band + 1); }

std::vector<float> BandHeight(int band, int size) {
    const BandLook& look = kLooks[band];
    const noise::Fbm fbm(1.0f, 2.0f, 0.5f, look.octaves, look.seed, look.ridged, look.billow);
    const float f = look.frequency;
    // F(u, v) blended with its copies one tile away: the result wraps at both edges.
    auto raw = [&](float u, float v) { return fbm.GetValue(u * f, v * f, look.seed * 0.37f); };
    std::vector<float> h(static_cast<std::size_t>(size) * size);
    float lo = 1e30f, hi = -1e30f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // At u = 0 the weights leave only raw(0, v); as u nears 1 they leave raw(u - 1, v),
            // which nears the same value, so the edges meet. The same holds for v. Dividing by
            // size, not size - 1, keeps the edge column from appearing twice.
            const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
            const float value = raw(u, v) * (1 - u) * (1 - v) + raw(u - 1, v) * u * (1 - v) +
                                raw(u - 1, v - 1) * u * v + raw(u, v - 1) * (1 - u) * v;
            h[static_cast<std::size_t>(y) * size + x] = value;
            lo = std::min(lo, value);
            hi = std::max(hi, value);
        }
    // A flat field has no span, so 1 stands in and every value becomes 0 instead of a division by
    // zero.
    const float span = hi > lo ? hi - lo : 1.0f;
    for (float& value : h) value = (value - lo) / span;
    return h;
}

Image BandAlbedo(int band, const std::vector<float>& height, int size) {
    const BandLook& look = kLooks[band];
    Image img{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 3)};
    for (std::size_t i = 0; i < height.size(); ++i) {
        // Band 0 at height 0.5 gives 0.55 + 0.45 * 0.5 = 0.775; its blue tint 0.93 makes that
        // 0.721, byte 184.
        const float lum = look.lowLum + (look.highLum - look.lowLum) * height[i];
        for (int c = 0; c < 3; ++c) img.rgb[i * 3 + c] = ToByte(lum * look.tint[c]);
    }
    return img;
}

Image BandNormals(int band, const std::vector<float>& height, int size) {
    const float bump = kLooks[band].bump;
    Image img{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 3)};
    // Wraps the lookup so that slopes at the border use the opposite edge: with size 256, x = -1
    // reads column 255.
    auto at = [&](int x, int y) {
        x = (x % size + size) % size;
        y = (y % size + size) % size;
        return height[static_cast<std::size_t>(y) * size + x];
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Central differences in texels of a 256 tile; image y runs down, normal y up.
            const float scale = bump * static_cast<float>(size) / 256.0f;
            // Doubling the size halves the height step between neighbouring texels, and the factor
            // size / 256 makes up for it, so the slopes keep their strength.
            const float dx = (at(x + 1, y) - at(x - 1, y)) * 0.5f * scale;
            const float dy = (at(x, y - 1) - at(x, y + 1)) * 0.5f * scale;
            float n[3] = {-dx, -dy, 1.0f};
            const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * size + x) * 3];
            // Maps -1..1 to a byte; flat ground gives (128, 128, 255).
            for (int c = 0; c < 3; ++c) p[c] = ToByte(n[c] / len * 0.5f + 0.5f);
        }
    return img;
}

bool WritePng(const std::string& file, const Image& image, std::string& error) {
    return WritePngFile(file, image.size, image.size, 3, image.rgb.data(), error);
}

}  // namespace texture_maker
