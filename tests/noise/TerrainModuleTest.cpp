/*
 * Checks saving and loading of terrain documents end to end: documents are built in memory, saved
 * under the fixture's root, loaded again and compared by bytes, by node fields and by the noise
 * values of the built module. Some tests also decode the saved bytes into a record graph to pin
 * down the exact layout. Others check what a load changes on the way in, such as seeds, frequency
 * scale and default curve keys. The captured log is compared as a whole in several tests, so an
 * additional message makes them fail as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>

#include "noise/Const.h"
#include "noise/Curve.h"
#include "noise/Fbm.h"
#include "noise/NodeSerialization.h"
#include "noise/Operators.h"
#include "noise/TerrainModuleSerializer.h"
#include "noise/nrbf/Decoder.h"
#include "noise/nrbf/Encoder.h"
#include "tests/noise/TerrainFixture.h"

using namespace noise;
using terrain_test::MakeSample;
using terrain_test::TerrainFixture;
namespace fs = std::filesystem;

namespace {

const float kPoints[][3] = {
    {0.3f, -0.7f, 0.64f}, {-0.9f, 0.1f, 0.42f}, {0.05f, 0.99f, -0.1f}, {0.577f, 0.577f, 0.577f}};

// Samples the module at the fixed points in kPoints, in order. Two modules count as equal when
// these floats match exactly, with no tolerance, so the expected module must be built with the
// very same parameters.
std::vector<float> Values(const ModulePtr& m) {
    std::vector<float> v;
    for (const auto& p : kPoints) v.push_back(m->GetValue(p[0], p[1], p[2]));
    return v;
}

// Returns the generators in node order. The pointers do not own the nodes, so doc must outlive the
// result.
std::vector<GeneratorNode*> Generators(const TerrainModule& doc) {
    std::vector<GeneratorNode*> out;
    for (const auto& n : doc.nodes)
        if (auto* g = dynamic_cast<GeneratorNode*>(n.get())) out.push_back(g);
    return out;
}

}  // namespace

TEST_F(TerrainFixture, SaveThenLoadGivesTheSameDocument) {
    auto s = MakeSample();
    ASSERT_TRUE(s.doc->Save(ProjectPath("Terrains/Sample")));
    s.doc->ReloadModules();  // the reference: the saved document rebuilt like a loaded one
    auto loaded = TerrainModule::Load(ProjectPath("Terrains/Sample"), false, 0.0f, 1.0f);
    // The log may be empty when a load fails, and back() on an empty vector is undefined.
    ASSERT_TRUE(loaded) << (log.empty() ? "" : log.back());
    EXPECT_EQ(TerrainModuleSerializer::Write(*loaded), TerrainModuleSerializer::Write(*s.doc));

    ASSERT_EQ(loaded->nodes.size(), 8u);
    auto* ridged = dynamic_cast<GeneratorNode*>(loaded->nodes[0].get());
    ASSERT_TRUE(ridged);
    EXPECT_EQ(ridged->title, "Berge \xC3\xBC \xE5\xB1\xB1");
    EXPECT_EQ(ridged->octaves, 6);
    EXPECT_EQ(ridged->type, GeneratorNode::GENERATORTYPE::RIDGED);
    // One node object however many places refer to it.
    auto* add = dynamic_cast<OperatorNode*>(loaded->nodes[2].get());
    auto* blend = dynamic_cast<OperatorNode*>(loaded->nodes[4].get());
    ASSERT_TRUE(add && blend);
    // Compares pointers, not contents: a reader that made a copy of the generator for each
    // reference would fail here.
    EXPECT_EQ((*add->Inputs())[0], loaded->nodes[0]);
    EXPECT_EQ((*blend->Inputs())[1], loaded->nodes[0]);
    EXPECT_EQ(loaded->output, loaded->nodes[5]);
    auto* dangling = dynamic_cast<OperatorNode*>(loaded->nodes[7].get());
    ASSERT_TRUE(dangling && dangling->Inputs());
    EXPECT_EQ((*dangling->Inputs())[0], loaded->nodes[6]);
    EXPECT_EQ((*dangling->Inputs())[1], nullptr);
    auto* curve = dynamic_cast<OperatorNode*>(loaded->nodes[3].get());
    ASSERT_TRUE(curve && curve->keyframes);
    EXPECT_EQ(curve->keyframes->at(1), SerializableKeyframe(1, 1, 0.5f, 0.2f));
    EXPECT_EQ(loaded->output->color2, SerializableColor(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(loaded->alphaScale, 0.75f);
    EXPECT_EQ(loaded->color3pos, -2.5f);
    ASSERT_TRUE(loaded->module);
    // Covers the built modules as well as the data; an exact match means every parameter survived
    // the round trip bit for bit at these points.
    EXPECT_EQ(Values(loaded->module), Values(s.doc->module));
    EXPECT_TRUE(log.empty());
}

TEST_F(TerrainFixture, SaveWritesOneZeroSeedPerGeneratorAndTheLayout) {
    auto s = MakeSample();
    // Connected to nothing, yet it still gets an entry in seeds: the count follows the node list,
    // not the graph the output reaches.
    auto third = std::make_shared<GeneratorNode>(0, 0);
    s.doc->nodes.push_back(third);
    ASSERT_TRUE(s.doc->Save(ProjectPath("Terrains/Three")));
    auto bytes = ReadBytes("Terrains/Three");
    auto decoded = nrbf::Decode(bytes);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    const auto& g = decoded.graph;
    ASSERT_EQ(g.libraries.size(), 1u);
    EXPECT_EQ(g.libraries[0].second, TerrainModule::kLibraryName);
    // An object's values run parallel to its class's memberNames, so below values[0] is
    // serializedNodes and values[4] is seeds.
    const nrbf::Object& root = *g.Find(g.rootId);
    const auto& rc = g.ClassOf(root);
    EXPECT_EQ(rc.name, "TerrainModule");
    EXPECT_EQ(rc.memberNames, (std::vector<std::string>{"serializedNodes", "output", "randomizeSeeds", "seed", "seeds",
                                                        "frequencyScale", "alphaScale", "color1pos", "color2pos",
                                                        "color3pos", "color4pos"}));
    EXPECT_EQ(rc.memberTypes[0], nrbf::TypeRef::Class("Node[]", g.libraries[0].first));
    const nrbf::Object& seeds = *g.Find(root.values[4].ref);
    EXPECT_EQ(seeds.elementType, nrbf::TypeRef::Primitive(nrbf::PrimitiveType::Int32));
    // The sample's two generators and the additional one make three zeros.
    EXPECT_EQ(seeds.values, std::vector<nrbf::Value>(3, nrbf::Value::Int32(0)));
    // A node's members: own fields, then the tail with the Node+ duplicates sharing one array.
    const nrbf::Object& nodesArray = *g.Find(root.values[0].ref);
    const nrbf::Object& addNode = *g.Find(nodesArray.values[2].ref);
    const auto& ac = g.ClassOf(addNode);
    EXPECT_EQ(ac.name, "OperatorNode");
    // The last eight names are taken from the end because the number of own fields before them
    // depends on the node class.
    std::vector<std::string> tail(ac.memberNames.end() - 8, ac.memberNames.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"title", "rect", "previewSize", "inputs", "hasOutput", "Node+inputs",
                                              "Node+lastInputCount", "Node+hasOutput"}));
    EXPECT_EQ(ac.memberNames.front(), "type");
    EXPECT_EQ(ac.memberTypes.front(), nrbf::TypeRef::Class("OperatorNode+OPERATORTYPE", g.libraries[0].first));
    auto n = ac.memberNames.size();
    // Counted from the end, n - 5 is "inputs" and n - 3 is "Node+inputs". Equal values mean both
    // refer to the same array record.
    EXPECT_EQ(addNode.values[n - 5], addNode.values[n - 3]);
    // An enumeration is stored as an object of its own with the single member value__; ADD is
    // written as 1.
    const nrbf::Object& typeObj = *g.Find(addNode.values[0].ref);
    EXPECT_EQ(g.ClassOf(typeObj).memberNames, std::vector<std::string>{"value__"});
    EXPECT_EQ(typeObj.values[0], nrbf::Value::Int32(1));
}

TEST_F(TerrainFixture, SaveWithoutOutputNodeWritesNothing) {
    auto s = MakeSample();
    // Index 5 is the output node. The sample still holds it in s.output, but Save looks for it in
    // the document's nodes.
    s.doc->nodes.erase(s.doc->nodes.begin() + 5);
    EXPECT_FALSE(s.doc->Save(ProjectPath("Terrains/None")));
    EXPECT_FALSE(fs::exists(root / "Terrains/None.txt"));
    EXPECT_EQ(log, std::vector<std::string>{"error: OutputNode not found"});
}

TEST_F(TerrainFixture, SaveFailures) {
    auto s = MakeSample();
    // A path that cannot be opened throws, while a write that fails later returns false and logs,
    // as the next case shows.
    EXPECT_THROW(s.doc->Save((base / "missing-dir" / "x.txt").string()), std::system_error);
    // On Linux this device accepts the open and fails writes with "No space left on device"; on
    // systems without it the case is skipped.
    if (fs::exists("/dev/full")) {
        EXPECT_FALSE(s.doc->Save("/dev/full"));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], "error: I/O error while writing /dev/full: No space left on device");
    }
}

TEST_F(TerrainFixture, LoadAppliesSeedToEveryGenerator) {
    auto s = MakeSample();
    // A seed set on the node must not survive: the load replaces it with the one passed in.
    s.ridged->seed = 77.0f;
    ASSERT_TRUE(s.doc->Save(ProjectPath("Terrains/Seeds")));
    auto fixed = TerrainModule::Load(ProjectPath("Terrains/Seeds"), false, 12.5f, 1.0f);
    ASSERT_TRUE(fixed);
    for (auto* g : Generators(*fixed)) EXPECT_EQ(g->seed, 12.5f);
    // Holds the seeds of three random loads. More than one distinct value shows that a new seed is
    // drawn per load; a single repeat is allowed.
    std::set<float> drawn;
    for (int i = 0; i < 3; ++i) {
        auto random = TerrainModule::Load(ProjectPath("Terrains/Seeds"), true, 12.5f, 1.0f);
        ASSERT_TRUE(random);
        auto gens = Generators(*random);
        ASSERT_EQ(gens.size(), 2u);
        // One draw serves the whole document, so both generators and the document's own seed
        // agree.
        EXPECT_EQ(gens[0]->seed, gens[1]->seed);
        EXPECT_EQ(random->seed, gens[0]->seed);
        EXPECT_GE(random->seed, -1000.0f);
        EXPECT_LE(random->seed, 1000.0f);
        drawn.insert(random->seed);
    }
    EXPECT_GT(drawn.size(), 1u);
}

TEST_F(TerrainFixture, FrequencyScaleReachesMacroDocumentsAndCompounds) {
    // Inner: one plain generator. Outer: a macro of the inner file feeding the output.
    TerrainModule inner;
    auto gen = std::make_shared<GeneratorNode>(0, 0);
    gen->frequency = 1.25f;
    auto innerOut = std::make_shared<OutputNode>(0, 0);
    innerOut->Connect(gen, 0);
    inner.nodes = {gen, innerOut};
    ASSERT_TRUE(inner.Save(ProjectPath("Terrains/Inner")));
    TerrainModule outer;
    auto macro = std::make_shared<MacroNode>(0, 0);
    macro->path = "Assets/Resources/Terrains/Inner.txt";
    macro->frequencyScale = 9.0f;  // replaced by the document's scale
    auto outerGen = std::make_shared<GeneratorNode>(0, 0);
    auto outerOut = std::make_shared<OutputNode>(0, 0);
    outerOut->Connect(macro, 0);
    outer.nodes = {macro, outerGen, outerOut};
    ASSERT_TRUE(outer.Save(ProjectPath("Terrains/Outer")));

    // Seed 3 goes to the outer document only, and scale 2 goes to the outer generators, the macro
    // node and through it the inner file.
    auto doc = TerrainModule::Load(ProjectPath("Terrains/Outer"), false, 3.0f, 2.0f);
    ASSERT_TRUE(doc && doc->module) << (log.empty() ? "" : log.back());
    EXPECT_EQ(dynamic_cast<GeneratorNode*>(doc->nodes[1].get())->frequency, 2.0f);
    EXPECT_EQ(dynamic_cast<MacroNode*>(doc->nodes[0].get())->frequencyScale, 2.0f);
    // The embedded generator runs at 1.25 * 2 with seed 0 (macro documents load unseeded).
    auto expected = std::make_shared<Fbm>(2.5f, 2.0f, 0.5f, 4, 0.0f, false, false);
    EXPECT_EQ(Values(doc->module), Values(expected));
    // Rebuilding applies the document's scale to the already scaled frequency: 1 * 2 gave 2 on
    // load, and 2 * 2 gives 4 now.
    doc->ReloadModules();
    EXPECT_EQ(dynamic_cast<GeneratorNode*>(doc->nodes[1].get())->frequency, 4.0f);
    EXPECT_TRUE(log.empty());
}

TEST_F(TerrainFixture, CurveReadWithoutKeyframesUsesTheDefaultCurveAndSavesItsKeys) {
    TerrainModule doc;
    auto constant = std::make_shared<GeneratorNode>(0, 0);
    constant->type = GeneratorNode::GENERATORTYPE::CONST;
    constant->constValue = 0.25f;
    auto curve = std::make_shared<OperatorNode>(0, 0);
    curve->type = OperatorNode::OPERATORTYPE::CURVE;
    curve->Connect(constant, 0);
    ASSERT_FALSE(curve->keyframes);  // never built: the file carries no keyframes
    auto out = std::make_shared<OutputNode>(0, 0);
    out->Connect(curve, 0);
    doc.nodes = {constant, curve, out};
    ASSERT_TRUE(doc.Save(ProjectPath("Terrains/Curve")));

    auto loaded = TerrainModule::Load(ProjectPath("Terrains/Curve"), false, 0, 1);
    ASSERT_TRUE(loaded && loaded->module);
    auto* read = dynamic_cast<OperatorNode*>(loaded->nodes[1].get());
    ASSERT_TRUE(read && read->keyframes);
    // The two keys a curve gets when its file has none. They are filled in on the node itself
    // during the load, which is why the next save writes them.
    const std::vector<SerializableKeyframe> defaults{{0, 0, 0, 0}, {0, 0, 1, 1}};
    EXPECT_EQ(*read->keyframes, KeyframeSlots(defaults));
    Curve expected(defaults, std::make_shared<Const>(0.25f));
    EXPECT_EQ(loaded->module->GetValue(0.1f, 0.2f, 0.3f), expected.GetValue(0.1f, 0.2f, 0.3f));
    // Saved again, the file now carries those two keyframes.
    ASSERT_TRUE(loaded->Save(ProjectPath("Terrains/Curve2")));
    std::string error;
    // Reads without building modules, so the keyframes seen here come from the file and not from
    // the defaults.
    auto again = TerrainModuleSerializer::Read(ReadBytes("Terrains/Curve2"), error);
    ASSERT_TRUE(again) << error;
    auto* saved = dynamic_cast<OperatorNode*>((*again->serializedNodes)[1].get());
    ASSERT_TRUE(saved && saved->keyframes);
    EXPECT_EQ(*saved->keyframes, KeyframeSlots(defaults));
}

// A file the platform's formatter wrote: an ABS operator that the output reaches and an unused
// CURVE operator both hold keyframe arrays with null elements.
TEST_F(TerrainFixture, KeyframeArraysWithNullElementsLoadAndSaveAgain) {
    // The input comes from the source tree, so TG_SOURCE_DIR has to be defined by the build.
    std::ifstream in(fs::path(TG_SOURCE_DIR) / "tests/noise/data/NullKeyframes.txt", std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A missing file would read as empty; stopping here gives a clearer failure than a decoder
    // message.
    ASSERT_FALSE(file.empty());
    WriteBytes("Terrains/NullKeys", file);
    auto loaded = TerrainModule::Load(ProjectPath("Terrains/NullKeys"), false, 1.5f, 1.0f);
    ASSERT_TRUE(loaded && loaded->module);
    EXPECT_TRUE(log.empty());
    // The expected module has no keyframes at all: ABS ignores its array, so null elements do no
    // harm there. The last 1.5 is the seed passed to Load.
    EXPECT_EQ(Values(loaded->module),
              Values(std::make_shared<Abs>(std::make_shared<Fbm>(2.0f, 2.0f, 0.5f, 4, 1.5f, false, false))));

    auto* abs = dynamic_cast<OperatorNode*>(loaded->nodes[1].get());
    auto* curve = dynamic_cast<OperatorNode*>(loaded->nodes[2].get());
    ASSERT_TRUE(abs && abs->keyframes && curve && curve->keyframes);
    // Null elements keep their position; dropping them would shift the later keys.
    const std::vector<KeyframeSlot> absKeys{SerializableKeyframe(0, 0, 0, -1), std::nullopt, std::nullopt,
                                            SerializableKeyframe(0.5f, 0, 1, 1)};
    const std::vector<KeyframeSlot> curveKeys{std::nullopt, SerializableKeyframe(0, 0, 1, 1)};
    EXPECT_EQ(*abs->keyframes, absKeys);
    EXPECT_EQ(*curve->keyframes, curveKeys);

    // Saved again, the null elements are still there.
    ASSERT_TRUE(loaded->Save(ProjectPath("Terrains/Again")));
    std::string error;
    auto again = TerrainModuleSerializer::Read(ReadBytes("Terrains/Again"), error);
    ASSERT_TRUE(again) << error;
    // The reference cast throws on a wrong node type, so a mismatch fails the test and does not
    // dereference null.
    EXPECT_EQ(*dynamic_cast<OperatorNode&>(*(*again->serializedNodes)[1]).keyframes, absKeys);
    EXPECT_EQ(*dynamic_cast<OperatorNode&>(*(*again->serializedNodes)[2]).keyframes, curveKeys);

    // A curve that has to use such an array cannot be built: the load fails and says why.
    loaded->output->Connect(loaded->nodes[2], 0);
    ASSERT_TRUE(loaded->Save(ProjectPath("Terrains/UsedCurve")));
    EXPECT_EQ(TerrainModule::Load(ProjectPath("Terrains/UsedCurve"), false, 0, 1), nullptr);
    EXPECT_EQ(log,
              std::vector<std::string>{"info: Terrain Module file could not be loaded. Terrains/UsedCurve: curve of "
                                       "operator node 'Unused curve' cannot be built: keyframe 0 of 2 is null"});
}
