/*
 * Checks textures built pixel by pixel, sampled with filtering, and loaded from PNG data. Row 0 is
 * the bottom row throughout, so loading has to flip the top-first order of the file. The sampling
 * test builds a fresh 2 x 2 texture for each case, while the loading tests write a real temporary
 * file or capture the log to see how failures are reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// The tolerance absorbs float rounding from blending and from 8-bit channels.
void ExpectColorNear(const Color& a, const Color& b) {
    EXPECT_NEAR(a.r, b.r, 1e-5f);
    EXPECT_NEAR(a.g, b.g, 1e-5f);
    EXPECT_NEAR(a.b, b.b, 1e-5f);
    EXPECT_NEAR(a.a, b.a, 1e-5f);
}

// 2 x 2: black, red (bottom row), green, white (top row).
Texture Quad(TextureWrap wrap) {
    Texture t(2, 2);
    t.wrapMode = wrap;
    t.SetPixel(0, 0, Color(0, 0, 0, 1));
    t.SetPixel(1, 0, Color(1, 0, 0, 1));
    t.SetPixel(0, 1, Color(0, 1, 0, 1));
    t.SetPixel(1, 1, Color(1, 1, 1, 1));
    return t;
}

}  // namespace

TEST(Texture, PixelsMadeFromCode) {
    Texture t(3, 2, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.height(), 2);
    EXPECT_EQ(t.GetPixel(2, 1), Color(0.5f, 0.5f, 0.5f, 1));
    t.SetPixel(2, 1, Color::White());
    EXPECT_EQ(t.GetPixel(2, 1), Color::White());
    // On this 3 x 2 texture, (-1, -1) wraps to (2, 1), the one white pixel.
    EXPECT_EQ(t.GetPixel(-1, -1), Color::White());  // repeats
    t.wrapMode = TextureWrap::Clamp;
    // Clamping (7, 9) gives (2, 1) again; repeating would give (1, 1), which is still grey, so
    // this tells the two modes apart.
    EXPECT_EQ(t.GetPixel(7, 9), Color::White());
}

TEST(Texture, BilinearSampling) {
    struct Case {
        TextureWrap wrap;
        float u, v;
        Color expected;
    };
    // Pixel centres of a 2 x 2 texture lie at 0.25 and 0.75. At (0.5, 0.5) all four pixels weigh a
    // quarter: red and green each come from two of them, giving 0.5, and blue from white alone,
    // giving 0.25. With Repeat, u = 1.75 and v = -0.25 both wrap to 0.75, the white centre.
    const Case cases[] = {
        {TextureWrap::Clamp, 0.25f, 0.25f, {0, 0, 0, 1}},  // pixel centre
        {TextureWrap::Clamp, 0.75f, 0.75f, {1, 1, 1, 1}},
        {TextureWrap::Clamp, 0.5f, 0.25f, {0.5f, 0, 0, 1}},  // between two centres
        {TextureWrap::Clamp, 0.5f, 0.5f, {0.5f, 0.5f, 0.25f, 1}},
        {TextureWrap::Clamp, 0.0f, 0.0f, {0, 0, 0, 1}},  // clamped edge
        {TextureWrap::Clamp, -3.0f, 0.75f, {0, 1, 0, 1}},
        {TextureWrap::Repeat, 0.0f, 0.25f, {0.5f, 0, 0, 1}},  // blends across the seam
        {TextureWrap::Repeat, 1.75f, -0.25f, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "u=" << c.u << " v=" << c.v);
        ExpectColorNear(Quad(c.wrap).GetPixelBilinear(c.u, c.v), c.expected);
    }
}

TEST(Texture, LoadsPngWithRowZeroAtTheBottom) {
    // 2 x 1 image written top row first: a red pixel and a half-transparent blue one; plus a
    // second row below them.
    const unsigned char rgba[] = {255, 0,   0, 255, 0,   0,   255, 128,   // top row
                                  0,   255, 0, 255, 255, 255, 255, 255};  // bottom row
    // The process id keeps test processes running side by side from sharing one file.
    const auto path =
        std::filesystem::temp_directory_path() / ("engine_render_texture_test_" + std::to_string(::getpid()) + ".png");
    ASSERT_NE(stbi_write_png(path.c_str(), 2, 2, 4, rgba, 8), 0);
    auto tex = Texture::LoadPng(path.string());
    // Removed before the next assertion, so a failed load leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->height(), 2);
    EXPECT_EQ(tex->GetPixel(0, 1), Color(1, 0, 0, 1));
    // Blue stays at 1 beside an alpha of 128/255, so colour is not premultiplied.
    ExpectColorNear(tex->GetPixel(1, 1), Color(0, 0, 1, 128 / 255.0f));
    EXPECT_EQ(tex->GetPixel(0, 0), Color(0, 1, 0, 1));
}

TEST(Texture, BrokenPngLogsAndYieldsNothing) {
    // Has to exist before the loads so that it receives their messages.
    LogCapture log;
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_EQ(Texture::LoadPngFromMemory(junk), nullptr);
    EXPECT_EQ(Texture::LoadPng("/nonexistent/file.png"), nullptr);
    const auto lines = log.lines();
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(lines.size(), 2u);
    // rfind from position 0 matches only a prefix, leaving the decoder's own reason unchecked.
    EXPECT_EQ(lines[0].rfind("Texture: PNG could not be decoded: ", 0), 0u);
    EXPECT_EQ(lines[1], "Texture: file not found: /nonexistent/file.png");
}
