#pragma once
// OutputNode: marks the graph's result. One input port, no output.

#include <cstdint>

#include "noise/Node.h"
#include "noise/SerializableColor.h"

namespace noise {

class OutputNode : public Node {
public:
    enum class OUTPUTTYPE : std::int32_t { HEIGHTMAP = 0, COLORMAP = 1, NORMALMAP = 2 };

    // Fields after the base ones, in declaration order (all preview settings; none changes the
    // module GetModule returns).
    OUTPUTTYPE type = OUTPUTTYPE::HEIGHTMAP;
    OUTPUTTYPE lastType = OUTPUTTYPE::HEIGHTMAP;
    bool normalize = false;
    bool seamless = false;
    bool spherical = false;
    float scale = 1.0f;
    SerializableColor color1{0, 0, 0};
    SerializableColor color2{0, 0, 1};
    SerializableColor color3{0, 1, 0};
    SerializableColor color4{1, 1, 1};
    float color1Pos = -1.0f;
    float color2Pos = -0.5f;
    float color3Pos = 0.5f;
    float color4Pos = 1.0f;

    // Title "Output", rectangle (x, y, 300, 400), previewSize 256, hasOutput false, 1 port.
    OutputNode(int x, int y);
    explicit OutputNode(UninitializedTag);

    // GetModule of the node on port 0 when it is connected; otherwise none (also without a port
    // array). Stores nothing in `module`.
    ModulePtr GetModule() override;

private:
    friend struct NodeSerialization;
    ModulePtr module;  // never set (the output node stores nothing)
};

}  // namespace noise
