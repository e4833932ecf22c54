/*
 * Stores a graph node's input ports and provides the recursion that builds module trees. An
 * override of GetModule opens a BuildScope, and InputModule calls GetModule on a connected node,
 * so the walk follows the ports. tBuild counts depth and visits across that walk, while building_
 * marks the nodes on the current call path.
 */
#include "noise/Node.h"

#include <string>
#include <utility>

#include "noise/MacroNode.h"
#include "noise/NodeSerialization.h"

namespace noise {

namespace {
// Per-thread state of the GetModule walk in progress (graphs are built on one thread).
struct BuildState {
    int depth = 0;
    // A node reached through two ports counts twice, because InputModule calls its GetModule anew
    // for each port.
    long visits = 0;
};
thread_local BuildState tBuild;

std::string Describe(const Node& node) { return "'" + node.title + "'"; }
}  // namespace

Node::Node(std::string title_, SerializableRect rect_) : title(std::move(title_)), rect(rect_) {}

// Clears only Node's own fields; a derived class's members do not exist yet, so its constructor
// clears those afterwards.
Node::Node(UninitializedTag) { NodeSerialization::ClearFields(*this, SerializedClass::Node); }

Node::~Node() = default;

void Node::CreateInputs(int count) {
    // On a new node a count of 0 equals lastInputCount, so inputs stays absent rather than
    // becoming an empty array.
    if (count == lastInputCount) return;
    const std::size_t newCount = count > 0 ? static_cast<std::size_t>(count) : 0;
    std::vector<NodePtr> ports(newCount);
    if (inputs) {
        for (std::size_t i = 0; i < newCount && i < inputs->size(); ++i) ports[i] = (*inputs)[i];
    }
    inputs = std::move(ports);
    lastInputCount = count;
}

void Node::Connect(NodePtr node, int port) {
    if (!inputs || port < 0 || static_cast<std::size_t>(port) >= inputs->size()) return;
    (*inputs)[static_cast<std::size_t>(port)] = std::move(node);
}

void Node::Disconnect(int port) {
    if (!inputs || port < 0 || static_cast<std::size_t>(port) >= inputs->size()) return;
    (*inputs)[static_cast<std::size_t>(port)].reset();
}

void Node::ClearInputs() {
    inputs.reset();
    lastInputCount = 0;
}

ModulePtr Node::GetModule() { return nullptr; }

ModulePtr Node::InputModule(std::size_t port) const {
    if (!inputs || port >= inputs->size() || !(*inputs)[port]) return nullptr;
    return (*inputs)[port]->GetModule();
}

Node::BuildScope::BuildScope(Node& node) : node_(node) {
    // Depth 0 means a new top-level call, so visits from an earlier one, finished or thrown, do
    // not count.
    if (tBuild.depth == 0) tBuild.visits = 0;
    if (node.building_) {
        throw GraphError("node graph has a cycle: node " + Describe(node) +
                         " is an input of itself (directly or through other nodes)");
    }
    // Depth 999 still passes, so 1000 nested nodes are allowed and the 1001st throws.
    if (tBuild.depth >= kMaxGraphDepth) {
        throw GraphError("node graph is deeper than " + std::to_string(kMaxGraphDepth) + " nodes (at node " +
                         Describe(node) + ")");
    }
    if (++tBuild.visits > kMaxModulesPerBuild) {
        throw GraphError("node graph builds more than " + std::to_string(kMaxModulesPerBuild) +
                         " modules (nodes reached over too many connections)");
    }
    // Set only after the checks: a constructor that throws gets no destructor call, so marks made
    // earlier would stay set.
    node.building_ = true;
    ++tBuild.depth;
}

Node::BuildScope::~BuildScope() {
    node_.building_ = false;
    --tBuild.depth;
}

// MacroNode's constructors live here; its GetModule is in noise/MacroNode.cpp.
MacroNode::MacroNode(int x, int y)
    : Node("Macro", SerializableRect(static_cast<float>(x), static_cast<float>(y), 200.0f, 140.0f)) {}

MacroNode::MacroNode(UninitializedTag tag) : Node(tag) {
    NodeSerialization::ClearFields(*this, SerializedClass::MacroNode);
}

}  // namespace noise
