#pragma once
// MacroNode: stands for a whole other terrain module file. No input ports.
// GetModule is defined in noise/MacroNode.cpp by the terrain-module-file code; it
// should begin with `BuildScope scope(*this);` like every GetModule.

#include <string>

#include "noise/Node.h"

namespace noise {

class MacroNode : public Node {
public:
    // Fields after the base ones, in declaration order.
    std::string path;             // project path of another terrain module file
    float frequencyScale = 1.0f;  // overwritten by the enclosing document on every load

    // Title "Macro", rectangle (x, y, 200, 140), no ports.
    MacroNode(int x, int y);
    explicit MacroNode(UninitializedTag);

    // Loads the file at `path` and returns its module tree.
    ModulePtr GetModule() override;

private:
    friend struct NodeSerialization;
    ModulePtr module;  // not saved
};

}  // namespace noise
