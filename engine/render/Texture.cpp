/*
 * Decodes PNG data into a grid of float colours and reads it back by texel or with bilinear
 * filtering. LoadPng reads a file and leaves decoding to LoadPngFromMemory; both report failure
 * with a log line and a null pointer. Texel access passes through WrapIndex, so out-of-range
 * coordinates are clamped or repeated according to wrapMode.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

#include <fstream>
#include <iterator>

namespace engine {

// At least 1x1, so there is a texel to read and WrapIndex does not divide by zero.
Texture::Texture(int width, int height, const Color& fill)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

std::shared_ptr<Texture> Texture::LoadPngFromMemory(std::span<const std::uint8_t> bytes) {
    // The decoder takes the length as an int, so larger inputs are refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        Log::Error("Texture: not a PNG image");
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which the four-byte steps below rely on.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        Log::Error(std::string("Texture: PNG could not be decoded: ") + stbi_failure_reason());
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(w, h);
    // The file's first row is the top of the image; row 0 here is the bottom.
    for (int y = 0; y < h; ++y) {
        // With h = 4, y = 0 reads file row 3 and y = 3 reads file row 0.
        const stbi_uc* row = data + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4u;
        for (int x = 0; x < w; ++x) {
            const stbi_uc* p = row + static_cast<std::size_t>(x) * 4u;
            tex->SetPixel(x, y, Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f));
        }
    }
    stbi_image_free(data);
    return tex;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Texture: file not found: " + path);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto tex = LoadPngFromMemory(bytes);
    if (tex) tex->name = path;
    return tex;
}

int Texture::WrapIndex(int i, int n) const {
    if (wrapMode == TextureWrap::Clamp) return std::clamp(i, 0, n - 1);
    // The remainder keeps the sign of i: for n = 4, -1 gives -1 and is raised to 3, while 5 gives
    // 1.
    const int m = i % n;
    return m < 0 ? m + n : m;
}

Color Texture::GetPixel(int x, int y) const {
    return pixels_[static_cast<std::size_t>(WrapIndex(y, height_)) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(WrapIndex(x, width_))];
}

void Texture::SetPixel(int x, int y, const Color& c) {
    ++version_;
    pixels_[static_cast<std::size_t>(WrapIndex(y, height_)) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(WrapIndex(x, width_))] = c;
}

Color Texture::GetPixelBilinear(float u, float v) const {
    // NaN and infinity have no texel and could not be converted to int below.
    if (!std::isfinite(u) || !std::isfinite(v)) return GetPixel(0, 0);
    // Texel centres lie at half steps, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5, an
    // even mix of texels 1 and 2.
    const double fx = static_cast<double>(u) * width_ - 0.5;
    const double fy = static_cast<double>(v) * height_ - 0.5;
    const double x0d = std::floor(fx), y0d = std::floor(fy);
    const float tx = static_cast<float>(fx - x0d), ty = static_cast<float>(fy - y0d);
    // Reduce far-away coordinates before converting to int (the pattern repeats or clamps).
    auto reduce = [this](double i, int n) {
        // The limits -1 and n are enough: from either one, both neighbours clamp to the same edge
        // texel.
        if (wrapMode == TextureWrap::Clamp) return static_cast<int>(std::clamp(i, -1.0, static_cast<double>(n)));
        // fmod keeps the sign, so -5 with n = 4 gives -1, which WrapIndex turns into 3.
        return static_cast<int>(std::fmod(i, static_cast<double>(n)));
    };
    const int x0 = reduce(x0d, width_), y0 = reduce(y0d, height_);
    const Color a = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    const Color b = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::Lerp(a, b, ty);
}

}  // namespace engine
