#pragma once
// Image and LoadPng: a PNG file read back as 8-bit RGB rows, the top row first, for the checks
// of screenshots. The test program compiles stb_image's implementation once itself
// (STB_IMAGE_IMPLEMENTATION before its own include of stb/stb_image.h).

// stb_image repeats its implementation when included again after it: only its declarations here.
#ifndef STBI_INCLUDE_STB_IMAGE_H
#include <stb/stb_image.h>
#endif

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // row 0 at the top
    const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// The picture, or an empty Image when the file cannot be read.
inline Image LoadPng(const std::filesystem::path& file) {
    Image img;
    int n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &img.width, &img.height, &n, 3);
    if (!data) return {};
    img.rgb.assign(data, data + static_cast<std::size_t>(img.width) * img.height * 3);
    stbi_image_free(data);
    return img;
}

}  // namespace testsupport
