/*
 * Decodes a screenshot into packed RGB bytes and reduces it to shares and means between 0 and 1.
 * SurfaceClasses runs Classify on each pixel, and LandClassesAbove counts the resulting shares
 * that reach a limit. An image without pixels measures as 0 throughout.
 */
#include "ShotMeasures.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

namespace shot {

Image LoadShot(const std::string& file) {
    Image img;
    int n = 0;
    // The final 3 makes stb_image deliver three channels whatever the file holds, which the i * 3
    // indexing relies on.
    unsigned char* data = stbi_load(file.c_str(), &img.width, &img.height, &n, 3);
    if (!data) return {};
    img.rgb.assign(data, data + static_cast<std::size_t>(img.width) * img.height * 3);
    stbi_image_free(data);
    return img;
}

double SpaceFraction(const Image& img) {
    std::size_t dark = 0, n = static_cast<std::size_t>(img.width) * img.height;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = &img.rgb[i * 3];
        if (p[0] < kDarkLevel && p[1] < kDarkLevel && p[2] < kDarkLevel) ++dark;
    }
    return n ? static_cast<double>(dark) / n : 0.0;
}

double RegionLuminance(const Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    std::size_t n = 0;
    // The rectangle is half open and clipped to the image; one wholly outside gives 0.
    for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) {
            const std::uint8_t* p = img.at(x, y);
            sum += (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
            ++n;
        }
    return n ? sum / n : 0.0;
}

int Classify(int r, int g, int b) {
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    if (hi < kDarkLevel) return -1;
    const double sat = hi > 0 ? double(hi - lo) / hi : 0.0;
    // The tests run in order and the first match wins, so pale bluish snow must be caught before
    // the sea test.
    if (lo > 150 && sat < 0.22) return kSnow;  // white, a little blue under the haze
    if (b > r + 12 && b >= g) return kSea;
    if (g > r + 6 && g > b + 6) return kGrass;
    if (r >= g && g > b && sat > 0.12) {
        // Sand is light and yellow, rock darker and redder.
        const double yellow = double(g - b) / std::max(1, r - b);
        // (201,186,140) gives 46/61 = 0.75, sand; (128,104,80) gives 24/48 = 0.5, rock.
        return (hi > 120 && yellow > 0.55) ? kSand : kRock;
    }
    return -1;
}

std::array<double, kSurfaceCount> SurfaceClasses(const Image& img) {
    std::array<double, kSurfaceCount> out{};
    const std::size_t n = static_cast<std::size_t>(img.width) * img.height;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = &img.rgb[i * 3];
        const int c = Classify(p[0], p[1], p[2]);
        if (c >= 0) out[static_cast<std::size_t>(c)] += 1.0;
    }
    // Divides by all pixels, unclassified ones included, so the shares may sum to less than 1.
    for (double& v : out) v = n ? v / n : 0.0;
    return out;
}

int LandClassesAbove(const std::array<double, kSurfaceCount>& classes, double share) {
    int k = 0;
    for (int c = kSand; c < kSurfaceCount; ++c) k += classes[static_cast<std::size_t>(c)] >= share;
    return k;
}

}  // namespace shot
