/*
 * Builds the whole PNG in memory before the target file is touched, so a failed encoding leaves an
 * existing file as it was. An empty byte vector is the sign of failure between the two steps.
 */
#include "apps/texture-maker/PngFile.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "engine/core/ReplaceFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace texture_maker {
namespace {

// Appends, so the encoder may deliver its output in one piece or several.
void WriteToVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, int channels, const std::uint8_t* pixels) {
    std::vector<std::uint8_t> out;
    // The last argument is the row stride in bytes, without padding. Clearing drops partial
    // output, so callers need only test for empty.
    if (!stbi_write_png_to_func(WriteToVector, &out, width, height, channels, pixels, width * channels)) out.clear();
    return out;
}

bool WritePngFile(const std::string& file, int width, int height, int channels, const std::uint8_t* pixels,
                  std::string& error) {
    const std::vector<std::uint8_t> bytes = EncodePng(width, height, channels, pixels);
    if (bytes.empty()) {
        error = "cannot encode " + file;
        return false;
    }
    const char* step = "";
    if (!engine::ReplaceFile(file, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, step)) {
        // Takes errno from the failed replace; put no call that could change it before this line.
        error = "cannot write " + file + " (" + step + ": " + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace texture_maker
