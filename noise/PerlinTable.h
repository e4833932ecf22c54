/*
 * Holds a shuffled list of the values 0 to 255 and builds a doubled copy of it for the noise
 * kernels. The copy lets a kernel chain lookups such as p[p[X] + Y] without wrapping each sum back
 * into 0..255. Both arrays are constant-initialized, so code that runs during static
 * initialization can already use them.
 */
#pragma once
// The fixed permutation of 0..255 behind PerlinNoise (terrain from existing files depends on every
// entry), as compile-time data for the noise kernels. Internal to the noise library.

#include <cstdint>

namespace noise::detail {

inline constexpr std::int32_t kPerlinTable[256] = {
    15,  131, 91,  90,  13,  95,  201, 194, 96,  7,   53,  233, 140, 30,  225, 69,  36,  103, 142, 6,   8,   99,
    21,  37,  240, 10,  23,  120, 190, 148, 0,   247, 94,  234, 75,  197, 26,  62,  203, 32,  252, 219, 57,  117,
    35,  11,  87,  33,  177, 149, 88,  237, 56,  20,  174, 136, 175, 125, 171, 168, 74,  68,  134, 48,  165, 71,
    139, 27,  77,  166, 231, 111, 146, 158, 83,  133, 229, 60,  122, 230, 211, 220, 41,  105, 55,  92,  102, 46,
    245, 244, 40,  143, 63,  54,  65,  25,  216, 161, 1,   73,  80,  169, 187, 209, 76,  132, 208, 89,  18,  188,
    130, 200, 196, 135, 116, 159, 86,  198, 100, 164, 3,   109, 173, 64,  186, 52,  226, 5,   217, 250, 124, 202,
    123, 38,  255, 147, 126, 118, 59,  85,  82,  212, 207, 206, 227, 16,  47,  58,  189, 28,  17,  182, 183, 42,
    170, 223, 213, 248, 152, 119, 44,  221, 2,   155, 154, 163, 70,  101, 153, 167, 43,  9,   172, 129, 39,  22,
    110, 253, 108, 19,  98,  113, 79,  232, 224, 185, 178, 112, 246, 218, 104, 251, 97,  228, 34,  242, 193, 238,
    241, 210, 12,  144, 179, 191, 162, 81,  107, 51,  145, 235, 249, 239, 14,  106, 49,  199, 192, 214, 31,  181,
    84,  204, 157, 184, 127, 115, 176, 121, 50,  4,   45,  150, 254, 138, 236, 222, 93,  205, 29,  114, 67,  141,
    24,  72,  128, 243, 215, 195, 66,  78,  137, 156, 61,  160, 180, 151,
};

// permutation[i] = table[i mod 256] for i < 512.
struct PerlinPermutation {
    // Long enough for any sum the lookups form: an entry of at most 255, plus a masked coordinate
    // of at most 255, plus 1 for the neighbouring corner is 511.
    std::int32_t v[512];
};
constexpr PerlinPermutation MakePerlinPermutation() {
    PerlinPermutation d{};
    // The mask wraps the second half: v[256] is entry 0 (15) and v[511] is entry 255 (151).
    for (int i = 0; i < 512; ++i) d.v[i] = kPerlinTable[i & 255];
    return d;
}
inline constexpr PerlinPermutation kPerlinPermutation = MakePerlinPermutation();

}  // namespace noise::detail
