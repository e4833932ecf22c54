/*
 * Turns a generator node's settings into a leaf module. GetModule picks Fbm or Const by type,
 * keeps the result in module and records in hasSeed whether the seed took part.
 */
#include "noise/GeneratorNode.h"

#include <memory>

#include "noise/Const.h"
#include "noise/Fbm.h"
#include "noise/NodeSerialization.h"

namespace noise {

GeneratorNode::GeneratorNode(int x, int y)
    : Node("Generator", SerializableRect(static_cast<float>(x), static_cast<float>(y), 200.0f, 140.0f)) {}

// Node(tag) has already cleared the base fields; this clears the generator's own.
GeneratorNode::GeneratorNode(UninitializedTag tag) : Node(tag) {
    NodeSerialization::ClearFields(*this, SerializedClass::GeneratorNode);
}

ModulePtr GeneratorNode::GetModule() {
    BuildScope scope(*this);
    hasSeed = false;
    switch (type) {
        case GENERATORTYPE::FBM:
        case GENERATORTYPE::RIDGED:
        case GENERATORTYPE::BILLOW:
            // A new module per call: modules are immutable, so trees handed out earlier keep their
            // old settings.
            module = std::make_shared<Fbm>(frequency, lacunarity, gain, octaves, seed, type == GENERATORTYPE::RIDGED,
                                           type == GENERATORTYPE::BILLOW);
            hasSeed = true;
            break;
        case GENERATORTYPE::CONST:
            module = std::make_shared<Const>(constValue);
            break;
        default:
            break;  // no new module: the previous one (possibly none)
    }
    return module;
}

}  // namespace noise
