#pragma once
// NodeField: one saved field of a node class, as the field tables of NodeSerialization list it:
// the name it is stored under, its kind, how to read and write it on a node, its default on a new
// node, and which node types use it to build their module.
//
// Immutable; the tables may be read from any thread. Get and Set touch a node: main thread only.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "noise/Node.h"
#include "noise/SerializableColor.h"
#include "noise/SerializableKeyframe.h"
#include "noise/SerializedClass.h"

namespace noise {

enum class FieldKind {
    Single,     // float
    Int32,      // std::int32_t
    Boolean,    // bool
    String,     // std::string
    Rect,       // SerializableRect
    Color,      // SerializableColor
    Keyframes,  // std::optional<std::vector<KeyframeSlot>>
    Nodes,      // std::optional<std::vector<NodePtr>>
    Enum,       // an enumeration, carried as its Int32 number
};

// A field's value; the alternative follows the kind (Enum uses the std::int32_t one).
using FieldValue = std::variant<float, std::int32_t, bool, std::string, SerializableRect, SerializableColor,
                                std::optional<std::vector<KeyframeSlot>>, std::optional<std::vector<NodePtr>>>;

// Who may see a field of the base class Node. Files carry public and protected fields under
// their plain name, protected and private ones under "Node+" and their name.
enum class FieldAccess { Public, Protected, Private };

struct NodeField {
    // A node type value that builds its module from this field, optionally shown under another
    // name there (WEIGHT reads `min` as its weight).
    struct Use {
        std::int32_t type;
        std::string_view as;

        constexpr Use(std::int32_t type_, std::string_view as_ = {}) : type(type_), as(as_) {}
        template <class E>
        requires std::is_enum_v<E>
        constexpr Use(E type_, std::string_view as_ = {}) : type(static_cast<std::int32_t>(type_)), as(as_) {}
    };
    // Every type of the class uses the field (classes without a type: the macro node).
    static constexpr std::int32_t kEveryType = -1;

    std::string_view name;
    FieldKind kind;
    FieldValue (*get)(const Node&);
    void (*set)(Node&, FieldValue);
    std::optional<FieldValue> defaultValue;  // nothing: set by the constructor's arguments
    std::vector<Use> uses;                   // empty: saved, not used by module building
    FieldAccess access = FieldAccess::Public;
    SerializedClass enumClass = SerializedClass::Node;  // Enum only
    std::span<const std::string_view> enumNames = {};   // Enum only: the name of each value

    FieldValue Get(const Node& n) const { return get(n); }
    void Set(Node& n, FieldValue v) const { set(n, std::move(v)); }
    // The name `type` uses this field under, or nothing when that type does not use it.
    std::optional<std::string_view> UsedAs(std::int32_t type) const {
        for (const auto& u : uses)
            if (u.type == type || u.type == kEveryType) return u.as.empty() ? name : u.as;
        return std::nullopt;
    }
};

}  // namespace noise
