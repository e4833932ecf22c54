/*
 * Forwards to libnoise and keeps its types out of the header: the constructor stores a Perlin
 * module as a void pointer, which GetValue casts back.
 */
#include "LibnoisePeer.h"

#include <libnoise/noise.h>

namespace peer {

double GradientNoise(double x, double y, double z) {
    return noise::GradientCoherentNoise3D(x, y, z, 0, noise::QUALITY_BEST);
}

FourOctaves::FourOctaves() {
    auto* m = new noise::module::Perlin();
    m->SetOctaveCount(4);
    m->SetFrequency(1.0);
    m->SetLacunarity(2.0);
    m->SetPersistence(0.5);
    m->SetSeed(0);
    m->SetNoiseQuality(noise::QUALITY_BEST);
    module_ = m;
}

// Deleting through void* is undefined, so the cast must name the type the constructor allocated.
FourOctaves::~FourOctaves() { delete static_cast<noise::module::Perlin*>(module_); }

double FourOctaves::GetValue(double x, double y, double z) const {
    return static_cast<const noise::module::Perlin*>(module_)->GetValue(x, y, z);
}

}  // namespace peer
