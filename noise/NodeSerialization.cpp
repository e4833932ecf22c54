/*
 * Describes the saved fields of the node classes as tables, so generic code can read, write, clear
 * and create nodes without naming their members. Field turns a member pointer into a table line,
 * and BaseFields and OwnFields hold the lines; FindField, ClearFields and TypeOf work through
 * them. NewUninitialized runs the tag constructors, which call back into ClearFields, base class
 * first. Getters and setters downcast without a check, so a table must be used with a node of its
 * own class.
 */
#include "noise/NodeSerialization.h"

#include <array>
#include <type_traits>
#include <utility>

namespace noise {

namespace {

using GT = GeneratorNode::GENERATORTYPE;
using OT = OperatorNode::OPERATORTYPE;
using UT = OutputNode::OUTPUTTYPE;

// Indexed by the enum's number: entry 1 is RIDGED, which GENERATORTYPE defines as 1, so both must
// keep the same order.
constexpr std::array<std::string_view, 4> kGeneratorTypes{"FBM", "RIDGED", "BILLOW", "CONST"};
constexpr std::array<std::string_view, 16> kOperatorTypes{
    "ABS",      "ADD",   "BLEND",    "CLAMP",   "EXPONENT",  "INVERT", "MAX",   "MIN",
    "MULTIPLY", "POWER", "SUBTRACT", "TERRACE", "TRANSLATE", "DIVIDE", "CURVE", "WEIGHT"};
constexpr std::array<std::string_view, 3> kOutputTypes{"HEIGHTMAP", "COLORMAP", "NORMALMAP"};

// Maps a member's C++ type to its FieldKind. The general template has no body, so a field of an
// unlisted type fails to compile instead of getting a wrong kind.
template <class T>
struct KindOf;
template <>
struct KindOf<float> {
    static constexpr FieldKind value = FieldKind::Single;
};
template <>
struct KindOf<std::int32_t> {
    static constexpr FieldKind value = FieldKind::Int32;
};
template <>
struct KindOf<bool> {
    static constexpr FieldKind value = FieldKind::Boolean;
};
template <>
struct KindOf<std::string> {
    static constexpr FieldKind value = FieldKind::String;
};
template <>
struct KindOf<SerializableRect> {
    static constexpr FieldKind value = FieldKind::Rect;
};
template <>
struct KindOf<SerializableColor> {
    static constexpr FieldKind value = FieldKind::Color;
};
// Matches the whole optional, so an absent list and an empty one remain distinct values.
template <>
struct KindOf<std::optional<std::vector<KeyframeSlot>>> {
    static constexpr FieldKind value = FieldKind::Keyframes;
};
template <>
struct KindOf<std::optional<std::vector<NodePtr>>> {
    static constexpr FieldKind value = FieldKind::Nodes;
};

// The enumerations: the class they are written as and the names of their values.
template <class E>
struct EnumOf;
template <>
struct EnumOf<GT> {
    static constexpr SerializedClass cls = SerializedClass::GENERATORTYPE;
    static constexpr std::span<const std::string_view> names{kGeneratorTypes};
};
template <>
struct EnumOf<OT> {
    static constexpr SerializedClass cls = SerializedClass::OPERATORTYPE;
    static constexpr std::span<const std::string_view> names{kOperatorTypes};
};
template <>
struct EnumOf<UT> {
    static constexpr SerializedClass cls = SerializedClass::OUTPUTTYPE;
    static constexpr std::span<const std::string_view> names{kOutputTypes};
};

// Splits a member pointer into its class and member type: &GeneratorNode::gain gives GeneratorNode
// and float. Field needs both, to cast the node and to pick the variant alternative.
template <auto M>
struct MemberOf;
template <class C, class T, T C::*M>
struct MemberOf<M> {
    using Class = C;
    using Type = T;
};

// The table line of member M: stored as `name`, default `def` on a new node (nothing: set by
// the constructor's arguments), used by `uses`.
template <auto M>
NodeField Field(std::string_view name, std::optional<typename MemberOf<M>::Type> def,
                std::vector<NodeField::Use> uses = {}, FieldAccess access = FieldAccess::Public) {
    using C = typename MemberOf<M>::Class;
    using T = typename MemberOf<M>::Type;
    NodeField f{};
    f.name = name;
    // M is a template argument, so the lambda captures nothing and converts to the plain function
    // pointer NodeField stores.
    f.get = [](const Node& n) -> FieldValue {
        const T& v = static_cast<const C&>(n).*M;
        if constexpr (std::is_enum_v<T>)
            return static_cast<std::int32_t>(v);
        else
            return v;
    };
    // std::get throws std::bad_variant_access when v holds another alternative, such as an int32
    // for a float field. An enum number is stored without a range check; GeneratorNode::GetModule
    // meets an unknown one in its default case.
    f.set = [](Node& n, FieldValue v) {
        T& d = static_cast<C&>(n).*M;
        if constexpr (std::is_enum_v<T>)
            d = static_cast<T>(std::get<std::int32_t>(v));
        else
            d = std::get<T>(std::move(v));
    };
    if constexpr (std::is_enum_v<T>) {
        f.kind = FieldKind::Enum;
        f.enumClass = EnumOf<T>::cls;
        f.enumNames = EnumOf<T>::names;
        // FieldValue has no enum alternative, so the default is kept as its number, the form get
        // returns and set expects.
        if (def) f.defaultValue = FieldValue(static_cast<std::int32_t>(*def));
    } else {
        f.kind = KindOf<T>::value;
        if (def) f.defaultValue = FieldValue(std::move(*def));
    }
    f.uses = std::move(uses);
    f.access = access;
    return f;
}

// Generators build their fractal sum from these; CONST only from constValue.
const std::vector<NodeField::Use> kFractal{{GT::FBM}, {GT::RIDGED}, {GT::BILLOW}};
constexpr std::int32_t kEvery = NodeField::kEveryType;

}  // namespace

// One line per saved field, in declaration order.
std::span<const NodeField> NodeSerialization::BaseFields() {
    // Built once, on the first call, and kept until the program ends, so returned spans and
    // FindField's pointers stay valid. The table sits inside a member function because naming
    // private members such as lastInputCount needs NodeSerialization's friendship with Node.
    static const std::vector<NodeField> fields{
        Field<&Node::title>("title", std::nullopt),
        Field<&Node::rect>("rect", std::nullopt),
        Field<&Node::previewSize>("previewSize", 64),
        Field<&Node::inputs>("inputs", std::nullopt, {}, FieldAccess::Protected),
        Field<&Node::lastInputCount>("lastInputCount", 0, {}, FieldAccess::Private),
        Field<&Node::hasOutput>("hasOutput", true, {}, FieldAccess::Protected),
    };
    return fields;
}

std::span<const NodeField> NodeSerialization::OwnFields(SerializedClass c) {
    // type lists no uses although GetModule switches on it, so UsedAs returns nothing for it. For
    // gain, UsedAs answers for types 0 to 2 and returns nothing for CONST.
    static const std::vector<NodeField> generator{
        Field<&GeneratorNode::type>("type", GT::FBM),
        Field<&GeneratorNode::lastType>("lastType", GT::FBM),
        Field<&GeneratorNode::frequency>("frequency", Fbm::kDefaultFrequency, kFractal),
        Field<&GeneratorNode::lacunarity>("lacunarity", Fbm::kDefaultLacunarity, kFractal),
        Field<&GeneratorNode::persistence>("persistence", 0.5f),
        Field<&GeneratorNode::gain>("gain", Fbm::kDefaultGain, kFractal),
        Field<&GeneratorNode::constValue>("constValue", 0.5f, {{GT::CONST}}),
        Field<&GeneratorNode::octaves>("octaves", Fbm::kDefaultOctaves, kFractal),
        Field<&GeneratorNode::distance>("distance", true),
        Field<&GeneratorNode::hasSeed>("hasSeed", false),
        Field<&GeneratorNode::seed>("seed", 0.0f, kFractal),
    };
    // WEIGHT reuses min and max under other names: UsedAs gives "weight" for min there, but "min"
    // for CLAMP. The keyframes default is present and holds an absent list, unlike the nullopt
    // that means no default.
    static const std::vector<NodeField> op{
        Field<&OperatorNode::type>("type", OT::ABS),
        Field<&OperatorNode::lastType>("lastType", OT::ABS),
        Field<&OperatorNode::min>("min", -1.0f, {{OT::CLAMP}, {OT::TERRACE}, {OT::WEIGHT, "weight"}}),
        Field<&OperatorNode::max>("max", 1.0f, {{OT::CLAMP}, {OT::TERRACE}, {OT::WEIGHT, "target"}}),
        Field<&OperatorNode::exponent>("exponent", 1.0f, {{OT::EXPONENT}}),
        Field<&OperatorNode::x>("x", 0.5f, {{OT::TRANSLATE}}),
        Field<&OperatorNode::y>("y", 0.5f, {{OT::TRANSLATE}}),
        Field<&OperatorNode::z>("z", 0.5f, {{OT::TRANSLATE}}),
        Field<&OperatorNode::scale>("scale", 1.0f),
        Field<&OperatorNode::scaleBias>("scaleBias", 0.5f),
        Field<&OperatorNode::fallOff>("fallOff", 0.0f),
        Field<&OperatorNode::power>("power", 1.0f, {{OT::TERRACE}}),
        Field<&OperatorNode::inverted>("inverted", false),
        Field<&OperatorNode::in1>("in1", -1.0f),
        Field<&OperatorNode::out1>("out1", 1.0f),
        Field<&OperatorNode::in2>("in2", -1.0f),
        Field<&OperatorNode::out2>("out2", 1.0f),
        Field<&OperatorNode::keyframes>("keyframes", std::optional<std::vector<KeyframeSlot>>(), {{OT::CURVE}}),
    };
    static const std::vector<NodeField> output{
        Field<&OutputNode::type>("type", UT::HEIGHTMAP),
        Field<&OutputNode::lastType>("lastType", UT::HEIGHTMAP),
        Field<&OutputNode::normalize>("normalize", false),
        Field<&OutputNode::seamless>("seamless", false),
        Field<&OutputNode::spherical>("spherical", false),
        Field<&OutputNode::scale>("scale", 1.0f),
        Field<&OutputNode::color1>("color1", SerializableColor(0, 0, 0)),
        Field<&OutputNode::color2>("color2", SerializableColor(0, 0, 1)),
        Field<&OutputNode::color3>("color3", SerializableColor(0, 1, 0)),
        Field<&OutputNode::color4>("color4", SerializableColor(1, 1, 1)),
        Field<&OutputNode::color1Pos>("color1Pos", -1.0f),
        Field<&OutputNode::color2Pos>("color2Pos", -0.5f),
        Field<&OutputNode::color3Pos>("color3Pos", 0.5f),
        Field<&OutputNode::color4Pos>("color4Pos", 1.0f),
    };
    // There is no type field here, so TypeOf returns kEveryType for a macro node; kEvery matches
    // that and any other number.
    static const std::vector<NodeField> macro{
        Field<&MacroNode::path>("path", std::string(), {{kEvery}}),
        Field<&MacroNode::frequencyScale>("frequencyScale", 1.0f, {{kEvery}}),
    };
    switch (c) {
        case SerializedClass::GeneratorNode:
            return generator;
        case SerializedClass::OperatorNode:
            return op;
        case SerializedClass::OutputNode:
            return output;
        case SerializedClass::MacroNode:
            return macro;
        // Also taken for SerializedClass::Node, whose fields come from BaseFields alone.
        default:
            return {};
    }
}

// Own fields are searched before base ones, so an own field of the same name would hide the base
// field. An unknown name gives null; any other result points into a static table the caller does
// not own.
const NodeField* NodeSerialization::FindField(SerializedClass c, std::string_view name) {
    for (const auto& f : OwnFields(c))
        if (f.name == name) return &f;
    for (const auto& f : BaseFields())
        if (f.name == name) return &f;
    return nullptr;
}

// The value a field has before a file fills it, not its default: frequency is 0 here but 1 on a
// new generator, and previewSize 0 rather than 64.
FieldValue NodeSerialization::EmptyValue(FieldKind kind) {
    switch (kind) {
        case FieldKind::Single:
            return 0.0f;
        case FieldKind::Int32:
            return std::int32_t{0};
        case FieldKind::Boolean:
            return false;
        case FieldKind::String:
            return std::string();
        case FieldKind::Rect:
            return SerializableRect();
        case FieldKind::Color:
            return SerializableColor();
        // Absent, not an empty list: BezierCurve::Evaluate gives -1 for absent keyframes and 0 for
        // empty ones.
        case FieldKind::Keyframes:
            return std::optional<std::vector<KeyframeSlot>>();
        case FieldKind::Nodes:
            return std::optional<std::vector<NodePtr>>();
        // For a generator's type, zero means FBM.
        case FieldKind::Enum:
            return std::int32_t{0};
    }
    return 0.0f;
}

// For a derived class this clears its own fields alone and relies on Node(tag) having cleared the
// base. The members of class c must already be constructed, since the setters assign to them.
void NodeSerialization::ClearFields(Node& n, SerializedClass c) {
    for (const NodeField& f : c == SerializedClass::Node ? BaseFields() : OwnFields(c)) f.Set(n, EmptyValue(f.kind));
}

// dynamic_cast looks at the object's real class, so a plain Node reference is enough; a node of
// none of the four classes counts as Node.
SerializedClass NodeSerialization::ClassOf(const Node& n) {
    if (dynamic_cast<const GeneratorNode*>(&n)) return SerializedClass::GeneratorNode;
    if (dynamic_cast<const OperatorNode*>(&n)) return SerializedClass::OperatorNode;
    if (dynamic_cast<const OutputNode*>(&n)) return SerializedClass::OutputNode;
    if (dynamic_cast<const MacroNode*>(&n)) return SerializedClass::MacroNode;
    return SerializedClass::Node;
}

// Member initializers such as octaves = 4 still run in the tag constructors; ClearFields then
// overwrites them with empty values.
NodePtr NodeSerialization::NewUninitialized(SerializedClass c) {
    switch (c) {
        case SerializedClass::Node:
            return std::make_shared<Node>(uninitialized);
        case SerializedClass::GeneratorNode:
            return std::make_shared<GeneratorNode>(uninitialized);
        case SerializedClass::OperatorNode:
            return std::make_shared<OperatorNode>(uninitialized);
        case SerializedClass::OutputNode:
            return std::make_shared<OutputNode>(uninitialized);
        case SerializedClass::MacroNode:
            return std::make_shared<MacroNode>(uninitialized);
        // Enumeration classes such as GENERATORTYPE are not nodes, so callers must expect null for
        // them.
        default:
            return nullptr;
    }
}

// Gives the number UsedAs expects: 1 for a RIDGED generator, kEveryType for a class without a type
// field. The kind test ensures that std::get finds an int32.
std::int32_t NodeSerialization::TypeOf(const Node& n) {
    const NodeField* type = FindField(ClassOf(n), "type");
    if (!type || type->kind != FieldKind::Enum) return NodeField::kEveryType;
    return std::get<std::int32_t>(type->Get(n));
}

}  // namespace noise
