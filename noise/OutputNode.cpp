#include "noise/OutputNode.h"

namespace noise {

OutputNode::OutputNode(int x, int y)
    : Node("Output", SerializableRect(static_cast<float>(x), static_cast<float>(y), 300.0f, 400.0f)) {
    previewSize = 256;
    hasOutput = false;
    CreateInputs(1);
}

OutputNode::OutputNode(UninitializedTag tag)
    : Node(tag),
      type(OUTPUTTYPE{0}),
      lastType(OUTPUTTYPE{0}),
      scale(0),
      color1(),
      color2(),
      color3(),
      color4(),
      color1Pos(0),
      color2Pos(0),
      color3Pos(0),
      color4Pos(0) {}

ModulePtr OutputNode::GetModule() {
    BuildScope scope(*this);
    return InputModule(0);
}

}  // namespace noise
