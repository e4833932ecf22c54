#pragma once
// NodeSerialization: the field table of every node class (name as stored, kind, member, default,
// the types that use it), and access to the non-public saved fields of the nodes. The file
// binding, the JSON form of the tool and its listing all walk these tables: a new saved field is
// one line in its class's table (NodeSerialization.cpp).
//
// The tables are immutable and may be read from any thread; everything that touches a node is
// main thread only.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "noise/NodeField.h"
#include "noise/Nodes.h"

namespace noise {

struct NodeSerialization {
    static std::optional<std::vector<NodePtr>>& Inputs(Node& n) { return n.inputs; }
    static std::int32_t& LastInputCount(Node& n) { return n.lastInputCount; }
    static bool& HasOutput(Node& n) { return n.hasOutput; }

    // The fields of Node, in declaration order.
    static std::span<const NodeField> BaseFields();
    // The own fields of a node class (after the base ones), in declaration order; empty for Node
    // and for classes that are not nodes.
    static std::span<const NodeField> OwnFields(SerializedClass c);
    // The own field named `name` of class `c`, or of Node when `c` has none of that name.
    static const NodeField* FindField(SerializedClass c, std::string_view name);

    // Every field of the table of class `c` (the fields of Node for Node) to its empty value: 0,
    // false, empty text, a zero record, no array. The constructors for readers use it.
    static void ClearFields(Node& n, SerializedClass c);
    // The empty value of a kind.
    static FieldValue EmptyValue(FieldKind kind);

    // The class a node is written as (Node for a plain node).
    static SerializedClass ClassOf(const Node& n);
    // A new node of class `c` with every field empty, as a reader creates it; nullptr for a
    // class that is not a node.
    static NodePtr NewUninitialized(SerializedClass c);
    // The node type value of `n` (its `type` field), or NodeField::kEveryType for classes
    // without one.
    static std::int32_t TypeOf(const Node& n);
};

}  // namespace noise
