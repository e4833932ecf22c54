#pragma once
// The benchmark peer, behind plain functions (its namespace name clashes with ours).

namespace peer {

// Gradient coherent noise at (x, y, z), seed 0, best quality (the quintic curve our noise uses).
double GradientNoise(double x, double y, double z);

// A 4-octave fractal gradient noise module (frequency 1, lacunarity 2, persistence 0.5), best
// quality.
class FourOctaves {
public:
    FourOctaves();
    ~FourOctaves();
    FourOctaves(const FourOctaves&) = delete;
    FourOctaves& operator=(const FourOctaves&) = delete;
    double GetValue(double x, double y, double z) const;

private:
    void* module_;
};

}  // namespace peer
