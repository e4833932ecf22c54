#pragma once
// GeneratorNode: a leaf of the graph; builds an Fbm (plain, ridged or billow) or a
// Const module. No input ports.

#include <cstdint>

#include "noise/Fbm.h"
#include "noise/Node.h"

namespace noise {

class GeneratorNode : public Node {
public:
    enum class GENERATORTYPE : std::int32_t { FBM = 0, RIDGED = 1, BILLOW = 2, CONST = 3 };

    // Fields after the base ones, in declaration order.
    GENERATORTYPE type = GENERATORTYPE::FBM;
    GENERATORTYPE lastType = GENERATORTYPE::FBM;  // editor state, not used by module building
    float frequency = Fbm::kDefaultFrequency;
    float lacunarity = Fbm::kDefaultLacunarity;
    float persistence = 0.5f;  // saved, not used by module building
    float gain = Fbm::kDefaultGain;
    float constValue = 0.5f;
    std::int32_t octaves = Fbm::kDefaultOctaves;
    bool distance = true;  // saved, not used by module building
    bool hasSeed = false;  // set by GetModule: whether the last built module uses the seed
    float seed = 0.0f;

    // Title "Generator", rectangle (x, y, 200, 140), no ports.
    GeneratorNode(int x, int y);
    explicit GeneratorNode(UninitializedTag);

    // FBM / RIDGED / BILLOW: a new Fbm(frequency, lacunarity, gain, octaves, seed, ridged, billow),
    // hasSeed true; CONST: a new Const(constValue), hasSeed false; another type value: the
    // previous module (hasSeed false). The result is stored in `module`.
    ModulePtr GetModule() override;

private:
    friend struct NodeSerialization;
    ModulePtr module;  // not saved
};

}  // namespace noise
