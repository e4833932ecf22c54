#pragma once
// Offscreen drawing for tests: one EGL surfaceless context for the whole test program, a
// headless engine whose resources are the content folder, and helpers that measure pictures.
// A test skips (with the reason) only when EGL cannot start at all.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/math/Color.h"
#include "engine/platform/EglOffscreenContext.h"

namespace offscreen {

// The program's context, made once; nullptr (and the reason) when EGL cannot start.
inline engine::platform::EglOffscreenContext* Context(std::string* why = nullptr) {
    static std::string reason;
    static std::unique_ptr<engine::platform::EglOffscreenContext> context =
        engine::platform::EglOffscreenContext::Create(reason);
    if (why) *why = reason;
    if (context) context->MakeCurrent();
    return context.get();
}

#define OFFSCREEN_OR_SKIP()                                                                   \
    do {                                                                                      \
        std::string offscreenWhy;                                                             \
        if (!::offscreen::Context(&offscreenWhy)) GTEST_SKIP() << "no EGL: " << offscreenWhy; \
    } while (0)

// An RGBA8 picture, row 0 at the bottom.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    engine::Color At(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
    }
    // Mean colour of the pixels with x0 <= x < x1, y0 <= y < y1 (fractions of the size).
    engine::Color Mean(float fx0, float fy0, float fx1, float fy1) const {
        const int x0 = static_cast<int>(fx0 * width), x1 = static_cast<int>(fx1 * width);
        const int y0 = static_cast<int>(fy0 * height), y1 = static_cast<int>(fy1 * height);
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const engine::Color c = At(x, y);
                r += c.r;
                g += c.g;
                b += c.b;
                ++n;
            }
        if (n == 0) return engine::Color::Black();
        return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1.0f};
    }
    // Share of pixels farther than `tolerance` (any channel) from `background`.
    double Coverage(const engine::Color& background, float tolerance = 0.04f) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const engine::Color c = At(x, y);
                if (std::abs(c.r - background.r) > tolerance || std::abs(c.g - background.g) > tolerance ||
                    std::abs(c.b - background.b) > tolerance)
                    ++n;
            }
        return static_cast<double>(n) / (static_cast<double>(width) * height);
    }
};

// Writes the picture as a PNG into $TG_TEST_PICTURES (when set) for a person to look at.
void SavePng(const char* path, int width, int height, const std::uint8_t* topRowFirstRgba);
inline void Save(const Picture& p, const std::string& name) {
    const char* dir = std::getenv("TG_TEST_PICTURES");
    if (!dir || p.width == 0) return;
    std::vector<std::uint8_t> flipped(p.rgba.size());
    const std::size_t row = static_cast<std::size_t>(p.width) * 4u;
    for (int y = 0; y < p.height; ++y)
        std::copy_n(p.rgba.data() + static_cast<std::size_t>(p.height - 1 - y) * row, row,
                    flipped.data() + static_cast<std::size_t>(y) * row);
    std::filesystem::create_directories(dir);
    SavePng((std::filesystem::path(dir) / (name + ".png")).string().c_str(), p.width, p.height, flipped.data());
}

inline engine::EngineOptions ContentEngine() {
    engine::EngineOptions o;
    o.persistentPrefs = false;
    o.resourcesRoot = TG_CONTENT_DIR;
    return o;
}

}  // namespace offscreen
