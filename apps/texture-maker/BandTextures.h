#pragma once
// BandTextures: the planet's band textures and normal maps, made from gradient noise. Each
// image tiles seamlessly (its left and right, top and bottom edges continue each other) and is
// fully determined by its band and size. Any thread (no shared state).
//
//   kBandCount                   four height bands, low to high
//   BandName(i)                  "Band1" ... "Band4"
//   BandHeight(i, size)          the band's relief, size x size values in [0, 1], row 0 at top
//   BandAlbedo(i, height)        RGB8 detail texture: near-white, multiplied by the band colour
//   BandNormals(i, height)       RGB8 tangent-space normal map (x right, y up the image, z out)
//   WritePng(file, rgb, size)    atomic PNG write; false with the reason in `error`

#include <cstdint>
#include <string>
#include <vector>

namespace texture_maker {

inline constexpr int kBandCount = 4;

struct Image {
    int size = 0;
    std::vector<std::uint8_t> rgb;  // size * size * 3, row 0 at the top
};

std::string BandName(int band);
std::vector<float> BandHeight(int band, int size);
Image BandAlbedo(int band, const std::vector<float>& height, int size);
Image BandNormals(int band, const std::vector<float>& height, int size);
bool WritePng(const std::string& file, const Image& image, std::string& error);

}  // namespace texture_maker
