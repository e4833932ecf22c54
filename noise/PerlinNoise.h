#pragma once
// PerlinNoise: three-dimensional gradient noise in double
// precision over a fixed 512-entry permutation table, with the truncating FastFloor.
// Static and stateless; the tables are constant data, complete before any call. Thread-safe.

#include <cstddef>
#include <cstdint>

namespace noise {

class PerlinNoise {
public:
    // The fixed permutation of 0..255 and its doubled form, permutation[i] =
    // table[i mod 256] for i < 512.
    static const std::int32_t table[256];
    static const std::int32_t permutation[512];

    // Gradient noise at (x, y, z). Lattice points give 0.
    static double Noise(double x, double y, double z);

    // out[i] = Noise(x[i], y[i], z[i]) for i < n, bit for bit, with SIMD when available.
    // out must not overlap the inputs.
    static void Noise(const double* x, const double* y, const double* z, double* out, std::size_t n);

    // v truncated towards zero, minus 1 when v <= 0 (FastFloor(0) = -1, FastFloor(-2) = -3).
    // Out-of-range and NaN values truncate to INT32_MIN (as the x86 conversion does); integer
    // arithmetic wraps.
    static int FastFloor(double v);
    // t^3 (t (6t - 15) + 10).
    static double Fade(double t);
    // (b - a) t + a.
    static double Lerp(double t, double a, double b);
    // The gradient of the low 4 bits of hash dotted with (x, y, z), branch-free.
    static double Gradient(int hash, double x, double y, double z);
};

}  // namespace noise
