#pragma once
// Texture: a 2D image of linear RGBA float pixels, row 0 at the bottom. Main thread only
// (a const texture may be read from any thread).
//
//   Texture(w, h, fill)       made from code
//   LoadPng(path) / LoadPngFromMemory(bytes)   decoded PNG (8-bit channels / 255); nullptr and a
//                             log line on failure
//   width height GetPixel SetPixel           whole pixels (coordinates wrap or clamp per wrapMode)
//   version                   changes with every SetPixel (a renderer uploads the texture again)
//   GetPixelBilinear(u, v)    bilinear sample at texture coordinates; pixel centres sit at
//                             ((x + 0.5) / w, (y + 0.5) / h)

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

enum class TextureWrap { Repeat, Clamp };

class Texture {
public:
    Texture(int width, int height, const Color& fill = Color::Black());

    static std::shared_ptr<Texture> LoadPng(const std::string& path);
    static std::shared_ptr<Texture> LoadPngFromMemory(std::span<const std::uint8_t> bytes);

    std::string name;
    TextureWrap wrapMode = TextureWrap::Repeat;

    int width() const { return width_; }
    int height() const { return height_; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    std::uint64_t version() const { return version_; }
    Color GetPixelBilinear(float u, float v) const;
    const std::vector<Color>& pixels() const { return pixels_; }

private:
    int WrapIndex(int i, int n) const;

    int width_;
    int height_;
    std::vector<Color> pixels_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
