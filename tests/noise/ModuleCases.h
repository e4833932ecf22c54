/*
 * Builds the inputs that the noise tests share: named module trees, arrays of sample points and a
 * bit-level view of floating-point values. AllModuleCases feeds Fbm trees and keyframe lists into
 * the other modules, while SamplePoints fills three parallel arrays from a fixed list and then
 * from a seeded Random. The number of random draws is part of the result: one more draw in the
 * loop shifts the points that follow.
 */
#pragma once
// One module tree per module kind, and the sample points, shared by the pinned-value test, the
// batch test and the programs that rebuild the modules at other optimisation levels.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "noise/Modules.h"

namespace noise_test {

using noise::ModulePtr;

struct ModuleCase {
    std::string name;
    ModulePtr module;
};

// Takes the seed first and the frequency last, unlike the constructor. The fixed 2.0 and 0.5 scale
// frequency and amplitude per octave: the defaults give frequencies 1.3, 2.6, 5.2, 10.4 with
// amplitudes 1, 0.5, 0.25, 0.125.
inline ModulePtr MakeFbm(float seed = 0.0f, bool ridged = false, bool billow = false, int octaves = 4,
                         float frequency = 1.3f) {
    return std::make_shared<noise::Fbm>(frequency, 2.0f, 0.5f, octaves, seed, ridged, billow);
}

inline std::vector<noise::SerializableKeyframe> DefaultKeys() {
    return {noise::SerializableKeyframe(0, 0, 0, 0), noise::SerializableKeyframe(0, 0, 1, 1)};
}

// Arguments are in-tangent, out-tangent, time, value. Times rise 0, 0.4, 0.7, 1 while values go
// up, down and up, and the inner keyframes have different tangents on their two sides.
inline std::vector<noise::SerializableKeyframe> BentKeys() {
    return {noise::SerializableKeyframe(0.5f, 2.0f, 0.0f, -0.25f),
            noise::SerializableKeyframe(-1.0f, 0.75f, 0.4f, 0.6f), noise::SerializableKeyframe(1.5f, -0.5f, 0.7f, 0.1f),
            noise::SerializableKeyframe(0.0f, 0.0f, 1.0f, 0.9f)};
}

// Every module kind, fed by Fbm children so the values vary from point to point.
inline std::vector<ModuleCase> AllModuleCases() {
    using namespace noise;
    const ModulePtr a = MakeFbm(0.0f);
    const ModulePtr b = MakeFbm(17.25f);
    const ModulePtr c = MakeFbm(-3.5f, false, false, 3, 0.7f);
    std::vector<ModuleCase> cases;
    cases.push_back({"ModuleBase", std::make_shared<ModuleBase>()});
    cases.push_back({"Fbm", a});
    cases.push_back({"FbmRidged", MakeFbm(5.0f, true)});
    cases.push_back({"FbmBillow", MakeFbm(-250.5f, false, true)});
    cases.push_back({"FbmRidgedBillow", MakeFbm(1.0f, true, true, 6, 2.1f)});
    cases.push_back({"FbmOneOctave", MakeFbm(0.0f, false, false, 1, 1.0f)});
    cases.push_back({"Const", std::make_shared<Const>(0.375f)});
    cases.push_back({"Abs", std::make_shared<Abs>(a)});
    cases.push_back({"Add", std::make_shared<Add>(a, b)});
    cases.push_back(
        {"Blend", std::make_shared<Blend>(a, b, std::make_shared<Multiply>(c, std::make_shared<Const>(3.0f)))});
    cases.push_back({"Clamp", std::make_shared<Clamp>(-0.2f, 0.3f, a)});
    // min exceeds max: an input below 0.1 gives 0.1, one at or above it gives -0.1.
    cases.push_back({"ClampInverted", std::make_shared<Clamp>(0.1f, -0.1f, a)});
    cases.push_back({"Curve", std::make_shared<Curve>(DefaultKeys(), a)});
    // The factor 2.5 can push inputs past -1 and 1, where the curve holds its end values.
    cases.push_back({"CurveBent", std::make_shared<Curve>(
                                      BentKeys(), std::make_shared<Multiply>(a, std::make_shared<Const>(2.5f)))});
    cases.push_back({"CurveAbsent", std::make_shared<Curve>(std::nullopt, a)});
    cases.push_back({"Divide", std::make_shared<Divide>(a, b)});
    cases.push_back({"Exponent", std::make_shared<Exponent>(2.5f, std::make_shared<Abs>(a))});
    // A negative base with the whole exponent 3 gives a negative number; with 2.5 it would give
    // NaN, hence the Abs in the case above.
    cases.push_back({"ExponentNegativeBase", std::make_shared<Exponent>(3.0f, a)});
    cases.push_back({"Invert", std::make_shared<Invert>(a)});
    cases.push_back({"Max", std::make_shared<Max>(a, b)});
    cases.push_back({"Min", std::make_shared<Min>(a, b)});
    cases.push_back({"Multiply", std::make_shared<Multiply>(a, b)});
    cases.push_back({"Power", std::make_shared<Power>(std::make_shared<Abs>(a),
                                                      std::make_shared<Add>(b, std::make_shared<Const>(1.5f)))});
    cases.push_back({"Subtract", std::make_shared<Subtract>(a, b)});
    cases.push_back({"Terrace", std::make_shared<Terrace>(-1.0f, 1.0f, 1.0f, a)});
    cases.push_back({"TerraceNarrow", std::make_shared<Terrace>(-0.25f, 0.5f, 2.5f, a)});
    cases.push_back({"Translate", std::make_shared<Translate>(0.5f, -1.25f, 3.0f, a)});
    cases.push_back({"Weight", std::make_shared<Weight>(a, 0.25f, 1.0f)});
    // A weight above 1 acts as 1, so the result is -0.5 at each point.
    cases.push_back({"WeightOver", std::make_shared<Weight>(a, 2.0f, -0.5f)});
    return cases;
}

struct Points {
    std::vector<float> x, y, z;
    // x, y and z have equal length as long as points go in through Add.
    std::size_t size() const { return x.size(); }
    void Add(float px, float py, float pz) {
        x.push_back(px);
        y.push_back(py);
        z.push_back(pz);
    }
};

// A fixed xorshift generator (the same sequence everywhere).
class Random {
public:
    // Xorshift maps 0 to 0 forever, so a zero seed becomes 1.
    explicit Random(std::uint64_t seed) : s_(seed ? seed : 1) {}
    std::uint64_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return s_;
    }
    // Uniform in [lo, hi).
    float Uniform(float lo, float hi) {
        // The shift leaves the top 24 bits, which a float holds exactly; divided by 2^24 they give
        // 0 up to 1 - 2^-24, so u stays below 1.
        const float u = static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
        return lo + (hi - lo) * u;
    }

private:
    std::uint64_t s_;
};

