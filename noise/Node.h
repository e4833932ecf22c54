#pragma once
// Node: the base class of the nodes of a terrain node graph.
//
// Ownership: nodes are shared through NodePtr (std::shared_ptr<Node>); a port holds the node
// connected to it. A graph that contains a reference cycle (only malformed files make one) is not
// freed by shared_ptr alone: the owner of a graph (TerrainModule) calls ClearInputs()
// on every node it holds before dropping the graph.
//
// Threads: nodes are built, edited and asked for modules on one thread (the main thread). Only
// the module trees they return may be shared with other threads.
//
// GetModule and cycles: the graph should be acyclic, and GetModule checks it: a node that is reached again while its
// own GetModule is still running, a graph deeper than kMaxGraphDepth nodes, or a single top-level GetModule that would
// build more than kMaxModulesPerBuild modules (a graph that fans out exponentially) throws GraphError with a clear
// reason. The terrain module loader reports it as a load failure (e.what() is the description). Every override of
// GetModule begins with a BuildScope.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "noise/ModuleBase.h"
#include "noise/SerializableRect.h"

namespace noise {

class Node;
using NodePtr = std::shared_ptr<Node>;

// A node graph that cannot be built: a cycle, a graph too deep or too large.
class GraphError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Tag for the constructors that make a node as a file reader finds it before filling it: every
// field zero, false, empty or absent, no constructor defaults (how a file reader creates nodes).
struct UninitializedTag {
    explicit UninitializedTag() = default;
};
inline constexpr UninitializedTag uninitialized{};

// Gives the terrain-module-file serialization code (which defines this struct) access to the non-public fields of the
// node classes.
struct NodeSerialization;

class Node {
public:
    // Longest chain of nodes that GetModule follows before it fails.
    static constexpr int kMaxGraphDepth = 1000;
    // Most node visits (GetModule calls) one top-level GetModule makes before it fails.
    static constexpr long kMaxModulesPerBuild = 1000000;

    // Fields, in declaration order.
    std::string title;
    SerializableRect rect;
    std::int32_t previewSize = 64;

protected:
    // Input ports; absent until the first CreateInputs with a count other than 0. Each entry is
    // the connected node or empty.
    std::optional<std::vector<NodePtr>> inputs;

private:
    std::int32_t lastInputCount = 0;

protected:
    bool hasOutput = true;

public:
    // Sets title and rect; previewSize 64, hasOutput true, no port array.
    Node(std::string title_, SerializableRect rect_);
    explicit Node(UninitializedTag);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Read-only properties.
    const SerializableRect& Rect() const { return rect; }
    const std::optional<std::vector<NodePtr>>& Inputs() const { return inputs; }
    bool HasOutput() const { return hasOutput; }
    std::int32_t LastInputCount() const { return lastInputCount; }

    // Resizes the port array: nothing when count equals lastInputCount;
    // otherwise a new array of count empty ports keeps the connections of the ports below both
    // counts. A negative count is treated as 0 ports (an empty array).
    void CreateInputs(int count);
    // Port port now refers to node, when 0 <= port < number of ports; otherwise nothing.
    void Connect(NodePtr node, int port);
    // Port port becomes empty, when 0 <= port < number of ports; otherwise nothing.
    void Disconnect(int port);
    // Drops the port array and sets lastInputCount to 0, as on a new node (for owners that break
    // reference cycles before dropping a graph). An addition of ours.
    void ClearInputs();

    // The node's module tree, or none (nullptr). The base node yields none. Throws GraphError for
    // a cyclic, too deep or too large graph (see above).
    virtual ModulePtr GetModule();

protected:
    // Guards one GetModule call of a node: throws GraphError when the node is already being
    // built further up the call chain (a cycle), when the chain is deeper than kMaxGraphDepth or
    // when the top-level call has visited more than kMaxModulesPerBuild nodes. Main thread only
    // (the counters are per thread).
    class BuildScope {
    public:
        explicit BuildScope(Node& node);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Node& node_;
    };

    // The module of port `port` (GetModule of the connected node), or none when the port does not
    // exist or is empty.
    ModulePtr InputModule(std::size_t port) const;

private:
    friend struct NodeSerialization;
    bool building_ = false;  // inside this node's own GetModule (cycle detection); not saved
};

}  // namespace noise
