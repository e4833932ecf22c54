/*
 * Passes the module of input port 0 through unchanged as the graph's result; the constructors only
 * set up a new node or a cleared record.
 */
#include "noise/OutputNode.h"

#include "noise/NodeSerialization.h"

namespace noise {

OutputNode::OutputNode(int x, int y)
    : Node("Output", SerializableRect(static_cast<float>(x), static_cast<float>(y), 300.0f, 400.0f)) {
    previewSize = 256;
    hasOutput = false;
    CreateInputs(1);
}

OutputNode::OutputNode(UninitializedTag tag) : Node(tag) {
    NodeSerialization::ClearFields(*this, SerializedClass::OutputNode);
}

ModulePtr OutputNode::GetModule() {
    BuildScope scope(*this);
    return InputModule(0);
}

}  // namespace noise
