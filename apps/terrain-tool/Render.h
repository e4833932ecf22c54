#pragma once
// Equirectangular pictures of a module over the unit sphere, coloured with an output node's
// colour ramp, and PNG writing.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "noise/ModuleBase.h"
#include "noise/OutputNode.h"

namespace terrain_tool {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // row-major, 3 bytes per pixel
};

// How RenderSphere reports progress on standard error.
enum class Progress {
    None,      // nothing
    Terminal,  // a bar redrawn in place ("\r"), ended with a newline
};

// Pixel (i, j) shows the point at longitude (i + 0.5) / width * 360 - 180 degrees and latitude
// 90 - (j + 0.5) / height * 180 degrees (+y up, longitude 0 along +z, 90 along +x). Rows are
// shared out over `threads` threads (at least 1) and evaluated with the batch API.
Picture RenderSphere(const noise::ModuleBase& module, const noise::OutputNode& ramp, int width, int height, int threads,
                     Progress progress);

// The colour of value v on the ramp color1..color4 at color1Pos..color4Pos (sorted by
// position; linear between neighbours, the end colours beyond). NaN is black.
void RampColor(const noise::OutputNode& ramp, float v, std::uint8_t rgb[3]);

// The ramp colour of value v as linear RGBA (what a viewer that shows sRGB displays as RampColor).
std::array<float, 4> RampColorLinear(const noise::OutputNode& ramp, float v);

// The bytes of an 8-bit RGB PNG of `picture`; false with `error` set on failure.
bool EncodePng(const Picture& picture, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace terrain_tool
