#pragma once
// NodeSerialization: access to the non-public saved fields of the nodes, for the code that reads
// and writes documents (the file binding and the JSON form of the tool). Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "noise/Node.h"

namespace noise {

struct NodeSerialization {
    static std::optional<std::vector<NodePtr>>& Inputs(Node& n) { return n.inputs; }
    static std::int32_t& LastInputCount(Node& n) { return n.lastInputCount; }
    static bool& HasOutput(Node& n) { return n.hasOutput; }
};

}  // namespace noise