// Points on and near the unit sphere, lattice points and cell edges, negative and large values.
inline Points SamplePoints(std::size_t randomCount) {
    Points p;
    const float special[] = {0.0f,  -0.0f, 1.0f,   -1.0f,  2.0f,   -2.0f,  0.5f,
                             -0.5f, 1e-7f, -1e-7f, 255.0f, 256.0f, -256.0f};
    // Both zeros compare equal to 0.0f and take z = 0.75; a = 2 with b = 0.25 gives (2, 0.25, -2).
    for (float a : special)
        for (float b : {0.0f, 0.25f, -3.0f}) p.Add(a, b, a == 0.0f ? 0.75f : -a);
    Random r(0x5eedu);
    for (std::size_t i = 0; i < randomCount; ++i) {
        const float x = r.Uniform(-1, 1), y = r.Uniform(-1, 1), z = r.Uniform(-1, 1);
        // The floor keeps a draw at the origin from dividing by zero.
        const float len = std::max(1e-3f, std::sqrt(x * x + y * y + z * z));
        // Indices 3, 7, 11 and so on become points in a cube of +-3000; the others are scaled onto
        // the unit sphere.
        if (i % 4 == 3) {
            p.Add(r.Uniform(-3000, 3000), r.Uniform(-3000, 3000), r.Uniform(-3000, 3000));
        } else {
            p.Add(x / len, y / len, z / len);
        }
    }
    return p;
}

// memcpy reads the representation without breaking the aliasing rules. Equal bits are stricter
// than ==: 0.0 and -0.0 differ.
inline std::uint32_t Bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
inline std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace noise_test
