/*
 * Compiles stb's PNG writer with static linkage, so its symbols cannot clash with another source's
 * copy, and wraps it for the tests.
 */
#include "tests/engine/render/OffscreenFixture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace offscreen {

// Rows are tightly packed RGBA: 200 pixels give an 800-byte stride.
void SavePng(const char* path, int width, int height, const std::uint8_t* rgba) {
    stbi_write_png(path, width, height, 4, rgba, width * 4);
}

}  // namespace offscreen
