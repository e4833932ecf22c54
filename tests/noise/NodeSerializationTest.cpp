// The field tables of the node classes: their defaults are what new nodes hold, and every line
// reaches its own member, under its own name, through a file and back.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "noise/NodeSerialization.h"
#include "noise/TerrainModuleSerializer.h"

using namespace noise;

namespace {

struct ClassCase {
    SerializedClass cls;
    NodePtr (*make)();
};
const ClassCase kClasses[] = {
    {SerializedClass::GeneratorNode, [] { return NodePtr(std::make_shared<GeneratorNode>(3, 4)); }},
    {SerializedClass::OperatorNode, [] { return NodePtr(std::make_shared<OperatorNode>(3, 4)); }},
    {SerializedClass::OutputNode, [] { return NodePtr(std::make_shared<OutputNode>(3, 4)); }},
    {SerializedClass::MacroNode, [] { return NodePtr(std::make_shared<MacroNode>(3, 4)); }},
};

// A value of field `f` unlike its default and unlike the value of any other line (`i` is the
// line's place in its table).
FieldValue Distinct(const NodeField& f, int i, const NodePtr& other) {
    const float x = 100.0f + static_cast<float>(i) + 0.25f;
    switch (f.kind) {
        case FieldKind::Single:
            return x;
        case FieldKind::Int32:
            return 1000 + i;
        case FieldKind::Boolean:
            return !(f.defaultValue && std::get<bool>(*f.defaultValue));
        case FieldKind::String:
            return "text of " + std::string(f.name);
        case FieldKind::Rect:
            return SerializableRect(x, x + 1, x + 2, x + 3);
        case FieldKind::Color:
            return SerializableColor(x, x + 0.5f, x + 0.75f);
        case FieldKind::Keyframes:
            return std::optional<std::vector<KeyframeSlot>>({SerializableKeyframe(x, 1, 2, 3), std::nullopt});
        case FieldKind::Nodes:
            return std::optional<std::vector<NodePtr>>({nullptr, other});
        case FieldKind::Enum:
            return 40 + i;  // outside the enumeration, as a file may hold
    }
    return {};
}

}  // namespace

TEST(NodeSerialization, TableDefaultsAreWhatNewNodesHold) {
    for (const auto& c : kClasses) {
        SCOPED_TRACE(std::string(SerializedClassName(c.cls)));
        const NodePtr node = c.make();
        ASSERT_EQ(NodeSerialization::ClassOf(*node), c.cls);
        ASSERT_FALSE(NodeSerialization::OwnFields(c.cls).empty());
        for (const NodeField& f : NodeSerialization::OwnFields(c.cls)) {
            SCOPED_TRACE(std::string(f.name));
            ASSERT_TRUE(f.defaultValue.has_value());
            EXPECT_TRUE(f.Get(*node) == *f.defaultValue);
        }
    }
    const Node plain("", SerializableRect(1, 2, 3, 4));
    for (const NodeField& f : NodeSerialization::BaseFields()) {
        SCOPED_TRACE(std::string(f.name));
        if (f.defaultValue) {
            EXPECT_TRUE(f.Get(plain) == *f.defaultValue);
        }
    }
}

// Each line set to its own value: a file written from the node reads back to the same values,
// so no two lines share a member, a name or a kind that does not fit.
TEST(NodeSerialization, EveryFieldReachesItsMemberThroughAFile) {
    for (const auto& c : kClasses) {
        SCOPED_TRACE(std::string(SerializedClassName(c.cls)));
        const NodePtr node = c.make();
        const NodePtr other = std::make_shared<GeneratorNode>(0, 0);
        std::vector<std::pair<const NodeField*, FieldValue>> set;
        int i = 0;
        std::set<std::string_view> names;
        for (const auto fields : {NodeSerialization::OwnFields(c.cls), NodeSerialization::BaseFields()})
            for (const NodeField& f : fields) {
                EXPECT_TRUE(names.insert(f.name).second) << "two lines store " << f.name;
                set.emplace_back(&f, Distinct(f, i++, other));
            }
        for (const auto& [f, v] : set) f->Set(*node, v);
        for (const auto& [f, v] : set) EXPECT_TRUE(f->Get(*node) == v) << f->name << " does not keep its value";

        TerrainModule doc;
        doc.serializedNodes = std::vector<NodePtr>{node, other};
        std::string error;
        auto read = TerrainModuleSerializer::Read(TerrainModuleSerializer::Write(doc), error);
        ASSERT_TRUE(read) << error;
        const NodePtr back = (*read->serializedNodes)[0];
        ASSERT_EQ(NodeSerialization::ClassOf(*back), c.cls);
        for (const auto& [f, v] : set) {
            SCOPED_TRACE(std::string(f->name));
            if (f->kind == FieldKind::Nodes) {
                EXPECT_TRUE(f->Get(*back) ==
                            FieldValue(std::optional<std::vector<NodePtr>>({nullptr, (*read->serializedNodes)[1]})));
            } else {
                EXPECT_TRUE(f->Get(*back) == v);
            }
        }
        node->ClearInputs();
    }
}

TEST(NodeSerialization, TypeOfAndTheNamesTheTypesUseFieldsUnder) {
    OperatorNode weight(0, 0);
    weight.type = OperatorNode::OPERATORTYPE::WEIGHT;
    EXPECT_EQ(NodeSerialization::TypeOf(weight), 15);
    const NodeField* min = NodeSerialization::FindField(SerializedClass::OperatorNode, "min");
    const NodeField* scale = NodeSerialization::FindField(SerializedClass::OperatorNode, "scale");
    const NodeField* title = NodeSerialization::FindField(SerializedClass::OperatorNode, "title");
    ASSERT_TRUE(min && scale && title);
    EXPECT_EQ(min->UsedAs(15), "weight");
    EXPECT_EQ(min->UsedAs(3), "min");  // CLAMP
    EXPECT_FALSE(min->UsedAs(0));      // ABS
    EXPECT_FALSE(scale->UsedAs(11));   // saved, used by no type
    EXPECT_EQ(title, &NodeSerialization::BaseFields()[0]);
    MacroNode macro(0, 0);
    EXPECT_EQ(NodeSerialization::TypeOf(macro), NodeField::kEveryType);
    EXPECT_EQ(NodeSerialization::FindField(SerializedClass::MacroNode, "path")->UsedAs(NodeField::kEveryType), "path");
}

// A node made for a reader holds the empty value of every field of its tables (no constructor
// default), so a new table line needs nothing else to be cleared.
TEST(NodeSerialization, UninitializedNodesHoldTheEmptyValueOfEveryField) {
    for (const SerializedClass c :
         {SerializedClass::Node, SerializedClass::GeneratorNode, SerializedClass::OperatorNode,
          SerializedClass::OutputNode, SerializedClass::MacroNode}) {
        SCOPED_TRACE(std::string(SerializedClassName(c)));
        const NodePtr n = NodeSerialization::NewUninitialized(c);
        ASSERT_TRUE(n);
        ASSERT_EQ(NodeSerialization::ClassOf(*n), c);
        for (const auto fields : {NodeSerialization::OwnFields(c), NodeSerialization::BaseFields()})
            for (const NodeField& f : fields) {
                SCOPED_TRACE(std::string(f.name));
                EXPECT_TRUE(f.Get(*n) == NodeSerialization::EmptyValue(f.kind));
            }
    }
    EXPECT_EQ(NodeSerialization::NewUninitialized(SerializedClass::SerializableRect), nullptr);
}
