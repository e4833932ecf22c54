#pragma once
// ShotMeasures: what a person would check on a planet screenshot, as numbers. Main thread.
//
//   LoadShot             an 8-bit RGB image from a PNG file (empty on failure)
//   SpaceFraction        share of pixels that are dark space (every channel below a threshold)
//   RegionLuminance      mean luminance of a rectangle of the image
//   SurfaceClasses       how the lit surface pixels split into sea, sand, grass, rock and snow
//                        by colour, as shares of all pixels

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace shot {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // row 0 at the top
    bool empty() const { return rgb.empty(); }
    const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

Image LoadShot(const std::string& file);

inline constexpr int kDarkLevel = 28;  // of 255
double SpaceFraction(const Image& img);
double RegionLuminance(const Image& img, int x0, int y0, int x1, int y1);

enum Surface { kSea, kSand, kGrass, kRock, kSnow, kSurfaceCount };
std::array<double, kSurfaceCount> SurfaceClasses(const Image& img);
// Classes holding at least `share` of the pixels, land classes only.
int LandClassesAbove(const std::array<double, kSurfaceCount>& classes, double share);
// The class of one colour, or -1 for space, haze and anything else.
int Classify(int r, int g, int b);

}  // namespace shot
