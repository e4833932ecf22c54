/*
 * Builds small node graphs by hand and checks the modules that GetModule makes from them, along
 * with the nodes' defaults, ports and record conversions. A test normally sets a node's type,
 * calls SetInputs to get the ports of that type, connects other nodes and then asks the last node
 * for its module, which asks its inputs in turn. The order matters, because connecting to a port
 * that does not exist yet is silently ignored. Nodes keep state between builds, such as the last
 * module and hasSeed, and several tests depend on it. An empty port gives a null module, while
 * cycles, oversized graphs and null keyframes throw GraphError.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ModuleCases.h"
#include "noise/Modules.h"
#include "noise/Nodes.h"

namespace {

using namespace noise;
using GT = GeneratorNode::GENERATORTYPE;
using OT = OperatorNode::OPERATORTYPE;

// A leaf with the same value at every point, so expected results can be worked out by hand
// whatever point is sampled.
std::shared_ptr<GeneratorNode> ConstNode(float value) {
    auto g = std::make_shared<GeneratorNode>(0, 0);
    g->type = GT::CONST;
    g->constValue = value;
    return g;
}

// A missing array and an empty one both count as 0; tests that must tell them apart look at
// has_value themselves.
std::size_t PortCount(const Node& n) { return n.Inputs() ? n.Inputs()->size() : 0; }

// The module must not be null, so tests that may get none check that first.
float ValueOf(const ModulePtr& m) { return m->GetValue(0.3f, -0.4f, 0.5f); }

TEST(Nodes, ConstructorsSetTitlesRectanglesAndPorts) {
    const GeneratorNode g(10, 20);
    const OperatorNode o(-5, 7);
    const OutputNode out(100, 200);
    const MacroNode m(1, 2);
    struct Case {
        // A reference, so the derived object is examined through its base without being sliced.
        // The nodes are declared before the table and outlive it.
        const Node& node;
        std::string title;
        SerializableRect rect;
        int previewSize;
        bool hasOutput;
        bool hasPortArray;
        std::size_t ports;
    } cases[] = {
        {g, "Generator", SerializableRect(10, 20, 200, 140), 64, true, false, 0},
        {o, "Operator", SerializableRect(-5, 7, 200, 150), 64, true, true, 1},
        {out, "Output", SerializableRect(100, 200, 300, 400), 256, false, true, 1},
        {m, "Macro", SerializableRect(1, 2, 200, 140), 64, true, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.node.title, c.title);
        EXPECT_EQ(c.node.Rect(), c.rect) << c.title;
        EXPECT_EQ(c.node.previewSize, c.previewSize) << c.title;
        EXPECT_EQ(c.node.HasOutput(), c.hasOutput) << c.title;
        // Generator and macro have no port array at all, which is not the same as an array of
        // length 0.
        EXPECT_EQ(c.node.Inputs().has_value(), c.hasPortArray) << c.title;
        EXPECT_EQ(PortCount(c.node), c.ports) << c.title;
    }
}

TEST(Nodes, FieldDefaults) {
    const GeneratorNode g(0, 0);
    EXPECT_EQ(g.type, GT::FBM);
    EXPECT_EQ(g.lastType, GT::FBM);
    EXPECT_EQ(g.frequency, 1.0f);
    EXPECT_EQ(g.lacunarity, 2.0f);
    EXPECT_EQ(g.persistence, 0.5f);
    EXPECT_EQ(g.gain, 0.5f);
    EXPECT_EQ(g.constValue, 0.5f);
    EXPECT_EQ(g.octaves, 4);
    EXPECT_TRUE(g.distance);
    EXPECT_FALSE(g.hasSeed);
    EXPECT_EQ(g.seed, 0.0f);

    const OperatorNode o(0, 0);
    EXPECT_EQ(o.type, OT::ABS);
    EXPECT_EQ(o.lastType, OT::ABS);
    // The two arrays are matched by position: a new field goes into both at the same place, and
    // the count in the loop has to follow.
    const float expected[] = {-1, 1, 1, 0.5f, 0.5f, 0.5f, 1, 0.5f, 0, 1, -1, 1, -1, 1};
    const float actual[] = {o.min,       o.max,     o.exponent, o.x,   o.y,    o.z,   o.scale,
                            o.scaleBias, o.fallOff, o.power,    o.in1, o.out1, o.in2, o.out2};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(actual[i], expected[i]) << i;
    EXPECT_FALSE(o.inverted);
    // The default curve runs from (0, 0) to (1, 1) and is flat at both ends.
    ASSERT_TRUE(o.curve.has_value());
    ASSERT_EQ(o.curve->keys.size(), 2u);
    EXPECT_EQ(o.curve->keys[0].time, 0.0f);
    EXPECT_EQ(o.curve->keys[0].value, 0.0f);
    EXPECT_EQ(o.curve->keys[1].time, 1.0f);
    EXPECT_EQ(o.curve->keys[1].value, 1.0f);
    for (const auto& k : o.curve->keys) {
        EXPECT_EQ(k.inTangent, 0.0f);
        EXPECT_EQ(k.outTangent, 0.0f);
    }
    // The curve exists from the start, but the keyframes stay absent until a module of type CURVE
    // is built.
    EXPECT_FALSE(o.keyframes.has_value());

    const OutputNode out(0, 0);
    EXPECT_EQ(out.type, OutputNode::OUTPUTTYPE::HEIGHTMAP);
    EXPECT_EQ(out.lastType, OutputNode::OUTPUTTYPE::HEIGHTMAP);
    EXPECT_FALSE(out.normalize || out.seamless || out.spherical);
    EXPECT_EQ(out.scale, 1.0f);
    EXPECT_EQ(out.color1, SerializableColor(0, 0, 0));
    EXPECT_EQ(out.color2, SerializableColor(0, 0, 1));
    EXPECT_EQ(out.color3, SerializableColor(0, 1, 0));
    EXPECT_EQ(out.color4, SerializableColor(1, 1, 1));
    EXPECT_EQ(out.color1Pos, -1.0f);
    EXPECT_EQ(out.color2Pos, -0.5f);
    EXPECT_EQ(out.color3Pos, 0.5f);
    EXPECT_EQ(out.color4Pos, 1.0f);

    const MacroNode m(0, 0);
    EXPECT_EQ(m.path, "");
    EXPECT_EQ(m.frequencyScale, 1.0f);
}

// This constructor leaves fields at zero, false, empty or absent: octaves is 0 here and 4 in a
// normal new node. Operators made this way have no port array either, so CreateInputs must come
// before Connect.
TEST(Nodes, UninitializedNodesHaveNoConstructorDefaults) {
    const GeneratorNode g(uninitialized);
    EXPECT_EQ(g.title, "");
    EXPECT_EQ(g.rect, SerializableRect());
    EXPECT_EQ(g.previewSize, 0);
    EXPECT_FALSE(g.HasOutput());
    EXPECT_FALSE(g.Inputs().has_value());
    EXPECT_EQ(g.frequency, 0.0f);
    EXPECT_EQ(g.octaves, 0);
    EXPECT_FALSE(g.distance);
    const OperatorNode o(uninitialized);
    EXPECT_FALSE(o.curve.has_value());
    EXPECT_FALSE(o.keyframes.has_value());
    EXPECT_EQ(o.min, 0.0f);
    EXPECT_EQ(o.max, 0.0f);
    EXPECT_FALSE(o.Inputs().has_value());
    const OutputNode out(uninitialized);
    EXPECT_EQ(out.color2, SerializableColor());
    EXPECT_EQ(out.color4Pos, 0.0f);
    const MacroNode m(uninitialized);
    EXPECT_EQ(m.frequencyScale, 0.0f);
}

TEST(Nodes, CreateInputsResizesAndKeepsLowerConnections) {
    // A generator starts without ports, so the test controls every change of the count.
    GeneratorNode g(0, 0);
    g.CreateInputs(0);
    EXPECT_FALSE(g.Inputs().has_value());  // count equals lastInputCount 0: nothing happens

    auto a = ConstNode(1), b = ConstNode(2), c = ConstNode(3);
    g.CreateInputs(2);
    ASSERT_EQ(PortCount(g), 2u);
    g.Connect(a, 0);
    g.Connect(b, 1);
    g.CreateInputs(2);  // same count: the array is not created again
    EXPECT_EQ((*g.Inputs())[0], a);
    EXPECT_EQ((*g.Inputs())[1], b);
    g.CreateInputs(3);
    ASSERT_EQ(PortCount(g), 3u);
    EXPECT_EQ((*g.Inputs())[0], a);
    EXPECT_EQ((*g.Inputs())[1], b);
    EXPECT_EQ((*g.Inputs())[2], nullptr);
    g.Connect(c, 2);
    // Shrinking from three ports to one drops the connections to b and c and keeps a.
    g.CreateInputs(1);
    ASSERT_EQ(PortCount(g), 1u);
    EXPECT_EQ((*g.Inputs())[0], a);
    // This is the count that the next CreateInputs call compares with, so it has to follow each
    // resize.
    EXPECT_EQ(g.LastInputCount(), 1);
    g.CreateInputs(0);  // a count of 0 after others: an empty array
    ASSERT_TRUE(g.Inputs().has_value());
    EXPECT_EQ(PortCount(g), 0u);
}

TEST(Nodes, ConnectAndDisconnectIgnorePortsOutOfRange) {
    OperatorNode o(0, 0);
    o.type = OT::ADD;
    // ADD has two ports, so 0 and 1 are valid. Of the indices tried below, 2 is the first one past
    // the end.
    o.SetInputs();
    auto a = ConstNode(1), b = ConstNode(2);
    o.Connect(a, 0);
    o.Connect(b, 5);
    o.Connect(b, 2);
    o.Connect(b, -1);
    EXPECT_EQ((*o.Inputs())[0], a);
    EXPECT_EQ((*o.Inputs())[1], nullptr);
    o.Connect(b, 0);  // replaces the earlier connection
    EXPECT_EQ((*o.Inputs())[0], b);
    o.Disconnect(-1);
    o.Disconnect(2);
    EXPECT_EQ((*o.Inputs())[0], b);
    o.Disconnect(0);
    EXPECT_EQ((*o.Inputs())[0], nullptr);
    GeneratorNode g(0, 0);  // no port array at all
    g.Connect(a, 0);
    g.Disconnect(0);
    EXPECT_FALSE(g.Inputs().has_value());
}

TEST(OperatorNode, SetInputsCreatesThePortsOfTheType) {
    struct Case {
        OT type;
        std::size_t ports;
    } cases[] = {{OT::ABS, 1},      {OT::ADD, 2},     {OT::BLEND, 3},     {OT::CLAMP, 1},    {OT::EXPONENT, 1},
                 {OT::INVERT, 1},   {OT::MAX, 2},     {OT::MIN, 2},       {OT::MULTIPLY, 2}, {OT::POWER, 2},
                 {OT::SUBTRACT, 2}, {OT::TERRACE, 1}, {OT::TRANSLATE, 1}, {OT::DIVIDE, 2},   {OT::CURVE, 1}};
    for (const auto& c : cases) {
        OperatorNode o(0, 0);
        // Starting from three ports makes the check meaningful: a new node already has one port,
        // so the types with one port would pass even if SetInputs did nothing.
        o.type = OT::BLEND;
        o.SetInputs();
        o.type = c.type;
        o.SetInputs();
        EXPECT_EQ(PortCount(o), c.ports) << static_cast<int>(c.type);
    }
    // WEIGHT and a value outside the enumeration leave the ports alone, so the two ports of ADD
    // remain.
    for (OT unchanged : {OT::WEIGHT, OT{99}}) {
        OperatorNode o(0, 0);
        o.type = OT::ADD;
        o.SetInputs();
        o.type = unchanged;
        o.SetInputs();
        EXPECT_EQ(PortCount(o), 2u);
    }
}

// The node goes from one port to two and back. The connection on port 0 survives both changes,
// while b on port 1 is lost with its port.
TEST(OperatorNode, ChangingTypeKeepsPortZero) {
    OperatorNode o(0, 0);
    EXPECT_EQ(PortCount(o), 1u);
    auto a = ConstNode(1), b = ConstNode(2);
    o.Connect(a, 0);
    o.type = OT::ADD;
    o.SetInputs();
    ASSERT_EQ(PortCount(o), 2u);
    EXPECT_EQ((*o.Inputs())[0], a);
    o.Connect(b, 1);
    o.type = OT::ABS;
    o.SetInputs();
    ASSERT_EQ(PortCount(o), 1u);
    EXPECT_EQ((*o.Inputs())[0], a);
}

// Every operator type builds its module from the port modules and the node's fields.
TEST(OperatorNode, EveryTypeBuildsItsModule) {
    // Three different inputs, so that taking ports in the wrong order changes the result of the
    // types where order matters.
    const float a = 0.6f, b = -0.3f, c = 0.2f;
    const ModulePtr ma = std::make_shared<Const>(a), mb = std::make_shared<Const>(b), mc = std::make_shared<Const>(c);
    struct Case {
        OT type;
        ModulePtr expected;
    } cases[] = {
        {OT::ABS, std::make_shared<Abs>(ma)},
        {OT::ADD, std::make_shared<Add>(ma, mb)},
        {OT::BLEND, std::make_shared<Blend>(ma, mb, mc)},
        {OT::CLAMP, std::make_shared<Clamp>(-0.25f, 0.5f, ma)},
        {OT::EXPONENT, std::make_shared<Exponent>(2.5f, ma)},
        {OT::INVERT, std::make_shared<Invert>(ma)},
        {OT::MAX, std::make_shared<Max>(ma, mb)},
        {OT::MIN, std::make_shared<Min>(ma, mb)},
        {OT::MULTIPLY, std::make_shared<Multiply>(ma, mb)},
        {OT::POWER, std::make_shared<Power>(ma, mb)},
        {OT::SUBTRACT, std::make_shared<Subtract>(ma, mb)},
        {OT::TERRACE, std::make_shared<Terrace>(-0.25f, 0.5f, 1.75f, ma)},
        {OT::TRANSLATE,
         std::make_shared<Translate>(0.1f, 0.2f, 0.3f, std::make_shared<Fbm>(1.0f, 2.0f, 0.5f, 4, 0.0f, false, false))},
        {OT::DIVIDE, std::make_shared<Divide>(ma, mb)},
        {OT::CURVE, std::make_shared<Curve>(noise_test::DefaultKeys(), ma)},
        {OT::WEIGHT, std::make_shared<Weight>(ma, -0.25f, 0.5f)},
    };
    for (const auto& k : cases) {
        auto o = std::make_shared<OperatorNode>(0, 0);
        o->type = k.type;
        o->SetInputs();
        // SetInputs does not touch the ports of this type, and the constructor made only one, so
        // the three it needs are created here.
        if (k.type == OT::WEIGHT) o->CreateInputs(3);
        // These values differ from the defaults, so a field that is not passed on shows up. They
        // match the table above; TERRACE, for example, takes min, max and power, giving -0.25, 0.5
        // and 1.75.
        o->min = -0.25f;
        o->max = 0.5f;
        o->exponent = 2.5f;
        o->power = 1.75f;
        o->x = 0.1f;
        o->y = 0.2f;
        o->z = 0.3f;
        // Moving the sample point changes nothing in a constant, so this type gets real noise. A
        // new generator's defaults are the same values that the expected Fbm is made with.
        if (k.type == OT::TRANSLATE) {
            o->Connect(std::make_shared<GeneratorNode>(0, 0), 0);
        } else {
            // All three are connected for every type; on a node with fewer ports the extra calls
            // are ignored.
            o->Connect(ConstNode(a), 0);
            o->Connect(ConstNode(b), 1);
            o->Connect(ConstNode(c), 2);
        }
        const ModulePtr m = o->GetModule();
        ASSERT_NE(m, nullptr) << static_cast<int>(k.type);
        // Applied to a reference to a polymorphic object, typeid gives the actual class, so a
        // wrong module is found even where its values happen to agree.
        const auto& got = *m;
        const auto& want = *k.expected;
        EXPECT_EQ(typeid(got), typeid(want)) << static_cast<int>(k.type);
        for (float px : {0.1f, -0.7f})
            EXPECT_EQ(noise_test::Bits(m->GetValue(px, 0.4f, 0.9f)),
                      noise_test::Bits(k.expected->GetValue(px, 0.4f, 0.9f)))
                << static_cast<int>(k.type);
    }
}

// A missing input is an ordinary unfinished graph: the answer is a null module, not an exception.
TEST(OperatorNode, AnEmptyPortYieldsNoModule) {
    auto o = std::make_shared<OperatorNode>(0, 0);
    o->type = OT::ADD;
    o->SetInputs();
    o->Connect(ConstNode(1), 0);
    EXPECT_EQ(o->GetModule(), nullptr);
    // An input that yields no module also gives none.
    auto empty = std::make_shared<OperatorNode>(0, 0);
    // This node is an ABS whose single port is unconnected. It has no module of its own, and that
    // result passes up through ADD.
    o->Connect(empty, 1);
    EXPECT_EQ(o->GetModule(), nullptr);
}

// Every port the type reads is built, port 0 first, before a port without a module makes the
// result none: the generators on the later ports still record their module and hasSeed.
TEST(OperatorNode, EveryReadPortIsBuiltBeforeTheResultIsNone) {
    // The empty port comes before at least one generator in each row, so a build that stopped at
    // the first missing module would leave that generator untouched.
    struct Case {
        OT type;
        int ports;
        int emptyPort;
    } cases[] = {{OT::ADD, 2, 0}, {OT::DIVIDE, 2, 0}, {OT::BLEND, 3, 0}, {OT::BLEND, 3, 1}};
    for (const auto& c : cases) {
        auto o = std::make_shared<OperatorNode>(0, 0);
        o->type = c.type;
        o->SetInputs();
        std::vector<std::shared_ptr<GeneratorNode>> generators;
        for (int p = 0; p < c.ports; ++p) {
            if (p == c.emptyPort) {
                o->Connect(std::make_shared<OperatorNode>(0, 0), p);  // its own port is empty: none
            } else {
                generators.push_back(std::make_shared<GeneratorNode>(0, 0));
                o->Connect(generators.back(), p);
            }
        }
        EXPECT_EQ(o->GetModule(), nullptr) << static_cast<int>(c.type) << " " << c.emptyPort;
        // hasSeed is false in a new generator and set when it builds its module, so true here
        // proves that the generator was reached although the result was null.
        for (const auto& g : generators) EXPECT_TRUE(g->hasSeed) << static_cast<int>(c.type) << " " << c.emptyPort;
    }
}

TEST(OperatorNode, WeightKeepsThreePortsAndNeedsAllConnected) {
    auto o = std::make_shared<OperatorNode>(0, 0);
    // WEIGHT creates no ports itself, so it takes over the three that BLEND made.
    o->type = OT::BLEND;
    o->SetInputs();
    o->type = OT::WEIGHT;
    o->SetInputs();
    ASSERT_EQ(PortCount(*o), 3u);
    o->min = 0.25f;
    o->max = 1.0f;
    o->Connect(ConstNode(0.5f), 0);
    o->Connect(ConstNode(9.0f), 1);
    // Port 2 is still empty. It must be connected even though its value does not enter the result
    // below.
    EXPECT_EQ(o->GetModule(), nullptr);
    o->Connect(ConstNode(-9.0f), 2);
    const ModulePtr m = o->GetModule();
    ASSERT_NE(m, nullptr);
    // The value of port 0 is scaled from min to max: (1.0 - 0.25) * 0.5 + 0.25 = 0.625. The 9 and
    // -9 on the other ports leave no trace.
    EXPECT_EQ(ValueOf(m), 0.75f * 0.5f + 0.25f);
}

// Follows one node through its states. Ports are tested first; if they are filled, an unknown type
// returns the stored module, which is null before the first successful build.
TEST(OperatorNode, UnknownTypeOrFailureKeepsThePreviousModule) {
    auto o = std::make_shared<OperatorNode>(0, 0);
    // SetInputs is not needed in this test: the one port from the constructor is enough for
    // INVERT.
    o->type = OT{77};
    o->Connect(ConstNode(0.5f), 0);
    EXPECT_EQ(o->GetModule(), nullptr);  // nothing built yet
    o->type = OT::INVERT;
    const ModulePtr first = o->GetModule();
    ASSERT_NE(first, nullptr);
    o->Disconnect(0);
    EXPECT_EQ(o->GetModule(), nullptr);  // empty port: none, module left unchanged
    o->type = OT{-3};
    EXPECT_EQ(o->GetModule(), nullptr);  // the port test comes first
    o->Connect(ConstNode(2.0f), 0);
    EXPECT_EQ(o->GetModule(), first);  // the module of the last successful build
    // Still the module built when the input was 0.5, hence -0.5. The new input of 2.0 was not
    // used, or this would be -2.
    EXPECT_EQ(ValueOf(first), -0.5f);
}

TEST(OperatorNode, CurveKeyframesFromTheNodeOrTheDefaultCurve) {
    // The arguments are inTangent, outTangent, time and value, so the first key is at time 0 with
    // value -1. The keys are listed in order of time.
    const std::vector<SerializableKeyframe> custom = {SerializableKeyframe(0.5f, 0.25f, 0.0f, -1.0f),
                                                      SerializableKeyframe(0.0f, 1.0f, 0.5f, 0.5f),
                                                      SerializableKeyframe(-2.0f, 0.0f, 1.0f, 0.25f)};
    // Read from a file with keyframes: exactly those keyframes, and a curve made of them.
    {
        auto o = std::make_shared<OperatorNode>(uninitialized);
        o->type = OT::CURVE;
        // A node made this way has no ports, and the connection below would be ignored without
        // this call.
        o->CreateInputs(1);
        o->Connect(ConstNode(0.1f), 0);
        o->keyframes = KeyframeSlots(custom);
        const ModulePtr m = o->GetModule();
        ASSERT_NE(m, nullptr);
        // The input is a constant, so the two sides may be sampled at different points.
        EXPECT_EQ(ValueOf(m), Curve(custom, std::make_shared<Const>(0.1f)).GetValue(0, 0, 0));
        // Building must leave the keyframes from the file as they were and also fill in the
        // missing curve.
        EXPECT_EQ(*o->keyframes, KeyframeSlots(custom));
        ASSERT_TRUE(o->curve.has_value());
        ASSERT_EQ(o->curve->keys.size(), 3u);
        EXPECT_EQ(o->curve->keys[1].time, 0.5f);
        EXPECT_EQ(o->curve->keys[0].inTangent, 0.5f);
    }
    // Read from a file without keyframes: the default curve, whose two keyframes are saved.
    {
        auto o = std::make_shared<OperatorNode>(uninitialized);
        o->type = OT::CURVE;
        o->CreateInputs(1);
        o->Connect(ConstNode(0.0f), 0);
        const ModulePtr m = o->GetModule();
        ASSERT_NE(m, nullptr);
        // A flat-ended curve from 0 to 1 has the value 0.5 at its middle, and 2 * 0.5 - 1 = 0. An
        // input of 0 is therefore looked up at the middle of the curve, not at its start.
        EXPECT_EQ(ValueOf(m), 0.0f);
        ASSERT_TRUE(o->keyframes.has_value());
        EXPECT_EQ(*o->keyframes, KeyframeSlots(noise_test::DefaultKeys()));
    }
    // A new node: the keyframes come from its curve; present keyframes win over the curve.
    {
        auto o = std::make_shared<OperatorNode>(0, 0);
        o->type = OT::CURVE;
        // Changed from 1 to 0.5, so keyframes taken from this node's curve can be told from the
        // default ones.
        o->curve->keys[1].value = 0.5f;
        o->Connect(ConstNode(1.0f), 0);
        ASSERT_NE(o->GetModule(), nullptr);
        ASSERT_TRUE(o->keyframes.has_value());
        EXPECT_EQ((*o->keyframes)[1]->value, 0.5f);
        EXPECT_EQ(ValueOf(o->GetModule()), 0.0f);  // 2 * 0.5 - 1
        // The first build filled the keyframes from the curve. From then on the keyframes decide,
        // so replacing them changes the result while the curve still held other keys.
        o->keyframes = KeyframeSlots(custom);
        EXPECT_EQ(ValueOf(o->GetModule()), Curve(custom, std::make_shared<Const>(1.0f)).GetValue(0, 0, 0));
    }
}

// A null element in the keyframes a curve must use: no module, a GraphError naming the node, and
// the node's curve and keyframes as they were.
TEST(OperatorNode, CurveWithANullKeyframeIsAGraphError) {
    const std::vector<KeyframeSlot> slots{SerializableKeyframe(0, 0, 0, 0), std::nullopt,
                                          SerializableKeyframe(0, 0, 1, 1)};
    // Covers both starting states: a node without a curve, as a reader makes it, and a new node
    // that already has the default one.
    for (const bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "read from a file" : "new node");
        auto o = fromFile ? std::make_shared<OperatorNode>(uninitialized) : std::make_shared<OperatorNode>(0, 0);
        o->type = OT::CURVE;
        o->title = "Bend";
        // Creates the port of the uninitialized node; the new node already has one, so nothing
        // changes there.
        o->CreateInputs(1);
        o->Connect(ConstNode(0.1f), 0);
        o->keyframes = slots;
        const std::optional<KeyframeCurve> before = o->curve;
        try {
            o->GetModule();
            // Reached only if nothing was thrown; it records the failure and leaves the test.
            FAIL() << "no GraphError";
        } catch (const GraphError& e) {
            // The position is counted from 0, so the middle one of the three slots is keyframe 1.
            EXPECT_STREQ(e.what(), "curve of operator node 'Bend' cannot be built: keyframe 1 of 3 is null");
        }
        // The failed build must not have replaced or shortened the keyframes, because the node is
        // repaired and built again below.
        EXPECT_EQ(o->keyframes, slots);
        EXPECT_EQ(o->curve.has_value(), before.has_value());
        // The same node with the null element gone builds its curve.
        (*o->keyframes)[1] = SerializableKeyframe(0, 0, 0.5f, 0.25f);
        EXPECT_NE(o->GetModule(), nullptr);
    }
}

// One node is used for every type in turn, so each build has to follow the present type and not
// what the node made before.
TEST(GeneratorNode, BuildsFbmOrConstAndSetsHasSeed) {
    GeneratorNode g(0, 0);
    g.frequency = 1.5f;
    g.lacunarity = 2.5f;
    g.gain = 0.4f;
    g.octaves = 3;
    g.seed = 12.5f;
    struct Case {
        GT type;
        bool ridged, billow;
    } cases[] = {{GT::FBM, false, false}, {GT::RIDGED, true, false}, {GT::BILLOW, false, true}};
    for (const auto& c : cases) {
        g.type = c.type;
        const ModulePtr m = g.GetModule();
        EXPECT_TRUE(g.hasSeed);
        // The pointer is borrowed from m, which keeps the module alive through the checks.
        const auto* fbm = dynamic_cast<const Fbm*>(m.get());
        ASSERT_NE(fbm, nullptr);
        EXPECT_EQ(fbm->frequency, 1.5f);
        EXPECT_EQ(fbm->lacunarity, 2.5f);
        EXPECT_EQ(fbm->gain, 0.4f);
        EXPECT_EQ(fbm->octaves, 3);
        EXPECT_EQ(fbm->seed, 12.5f);
        // These two flags are not fields of the node; they follow from its type, and for FBM both
        // are false.
        EXPECT_EQ(fbm->ridged, c.ridged);
        EXPECT_EQ(fbm->billow, c.billow);
    }
    g.type = GT::CONST;
    g.constValue = -0.75f;
    const ModulePtr constant = g.GetModule();
    // Building a constant clears the flag that the noise types set just before.
    EXPECT_FALSE(g.hasSeed);
    EXPECT_EQ(constant->GetValue(5, 6, 7), -0.75f);
    EXPECT_EQ(constant->GetValue(-1, 0, 2), -0.75f);
    g.type = GT{42};
    // The same module object is returned, and hasSeed keeps the false that the constant left.
    EXPECT_EQ(g.GetModule(), constant);  // unknown type: the previous module
    EXPECT_FALSE(g.hasSeed);
    g.type = GT::RIDGED;
    g.GetModule();
    EXPECT_TRUE(g.hasSeed);
}

// This node adds nothing of its own: the result is the module of its input, or null if the port is
// empty or there is no port array.
TEST(OutputNode, ReturnsTheModuleOfPortZero) {
    auto out = std::make_shared<OutputNode>(0, 0);
    EXPECT_EQ(out->GetModule(), nullptr);
    out->Connect(ConstNode(0.25f), 0);
    const ModulePtr m = out->GetModule();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ValueOf(m), 0.25f);
    OutputNode read(uninitialized);  // no port array
    EXPECT_EQ(read.GetModule(), nullptr);
}

// Modules are not shared between visits: the generator is asked once for each port and makes a new
// module each time.
TEST(Nodes, ANodeReachedTwiceBuildsTwoIndependentTrees) {
    auto g = std::make_shared<GeneratorNode>(0, 0);
    auto add = std::make_shared<OperatorNode>(0, 0);
    add->type = OT::ADD;
    add->SetInputs();
    add->Connect(g, 0);
    add->Connect(g, 1);
    const ModulePtr m = add->GetModule();
    const auto* sum = dynamic_cast<const Add*>(m.get());
    ASSERT_NE(sum, nullptr);
    EXPECT_NE(sum->module1, sum->module2);
    // Both modules hold the same noise, and adding a float to itself is exactly doubling it, so
    // even the bits must agree.
    EXPECT_EQ(noise_test::Bits(m->GetValue(0.2f, 0.3f, 0.4f)),
              noise_test::Bits(sum->module1->GetValue(0.2f, 0.3f, 0.4f) * 2.0f));
}

// The build goes from out to a, then b, then a again, and must stop there with the title of a in
// the message. The second case is a node connected to itself.
TEST(Nodes, ACycleIsAGraphErrorNotEndlessRecursion) {
    auto a = std::make_shared<OperatorNode>(0, 0);
    auto b = std::make_shared<OperatorNode>(0, 0);
    a->title = "first";
    a->Connect(b, 0);
    b->Connect(a, 0);
    auto out = std::make_shared<OutputNode>(0, 0);
    out->Connect(a, 0);
    try {
        out->GetModule();
        FAIL() << "no GraphError";
    } catch (const GraphError& e) {
        EXPECT_NE(std::string(e.what()).find("cycle"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("'first'"), std::string::npos) << e.what();
    }
    auto self = std::make_shared<OperatorNode>(0, 0);
    self->Connect(self, 0);
    EXPECT_THROW(self->GetModule(), GraphError);
    // The guard state is unwound: after breaking the cycle the graph builds.
    b->Connect(ConstNode(-0.5f), 0);
    // The path is now out, a, b and a constant. Both operators are ABS by default, so -0.5 becomes
    // 0.5.
    const ModulePtr m = out->GetModule();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ValueOf(m), 0.5f);
    // The link from b back to a was already replaced above, but self still owns itself through its
    // port and would never be freed.
    for (auto& n : {a, b, self}) n->ClearInputs();  // break the reference cycles
}

TEST(Nodes, TooDeepOrTooLargeGraphsAreGraphErrors) {
    // Builds a line of inverters on one constant and returns all of them, so the front is the
    // shortest graph and the back the longest.
    auto chain = [](int length) {
        std::vector<std::shared_ptr<OperatorNode>> nodes;
        NodePtr previous = ConstNode(0.5f);
        for (int i = 0; i < length; ++i) {
            auto o = std::make_shared<OperatorNode>(0, 0);
            o->type = OT::INVERT;
            o->Connect(previous, 0);
            previous = o;
            nodes.push_back(o);
        }
        return nodes;
    };
    // With the constant at the end this makes exactly kMaxGraphDepth nodes in a row, the deepest
    // graph shown here to build.
    const auto ok = chain(Node::kMaxGraphDepth - 1);
    const ModulePtr m = ok.back()->GetModule();
    ASSERT_NE(m, nullptr);
    // Each inverter flips the sign, so the sign depends on whether the length is odd or even; only
    // the size is checked.
    EXPECT_EQ(std::abs(ValueOf(m)), 0.5f);
    const auto deep = chain(Node::kMaxGraphDepth + 5);
    try {
        deep.back()->GetModule();
        FAIL() << "no GraphError";
    } catch (const GraphError& e) {
        EXPECT_NE(std::string(e.what()).find("deeper"), std::string::npos) << e.what();
    }
    // Every node feeds both ports of the next: 2^30 visits without the limit.
    NodePtr previous = ConstNode(1.0f);
    // The chain is only 31 nodes deep, so this must be stopped by the limit on visits and not by
    // the one on depth.
    for (int i = 0; i < 30; ++i) {
        auto o = std::make_shared<OperatorNode>(0, 0);
        o->type = OT::ADD;
        o->SetInputs();
        o->Connect(previous, 0);
        o->Connect(previous, 1);
        previous = o;
    }
    try {
        previous->GetModule();
        FAIL() << "no GraphError";
    } catch (const GraphError& e) {
        // The wording tells which limit was hit: this one speaks of more than a number, the depth
        // limit of deeper.
        EXPECT_NE(std::string(e.what()).find("more than"), std::string::npos) << e.what();
    }
    // Small fan-out graphs still build.
    const ModulePtr small = ok.front()->GetModule();
    // A single inverter on the constant. It builds after both errors, so neither of them may leave
    // its counters raised.
    EXPECT_NE(small, nullptr);
}

TEST(SerializableRecords, ConvertToAndFromPlatformTypes) {
    const SerializableRect r(1, 2, 3, 4);
    const RectF pr = r.ToRect();
    EXPECT_EQ(pr.x, 1);
    EXPECT_EQ(pr.y, 2);
    EXPECT_EQ(pr.width, 3);
    EXPECT_EQ(pr.height, 4);
    EXPECT_EQ(SerializableRect::FromRect(RectF{5, 6, 7, 8}), SerializableRect(5, 6, 7, 8));

    const Color c = SerializableColor(0.1f, 0.2f, 0.3f).ToColor();
    EXPECT_EQ(c.r, 0.1f);
    EXPECT_EQ(c.g, 0.2f);
    EXPECT_EQ(c.b, 0.3f);
    // The stored record has no alpha: converting out gives 1, and converting in drops the 0.2 used
    // on the next line.
    EXPECT_EQ(c.a, 1.0f);
    EXPECT_EQ(SerializableColor::FromColor(Color{0.4f, 0.5f, 0.6f, 0.2f}), SerializableColor(0.4f, 0.5f, 0.6f));
    EXPECT_EQ(SerializableColor(), SerializableColor(0, 0, 0));

    const SerializableKeyframe sk(1, 2, 3, 4);  // inTangent, outTangent, time, value
    const Keyframe k = sk.ToKeyframe();
    EXPECT_EQ(k.inTangent, 1);
    EXPECT_EQ(k.outTangent, 2);
    EXPECT_EQ(k.time, 3);
    EXPECT_EQ(k.value, 4);
    EXPECT_EQ(SerializableKeyframe::FromKeyframe(k), sk);
    EXPECT_EQ(SerializableKeyframe(k), sk);
    // The platform type lists time and value first and the tangents last, the reverse of the
    // stored record. So {4, 5, 6, 7} becomes (6, 7, 4, 5), and a conversion that copied by
    // position would fail here.
    const std::vector<Keyframe> ks = {Keyframe{0, 1, 2, 3}, Keyframe{4, 5, 6, 7}};
    const auto sks = SerializableKeyframe::FromKeyframeArray(ks);
    ASSERT_EQ(sks.size(), 2u);
    EXPECT_EQ(sks[1], SerializableKeyframe(6, 7, 4, 5));
    const auto back = SerializableKeyframe::ToKeyframeArray(sks);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].time, 0);
    // Traces the last number through both conversions: 7 is the outTangent of the second key and
    // must come back as such.
    EXPECT_EQ(back[1].outTangent, 7);
}

}  // namespace
