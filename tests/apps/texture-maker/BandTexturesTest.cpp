/*
 * Checks the height, albedo and normal maps made for each band, and the PNG writer, by measured
 * properties and not against stored pictures. BandHeight comes first: its result goes to
 * BandAlbedo or BandNormals with the same size, and these return three bytes per texel. One test
 * feeds BandNormals hand-made ramps instead, so that the direction of the tilt is known
 * beforehand. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "apps/texture-maker/BandTextures.h"

using namespace texture_maker;

namespace {

constexpr int kSize = 64;

// Mean absolute step between neighbouring texels across the wrap seam and inside the image.
struct Steps {
    double seam = 0;
    double inside = 0;
};
// Compares the last column and row with the first, as they meet when the tile repeats, and the two
// middle columns and rows with each other. Heights are row by row, index y * size + x.
Steps SeamSteps(const std::vector<float>& h, int size) {
    Steps s;
    for (int y = 0; y < size; ++y) {
        s.seam += std::fabs(h[y * size + size - 1] - h[y * size]);
        s.inside += std::fabs(h[y * size + size / 2] - h[y * size + size / 2 - 1]);
    }
    for (int x = 0; x < size; ++x) {
        s.seam += std::fabs(h[(size - 1) * size + x] - h[x]);
        s.inside += std::fabs(h[(size / 2) * size + x] - h[(size / 2 - 1) * size + x]);
    }
    // Each sum holds one step per row and one per column, so 128 steps at size 64.
    s.seam /= 2 * size;
    s.inside /= 2 * size;
    return s;
}

// Plain mean of all channel bytes scaled to 0..1, with no weighting of red, green and blue. The
// image must not be empty, or this divides by zero.
double MeanLuminance(const Image& img) {
    double sum = 0;
    for (std::uint8_t b : img.rgb) sum += b;
    return sum / img.rgb.size() / 255.0;
}

}  // namespace

TEST(BandTextures, EveryBandTilesAndHasRelief) {
    for (int band = 0; band < kBandCount; ++band) {
        SCOPED_TRACE(BandName(band));
        const auto h = BandHeight(band, kSize);
        ASSERT_EQ(h.size(), static_cast<std::size_t>(kSize * kSize));
        // Starting from the opposite ends means the exact checks below pass only if the map
        // reaches both 0 and 1 and never leaves that range.
        float lo = 1, hi = 0;
        for (float v : h) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_EQ(lo, 0.0f);
        EXPECT_EQ(hi, 1.0f);
        // The seam is no rougher than the middle of the tile.
        const Steps s = SeamSteps(h, kSize);
        // Without this floor a nearly flat map would pass the seam check through its 1e-3
        // allowance.
        EXPECT_GT(s.inside, 0.005);
        EXPECT_LT(s.seam, s.inside * 2.0 + 1e-3);
        EXPECT_EQ(h, BandHeight(band, kSize));  // deterministic
    }
}

TEST(BandTextures, AlbedoIsNearWhiteDetailAndBandsDiffer) {
    std::vector<std::vector<float>> heights;
    for (int band = 0; band < kBandCount; ++band) heights.push_back(BandHeight(band, kSize));
    for (int band = 0; band < kBandCount; ++band) {
        SCOPED_TRACE(BandName(band));
        const Image img = BandAlbedo(band, heights[band], kSize);
        ASSERT_EQ(img.rgb.size(), static_cast<std::size_t>(kSize * kSize * 3));
        const double mean = MeanLuminance(img);
        EXPECT_GT(mean, 0.55);  // the band colour, not the texture, sets the hue
        EXPECT_LE(mean, 1.0);
        int darkest = 255;
        for (std::uint8_t b : img.rgb) darkest = std::min<int>(darkest, b);
        EXPECT_LT(darkest, 240);  // visible detail
        // Looking only at earlier bands compares each pair once.
        for (int other = 0; other < band; ++other) EXPECT_NE(heights[band], heights[other]);
    }
}

TEST(BandTextures, NormalMapsAreUnitLengthAndFaceOut) {
    for (int band = 0; band < kBandCount; ++band) {
        SCOPED_TRACE(BandName(band));
        const Image img = BandNormals(band, BandHeight(band, kSize), kSize);
        double meanZ = 0, maxTilt = 0;
        for (std::size_t i = 0; i < img.rgb.size(); i += 3) {
            // Undoes the byte encoding: 0 is -1, 255 is 1. Zero falls between 127 and 128, so
            // rounding shifts a component by up to about 0.004, which the 0.02 tolerance on the
            // length covers.
            const double x = img.rgb[i] / 127.5 - 1, y = img.rgb[i + 1] / 127.5 - 1, z = img.rgb[i + 2] / 127.5 - 1;
            EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 1.0, 0.02);
            EXPECT_GT(z, 0.0);
            meanZ += z;
            // The length of the x and y part is the sine of the angle between the normal and
            // straight out.
            maxTilt = std::max(maxTilt, std::sqrt(x * x + y * y));
        }
        meanZ /= kSize * kSize;
        EXPECT_GT(meanZ, 0.6);
        EXPECT_GT(maxTilt, 0.05);  // not flat
    }
}

TEST(BandTextures, NormalsLeanAwayFromRisingRelief) {
    // A ramp rising to the right (+x) tilts the normal to -x; rising up the image (row 0 at the
    // top, so toward smaller rows) tilts it to -y.
    std::vector<float> rampX(kSize * kSize), rampUp(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Climbs 1/8 per texel, from 0 to 7.875, well beyond the 0..1 of real bands, to give a
            // clear tilt.
            rampX[y * kSize + x] = x / 8.0f;
            rampUp[y * kSize + x] = (kSize - 1 - y) / 8.0f;
        }
    // First byte of texel (32, 32), far from the borders, where a wrapping neighbour lookup would
    // see the ramp drop from 7.875 to 0.
    const int centre = (kSize / 2 * kSize + kSize / 2) * 3;
    const Image nx = BandNormals(0, rampX, kSize);
    const Image ny = BandNormals(0, rampUp, kSize);
    EXPECT_LT(nx.rgb[centre], 120);
    // 127 or 128 stands for no tilt, so the axis across the slope must stay level.
    EXPECT_NEAR(nx.rgb[centre + 1], 128, 1);
    EXPECT_NEAR(ny.rgb[centre], 128, 1);
    EXPECT_LT(ny.rgb[centre + 1], 120);
}

TEST(BandTextures, WritePngReplacesTheFileWholeOrReportsWhy) {
    // The process id keeps test runs at the same time out of each other's folder, which the count
    // of files below relies on.
    const auto dir = std::filesystem::temp_directory_path() / ("band_textures_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const Image img = BandAlbedo(1, BandHeight(1, 16), 16);
    std::string error;
    const auto file = (dir / "Band2.png").string();
    ASSERT_TRUE(WritePng(file, img, error)) << error;
    std::ifstream in(file, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG signature has the letters PNG in its second to fourth bytes.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    // Nothing but the file is left in the folder: no temporary beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    // The parent folder does not exist, so this expects WritePng to fail and fill in error, not to
    // create the folder.
    EXPECT_FALSE(WritePng((dir / "missing" / "x.png").string(), img, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
    std::filesystem::remove_all(dir);
}
