/*
 * Checks how terrain documents are read when the stream or the files around it differ from what
 * the writer produces. The first half turns the sample into a record graph, edits that graph,
 * encodes it and reads it: a Variant must still give the same document, and a Failure must give no
 * document and one exact log line. The second half works with files under the fixture's root and
 * checks path resolution, macro files that fail, loop or nest, and the limits on the size of a
 * load. Log texts are compared word for word, so changing a message means changing it here too.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <functional>
#include <set>

#include "noise/TerrainModuleSerializer.h"
#include "noise/nrbf/Decoder.h"
#include "noise/nrbf/Encoder.h"
#include "tests/noise/TerrainFixture.h"

using namespace noise;
using terrain_test::MakeSample;
using terrain_test::TerrainFixture;
namespace fs = std::filesystem;

namespace {

// Encodes an edited graph. An edit that breaks the graph's own consistency is recorded as a test
// failure here, but the function still returns, so a later mismatch in the same test may only be a
// consequence.
std::vector<std::uint8_t> Encoded(const nrbf::RecordGraph& g) {
    auto r = nrbf::Encode(g);
    EXPECT_TRUE(r.ok) << r.error;
    return r.bytes;
}

// Applies `f` to every class record whose name is `name`, with the class's objects.
void ForClass(nrbf::RecordGraph& g, std::string_view name,
              const std::function<void(nrbf::ClassInfo&, std::vector<nrbf::Object*>&)>& f) {
    // Several class records may share a name, so f can run more than once, and it does not run at
    // all when none matches. Objects are tied to their class by index, not by name.
    for (std::uint32_t c = 0; c < g.classes.size(); ++c) {
        if (g.classes[c].name != name) continue;
        // These point into g.objects, so f may change the objects but must not add or remove any.
        std::vector<nrbf::Object*> objects;
        for (auto& o : g.objects)
            if (o.kind == nrbf::Object::Kind::Class && o.classIndex == c) objects.push_back(&o);
        f(g.classes[c], objects);
    }
}

// Keeps the members for which keep(name) holds, renamed by rename(name).
void Rewrite(nrbf::RecordGraph& g, std::string_view cls, const std::function<bool(const std::string&)>& keep,
             const std::function<std::string(const std::string&)>& rename) {
    // Names, types and values are parallel lists, so a dropped member has to go from all three.
    // For members a, b, c with b dropped, kept is {0, 2}, and each object keeps values 0 and 2 in
    // that order.
    ForClass(g, cls, [&](nrbf::ClassInfo& info, std::vector<nrbf::Object*>& objects) {
        nrbf::ClassInfo out = info;
        out.memberNames.clear();
        out.memberTypes.clear();
        std::vector<std::size_t> kept;
        for (std::size_t i = 0; i < info.memberNames.size(); ++i) {
            if (!keep(info.memberNames[i])) continue;
            kept.push_back(i);
            out.memberNames.push_back(rename(info.memberNames[i]));
            // A class without types has an empty memberTypes, which must not be indexed.
            if (info.hasTypes) out.memberTypes.push_back(info.memberTypes[i]);
        }
        for (auto* o : objects) {
            std::vector<nrbf::Value> v;
            for (auto i : kept) v.push_back(o->values[i]);
            o->values = v;
        }
        // Assigned last, because the loop above still reads the old member list.
        info = out;
    });
}

const char* kNodeClasses[] = {"GeneratorNode", "OperatorNode", "OutputNode", "MacroNode"};
// Plain names of the fields that the node classes share. Only these may get the "Node+" prefix;
// own fields such as "frequency" keep their names.
const std::set<std::string> kTail = {"title", "rect", "previewSize", "inputs", "hasOutput", "lastInputCount"};

// One edit of the encoded sample that must not change what is read. The name also becomes the
// test's name, so it has to be unique and made of letters and digits.
struct Variant {
    const char* name;
    std::function<void(nrbf::RecordGraph&)> change;
};
// Shown by its name in test listings and failures (not as raw bytes).
void PrintTo(const Variant& c, std::ostream* os) { *os << c.name; }

class TerrainReadVariants : public TerrainFixture, public ::testing::WithParamInterface<Variant> {};

}  // namespace

// Streams that other writers may produce read to the same document.
TEST_P(TerrainReadVariants, ReadToTheSameDocument) {
    auto s = MakeSample();
    // The serializer is called directly here, without Save, so the members it writes from are set
    // by hand.
    s.doc->serializedNodes = s.doc->nodes;
    s.doc->output = s.output;
    const auto reference = TerrainModuleSerializer::Write(*s.doc);
    auto g = TerrainModuleSerializer::ToRecordGraph(*s.doc);
    GetParam().change(g);
    auto bytes = Encoded(g);
    // Guards against an edit that changed nothing, for example because a class or member was
    // renamed; such a test would pass without checking anything.
    ASSERT_NE(bytes, reference);
    std::string error;
    auto doc = TerrainModuleSerializer::Read(bytes, error);
    ASSERT_TRUE(doc) << error;
    // Writing the document again brings it back to the writer's own form, so one byte comparison
    // covers every field that is written.
    EXPECT_EQ(TerrainModuleSerializer::Write(*doc), reference);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, TerrainReadVariants,
    ::testing::Values(
        Variant{"MembersInReverseOrder",
                [](nrbf::RecordGraph& g) {
                    // Names, types and values are reversed together, so each value keeps its name
                    // and only the position changes. A reader that went by position would fail.
                    for (auto& info : g.classes) {
                        std::reverse(info.memberNames.begin(), info.memberNames.end());
                        std::reverse(info.memberTypes.begin(), info.memberTypes.end());
                    }
                    for (auto& o : g.objects)
                        if (o.kind == nrbf::Object::Kind::Class) std::reverse(o.values.begin(), o.values.end());
                }},
        Variant{"NodeFieldsOnlyUnderPrefixedNames",
                [](nrbf::RecordGraph& g) {
                    // Drops the plain copies of inputs and hasOutput and prefixes the other shared
                    // fields: "title" becomes "Node+title", while "Node+inputs" is not in kTail
                    // and stays as it is.
                    for (const char* cls : kNodeClasses)
                        Rewrite(
                            g, cls, [](const std::string& n) { return n != "inputs" && n != "hasOutput"; },
                            [](const std::string& n) { return kTail.count(n) ? "Node+" + n : n; });
                }},
        Variant{"NodeFieldsOnlyUnderPlainNames",
                [](nrbf::RecordGraph& g) {
                    // The reverse case: the prefixed copies are dropped, and what is still
                    // prefixed loses its first 5 characters, so "Node+lastInputCount" becomes
                    // "lastInputCount".
                    for (const char* cls : kNodeClasses)
                        Rewrite(
                            g, cls, [](const std::string& n) { return n != "Node+inputs" && n != "Node+hasOutput"; },
                            [](const std::string& n) { return n.rfind("Node+", 0) == 0 ? n.substr(5) : n; });
                }},
        Variant{"ClassesWithoutMemberTypes",
                [](nrbf::RecordGraph& g) {
                    // Without declared types the reader has only the values and the records they
                    // refer to.
                    for (auto& info : g.classes) {
                        info.hasTypes = false;
                        info.memberTypes.clear();
                    }
                }},
        Variant{"EnumerationsWrittenAsTheirNumber",
                [](nrbf::RecordGraph& g) {
                    for (const char* cls : kNodeClasses)
                        ForClass(g, cls, [&](nrbf::ClassInfo& info, std::vector<nrbf::Object*>& objects) {
                            for (const char* member : {"type", "lastType"}) {
                                int i = nrbf::RecordGraph::MemberIndex(info, member);
                                // MemberIndex is negative for a class that lacks the member.
                                if (i < 0) continue;
                                // The declared type has to change along with the values, or the
                                // class would still announce an enumeration object.
                                info.memberTypes[i] = nrbf::TypeRef::Primitive(nrbf::PrimitiveType::Int32);
                                // Follows the reference to the enumeration object and puts its
                                // only value, the number, in its place.
                                for (auto* o : objects) o->values[i] = g.Find(o->values[i].ref)->values[0];
                            }
                        });
                }},
        Variant{"AnyLibraryName",
                [](nrbf::RecordGraph& g) { g.libraries[0].second = "Game.Scripts, Version=4.2.0.0"; }},
        Variant{"ExtraMembersAreIgnored",
                [](nrbf::RecordGraph& g) {
                    ForClass(g, "GeneratorNode", [](nrbf::ClassInfo& info, std::vector<nrbf::Object*>& objects) {
                        // Name, type and one value per object are appended in step, so the stream
                        // stays well formed and only the unknown name is new.
                        info.memberNames.push_back("futureField");
                        info.memberTypes.push_back(nrbf::TypeRef::Primitive(nrbf::PrimitiveType::Double));
                        for (auto* o : objects) o->values.push_back(nrbf::Value::Double(3));
                    });
                }}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// One edit of the encoded sample that must stop the load.
struct Failure {
    const char* name;
    std::function<void(nrbf::RecordGraph&)> change;
    // The text expected after the resource name, compared in full.
    const char* reason;
};
// Shown by its name in test listings and failures (not as raw bytes).
void PrintTo(const Failure& c, std::ostream* os) { *os << c.name; }

class TerrainReadFailures : public TerrainFixture, public ::testing::WithParamInterface<Failure> {};

// Finds the object of the node at index in MakeSample's order. It goes through values[0] of the
// root, the node array, so it has to be called before an edit changes that member or the root.
nrbf::Object& NodeObject(nrbf::RecordGraph& g, std::size_t index) {
    nrbf::Object& root = *g.Find(g.rootId);
    return *g.Find(g.Find(root.values[0].ref)->values[index].ref);
}

// Gives every object of class `cls` `times` more members named `name` (of that member's type),
// each holding `value`.
void RepeatMember(nrbf::RecordGraph& g, std::string_view cls, const std::string& name, int times, nrbf::Value value) {
    // Repeating a member that holds a reference makes the document much larger when read but adds
    // hardly any bytes to the stream, because every copy refers to the same record.
    ForClass(g, cls, [&](nrbf::ClassInfo& info, std::vector<nrbf::Object*>& objects) {
        // Taken by value, since the push_back calls below may move the contents of memberTypes.
        nrbf::TypeRef type = info.memberTypes[nrbf::RecordGraph::MemberIndex(info, name)];
        for (int i = 0; i < times; ++i) {
            info.memberNames.push_back(name);
            info.memberTypes.push_back(type);
            for (auto* o : objects) o->values.push_back(value);
        }
    });
}

// The member must exist: a negative index is not checked for here.
nrbf::Value MemberOf(nrbf::RecordGraph& g, std::size_t node, const char* member) {
    nrbf::Object& n = NodeObject(g, node);
    return n.values[nrbf::RecordGraph::MemberIndex(g.ClassOf(n), member)];
}

}  // namespace

TEST_P(TerrainReadFailures, LogTheReason) {
    auto s = MakeSample();
    s.doc->serializedNodes = s.doc->nodes;
    s.doc->output = s.output;
    // The sample is valid before the edit, so the reason in the log can only come from the edit.
    auto g = TerrainModuleSerializer::ToRecordGraph(*s.doc);
    GetParam().change(g);
    // The bytes are handed over in memory and no file is written; the path serves as the name in
    // the message.
    TextAsset ta{"Terrains/Bad", Encoded(g)};
    // A failed load returns null and reports through the log; it does not throw.
    EXPECT_EQ(TerrainModule::LoadTextAsset(&ta, false, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(log,
              std::vector<std::string>{std::string("info: Terrain Module file could not be loaded. Terrains/Bad: ") +
                                       GetParam().reason});
}

INSTANTIATE_TEST_SUITE_P(
    Documents, TerrainReadFailures,
    ::testing::Values(
        Failure{"RootNotATerrainModule", [](nrbf::RecordGraph& g) { g.rootId = NodeObject(g, 5).id; },
                "root is not a TerrainModule (found class OutputNode)"},
        Failure{"MemberOfAnotherType",
                [](nrbf::RecordGraph& g) {
                    // Type and values change together, which keeps the stream consistent. What
                    // fails is the comparison with the type the reader expects.
                    ForClass(g, "GeneratorNode", [](nrbf::ClassInfo& info, std::vector<nrbf::Object*>& objects) {
                        int i = nrbf::RecordGraph::MemberIndex(info, "frequency");
                        info.memberTypes[i] = nrbf::TypeRef::Primitive(nrbf::PrimitiveType::Int32);
                        for (auto* o : objects) o->values[i] = nrbf::Value::Int32(1);
                    });
                },
                "member frequency of GeneratorNode has type Int32 where Single is expected"},
        Failure{"ForeignClass",
                [](nrbf::RecordGraph& g) {
                    // Only the class name changes. The members still fit, so the refusal rests on
                    // the name alone.
                    ForClass(g, "SerializableRect",
                             [](nrbf::ClassInfo& info, auto&) { info.name = "System.IO.FileInfo"; });
                },
                "class System.IO.FileInfo is not a class of this system"},
        Failure{"SystemClassOfOurName",
                [](nrbf::RecordGraph& g) {
                    // The name is a known one, but the class is marked as a system class, and that
                    // is enough to refuse it.
                    ForClass(g, "SerializableColor", [](nrbf::ClassInfo& info, auto&) { info.system = true; });
                },
                "class SerializableColor is not a class of this system"},
        Failure{"NoNodeArray", [](nrbf::RecordGraph& g) { g.Find(g.rootId)->values[0] = nrbf::Value::Null(); },
                "document has no node array"},
        Failure{"NoOutputNode", [](nrbf::RecordGraph& g) { g.Find(g.rootId)->values[1] = nrbf::Value::Null(); },
                "document has no output node"},
        Failure{"OutputOfAnotherClass",
                [](nrbf::RecordGraph& g) { g.Find(g.rootId)->values[1] = nrbf::Value::Reference(NodeObject(g, 0).id); },
                "member output of TerrainModule has class GeneratorNode where OutputNode is expected"},
        Failure{"StringWhereRectExpected",
                [](nrbf::RecordGraph& g) {
                    // The member still declares its own type, but its value now refers to the
                    // title's string, so the record behind the reference has to be checked too.
                    nrbf::Object& gen = NodeObject(g, 0);
                    int title = nrbf::RecordGraph::MemberIndex(g.ClassOf(gen), "title");
                    int rect = nrbf::RecordGraph::MemberIndex(g.ClassOf(gen), "rect");
                    gen.values[rect] = gen.values[title];
                },
                "member rect of GeneratorNode has type String where SerializableRect is expected"},
        Failure{"NodeArrayHoldingARecord",
                [](nrbf::RecordGraph& g) {
                    // Each element of the node array is checked, not just the array's type:
                    // element 1 is now a rectangle.
                    nrbf::Object& gen = NodeObject(g, 0);
                    int rect = nrbf::RecordGraph::MemberIndex(g.ClassOf(gen), "rect");
                    g.Find(g.Find(g.rootId)->values[0].ref)->values[1] = gen.values[rect];
                },
                "member serializedNodes of TerrainModule holds class SerializableRect where Node is expected"},
        Failure{"Cycle",
                [](nrbf::RecordGraph& g) {
                    // add (node 2) takes blend (node 4) on port 1: blend -> add -> blend.
                    nrbf::Object& add = NodeObject(g, 2);
                    int inputs = nrbf::RecordGraph::MemberIndex(g.ClassOf(add), "inputs");
                    // inputs and Node+inputs refer to one array, so this single change shows under
                    // both names.
                    g.Find(add.values[inputs].ref)->values[1] = nrbf::Value::Reference(NodeObject(g, 4).id);
                },
                "node graph has a cycle through node 'Operator'"},
        // One record referred to from many places would be copied into every node that refers to it.
        Failure{"OneLongTextInManyPlaces",
                [](nrbf::RecordGraph& g) {
                    nrbf::Value title = MemberOf(g, 0, "title");
                    // 1 << 20 is 1048576 bytes. The first generator then refers to the text 9
                    // times, once by its own title and 8 times by the repeats, which makes 9437184
                    // bytes and already passes the limit of 8388608.
                    g.Find(title.ref)->text = std::string(1 << 20, 'x');
                    RepeatMember(g, "GeneratorNode", "title", 8, title);
                },
                "the document's text takes more than 8388608 bytes (text referred to from several places "
                "counts each time)"},
        Failure{"OneNodeArrayInManyPlaces",
                [](nrbf::RecordGraph& g) {
                    nrbf::Value all = g.Find(g.rootId)->values[0];
                    auto& elements = g.Find(all.ref)->values;
                    // The array grows from 8 to 30008 elements. With 20 repeats on each of the 2
                    // generators it is referred to 40 more times: 40 * 30008 = 1200320, above the
                    // limit of 1048576, although the stream holds the array once.
                    elements.insert(elements.end(), 30000, nrbf::Value::Null());
                    // The stored length has to match the number of elements, or the graph would
                    // not be consistent.
                    g.Find(all.ref)->lengths = {static_cast<std::int32_t>(elements.size())};
                    RepeatMember(g, "GeneratorNode", "inputs", 20, all);
                },
                "the document holds more than 1048576 array elements (arrays referred to from several places "
                "count each time)"},
        Failure{"OneKeyframeArrayInManyPlaces",
                [](nrbf::RecordGraph& g) {
                    // Node 3 is the curve. Its array grows from 3 to 15003 keys, and 20 repeats on
                    // each of the 4 operator nodes give 80 * 15003 = 1200240 elements, above the
                    // limit.
                    nrbf::Value keys = MemberOf(g, 3, "keyframes");
                    nrbf::Object& array = *g.Find(keys.ref);
                    array.values.insert(array.values.end(), 15000, array.values[0]);
                    array.lengths = {static_cast<std::int32_t>(array.values.size())};
                    RepeatMember(g, "OperatorNode", "keyframes", 20, keys);
                },
                "the document holds more than 1048576 array elements (arrays referred to from several places "
                "count each time)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A null record and a missing member both read as zero or empty, not as the value the node's
// constructor sets. Fields that were not touched must keep their saved values.
TEST_F(TerrainFixture, NullRecordsAndMissingMembersReadAsTheEmptyState) {
    auto s = MakeSample();
    s.doc->serializedNodes = s.doc->nodes;
    s.doc->output = s.output;
    auto g = TerrainModuleSerializer::ToRecordGraph(*s.doc);
    auto setNull = [](nrbf::Object& o, const nrbf::ClassInfo& info, const char* member) {
        o.values[nrbf::RecordGraph::MemberIndex(info, member)] = nrbf::Value::Null();
    };
    ForClass(g, "GeneratorNode", [&](nrbf::ClassInfo&, std::vector<nrbf::Object*>& objects) {
        // The members are looked up by name for each object, so this does not depend on the order
        // the writer uses.
        for (auto* o : objects) setNull(*o, g.ClassOf(*o), "title"), setNull(*o, g.ClassOf(*o), "rect");
    });
    ForClass(g, "OutputNode", [&](nrbf::ClassInfo&, std::vector<nrbf::Object*>& objects) {
        for (auto* o : objects) setNull(*o, g.ClassOf(*o), "color2");
    });
    // hasOutput is written under two names, and both have to go; otherwise the remaining one would
    // supply the value.
    Rewrite(
        g, "GeneratorNode",
        [](const std::string& n) { return n != "octaves" && n != "Node+hasOutput" && n != "hasOutput"; },
        [](const std::string& n) { return n; });
    std::string error;
    auto doc = TerrainModuleSerializer::Read(Encoded(g), error);
    ASSERT_TRUE(doc) << error;
    auto* ridged = dynamic_cast<GeneratorNode*>((*doc->serializedNodes)[0].get());
    ASSERT_TRUE(ridged);
    EXPECT_EQ(ridged->title, "");
    EXPECT_EQ(ridged->rect, SerializableRect(0, 0, 0, 0));
    EXPECT_EQ(ridged->octaves, 0);  // not the constructor's 4
    EXPECT_FALSE(ridged->HasOutput());
    // Shows that dropping other members did not shift the values of the ones that stay.
    EXPECT_EQ(ridged->frequency, 1.5f);
    EXPECT_EQ(doc->output->color2, SerializableColor(0, 0, 0));
    EXPECT_EQ(doc->output->color3Pos, 0.4f);
}

// Covers input that fails before any document is looked at: a stream that is cut short and no
// resource at all.
TEST_F(TerrainFixture, MalformedBytesGiveTheDecoderReason) {
    auto s = MakeSample();
    s.doc->serializedNodes = s.doc->nodes;
    auto bytes = TerrainModuleSerializer::Write(*s.doc);
    // The message names the place where the data ran out, so cutting to 100 bytes gives "byte
    // 100".
    bytes.resize(100);
    TextAsset ta{"Terrains/Cut", bytes};
    EXPECT_EQ(TerrainModule::LoadTextAsset(&ta, false, 0, 1), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{
                       "info: Terrain Module file could not be loaded. Terrains/Cut: truncated at byte 100"});
    log.clear();
    // A null asset has no name to report, so the message goes straight to the reason.
    EXPECT_EQ(TerrainModule::LoadTextAsset(nullptr, false, 0, 1), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"info: Terrain Module file could not be loaded. no text resource"});
}

TEST_F(TerrainFixture, LoadPathsResolveInsideTheResourcesRoot) {
    auto s = MakeSample();
    ASSERT_TRUE(s.doc->Save(ProjectPath("Terrains/Good")));
    // A valid document outside the root: the cases that point to it must fail because of where it
    // is, not because it is missing or unreadable.
    ASSERT_TRUE(s.doc->Save((base / "x.txt").string()));  // outside the root
    // The link's own path lies inside the root and only its target lies outside, so checking the
    // text of the path would not be enough.
    fs::create_symlink(base / "x.txt", root / "Terrains" / "Link.txt");
    fs::copy_file(root / "Terrains/Good.txt", root / "Terrains/Plain");  // no resource extension
    using namespace std::string_literals;
    // The reason shows how a path is cut: the part after the first "Resources/" is kept and the
    // extension dropped, so "Assets/Resources/../../x.txt" becomes "../../x". The path is a
    // std::string and the last case uses the s suffix, because a plain literal would end at its
    // NUL.
    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {"Assets/Resources/../../x.txt", "resource path leaves the resources root: ../../x"},
        {"Resources/../x.txt", "resource path leaves the resources root: ../x"},
        {"Resources/Terrains/Link.txt", "resource path leaves the resources root: Terrains/Link"},
        {"Resources//etc/passwd.txt", "resource path is absolute: /etc/passwd"},
        {"Resources/Terrains/Nope.txt", "no text resource Terrains/Nope"},
        {"Terrains/Good.txt", "path names no resource (no \"Resources/\"): Terrains/Good.txt"},
        {"Resources/.txt", "path names no resource: Resources/.txt"},
        // The system calls would see the path only up to the NUL: Terrains/Plain itself.
        {"Resources/Terrains/Plain\0.txt"s, "resource path holds a NUL byte"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the comparison below also shows that a refused path logs
        // exactly one line.
        log.clear();
        EXPECT_EQ(TerrainModule::Load(c.path, false, 0, 1), nullptr) << c.path;
        EXPECT_EQ(log, std::vector<std::string>{"info: Terrain Module file could not be loaded. " + c.reason})
            << c.path;
    }
    // The last case left its message in the log, and the check below needs an empty one.
    log.clear();
    // Only the part from the first "Resources/" counts; the extension is dropped whatever it is.
    EXPECT_NE(TerrainModule::Load("/elsewhere/Resources/Terrains/Good.abc", false, 0, 1), nullptr);
    EXPECT_TRUE(log.empty());
}

namespace {
// A document whose output takes one macro node of `path`.
void SaveMacroDoc(const std::string& file, const std::string& path) {
    TerrainModule doc;
    auto macro = std::make_shared<MacroNode>(0, 0);
    macro->path = path;
    auto out = std::make_shared<OutputNode>(0, 0);
    out->Connect(macro, 0);
    doc.nodes = {macro, out};
    // A fatal assertion returns only from this helper, not from the test that called it, so the
    // caller goes on even when the save failed.
    ASSERT_TRUE(doc.Save(file));
}
// A document whose output takes one generator.
void SaveGeneratorDoc(const std::string& file) {
    // Ends a chain of macro files: this document refers to no other file.
    TerrainModule doc;
    auto gen = std::make_shared<GeneratorNode>(0, 0);
    auto out = std::make_shared<OutputNode>(0, 0);
    out->Connect(gen, 0);
    doc.nodes = {gen, out};
    ASSERT_TRUE(doc.Save(file));
}
// An addition node with its two ports.
std::shared_ptr<OperatorNode> MakeAdd() {
    auto add = std::make_shared<OperatorNode>(0, 0);
    add->type = OperatorNode::OPERATORTYPE::ADD;
    add->SetInputs();
    return add;
}
}  // namespace

// An ordinary failure of a macro's file does not fail the document around it. The macro node
// stands in with a module that gives 0, and the log gets two lines: the reason from the inner
// load, then the macro node naming its path.
TEST_F(TerrainFixture, MacroThatCannotLoadContributesZero) {
    SaveMacroDoc(ProjectPath("Terrains/Outer"), "Resources/../../x.txt");
    auto doc = TerrainModule::Load(ProjectPath("Terrains/Outer"), false, 0, 1);
    ASSERT_TRUE(doc && doc->module);
    EXPECT_EQ(doc->module->GetValue(0.3f, 0.2f, 0.1f), 0.0f);
    EXPECT_EQ(log,
              (std::vector<std::string>{
                  "info: Terrain Module file could not be loaded. resource path leaves the resources root: ../../x",
                  "error: MacroNode: Terrain module could not be loaded from Resources/../../x.txt"}));
    // An empty path yields no module and no message.
    log.clear();
    SaveMacroDoc(ProjectPath("Terrains/Empty"), "");
    doc = TerrainModule::Load(ProjectPath("Terrains/Empty"), false, 0, 1);
    ASSERT_TRUE(doc);
    // The document itself loads, but nothing feeds its output, so callers have to expect a null
    // module from a successful load.
    EXPECT_EQ(doc->module, nullptr);
    EXPECT_TRUE(log.empty());
}

// Unlike a missing file, a loop is not replaced by 0: it fails the enclosing load as well.
TEST_F(TerrainFixture, MacroFilesThatIncludeThemselvesFailTheLoad) {
    SaveMacroDoc(ProjectPath("Terrains/Self"), "Resources/Terrains/Self.txt");
    EXPECT_EQ(TerrainModule::Load(ProjectPath("Terrains/Self"), false, 0, 1), nullptr);
    // The chain lists the files from the outermost load down to the one that came up again.
    const std::string loop = "macro files include each other: Terrains/Self -> Terrains/Self";
    // Three lines from the inside out: the second load of Self is refused, the macro node reports
    // its path, and the outer load fails with the same reason under its own name.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "info: Terrain Module file could not be loaded. " + loop,
                       "error: MacroNode: Terrain module could not be loaded from Resources/Terrains/Self.txt",
                       "info: Terrain Module file could not be loaded. Terrains/Self: " + loop}));
    log.clear();
    SaveMacroDoc(ProjectPath("Terrains/A"), "Resources/Terrains/B.txt");
    SaveMacroDoc(ProjectPath("Terrains/B"), "Resources/Terrains/A.txt");
    EXPECT_EQ(TerrainModule::Load(ProjectPath("Terrains/A"), false, 0, 1), nullptr);
    ASSERT_FALSE(log.empty());
    // Only the outermost message is checked; it shows the loop through both files, starting and
    // ending at A.
    EXPECT_EQ(log.back(),
              "info: Terrain Module file could not be loaded. Terrains/A: macro files include each other: "
              "Terrains/A -> Terrains/B -> Terrains/A");
}

TEST_F(TerrainFixture, MacroOutsideALoadContributesZeroWhenItsFileFails) {
    // A load that failed because its macro files include each other ...
    SaveMacroDoc(ProjectPath("Terrains/Self"), "Resources/Terrains/Self.txt");
    ASSERT_EQ(TerrainModule::Load(ProjectPath("Terrains/Self"), false, 0, 1), nullptr);
    // ... leaves nothing behind, and a macro node asked for its module outside any load has no
    // enclosing load to fail: whatever stops its file from loading, it contributes 0.
    const std::string fail = "info: Terrain Module file could not be loaded. ";
    const std::string loop = "macro files include each other: Terrains/Self -> Terrains/Self";
    const std::string macro = "error: MacroNode: Terrain module could not be loaded from ";
    // Each case lists the complete log expected, in order, because the number of lines depends on
    // how deep the load got. The self-including file gives four: the inner load, its macro node,
    // the load of Self, and the macro node of this test.
    struct Case {
        std::string path;
        std::vector<std::string> log;
    } cases[] = {
        {"Assets/Resources/Terrains/Missing.txt",
         {fail + "no text resource Terrains/Missing", macro + "Assets/Resources/Terrains/Missing.txt"}},
        {"Terrains/Missing.txt",
         {fail + "path names no resource (no \"Resources/\"): Terrains/Missing.txt", macro + "Terrains/Missing.txt"}},
        {"Resources/Terrains/Self.txt",
         {fail + loop, macro + "Resources/Terrains/Self.txt", fail + "Terrains/Self: " + loop,
          macro + "Resources/Terrains/Self.txt"}},
    };
    for (const auto& c : cases) {
        log.clear();
        // This node belongs to no document, so GetModule is called with no load in progress.
        MacroNode node(0, 0);
        node.path = c.path;
        ModulePtr m;
        // The failure that would stop an enclosing load must not escape as an exception here.
        ASSERT_NO_THROW(m = node.GetModule()) << c.path;
        // A non-null module is required, so a caller can evaluate it without a check even after
        // the file failed.
        ASSERT_TRUE(m) << c.path;
        EXPECT_EQ(m->GetValue(0.3f, 0.2f, 0.1f), 0.0f);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(TerrainFixture, MacroFilesNestAtMost16Deep) {
    // Terrains/D<i> holds a macro of D<i+1>; the last file of a chain holds one generator.
    auto chain = [&](int files) {
        // Writes files - 1 macro documents and then the generator, so chain(3) gives D0 -> D1 ->
        // D2 with the generator in D2.
        for (int i = 0; i + 1 < files; ++i)
            SaveMacroDoc(ProjectPath("Terrains/D" + std::to_string(i)),
                         "Resources/Terrains/D" + std::to_string(i + 1) + ".txt");
        SaveGeneratorDoc(ProjectPath("Terrains/D" + std::to_string(files - 1)));
    };
    // Exactly at the limit: 16 files, D0 to D15, must load without a message.
    chain(TerrainModule::kMaxMacroDepth);
    auto doc = TerrainModule::Load(ProjectPath("Terrains/D0"), false, 0, 1);
    ASSERT_TRUE(doc && doc->module);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.empty()) << log.front();
    // One file more: D15 is overwritten with a macro of the new D16, and the refusal names D16 as
    // the first file beyond the limit.
    chain(TerrainModule::kMaxMacroDepth + 1);
    EXPECT_EQ(TerrainModule::Load(ProjectPath("Terrains/D0"), false, 0, 1), nullptr);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(),
              "info: Terrain Module file could not be loaded. Terrains/D0: macro files nested deeper than 16 at "
              "Terrains/D16");
}

TEST_F(TerrainFixture, OneLoadReadsAtMost256Files) {
    // Terrains/L<k> adds two macros of L<k-1>: loading it reads 2^(k+1) - 1 files.
    SaveGeneratorDoc(ProjectPath("Terrains/L0"));
    // Each level reads itself and the level below twice: L0 is 1 file, L1 is 1 + 2 * 1 = 3, L2 is
    // 1 + 2 * 3 = 7. Nesting stays at 9 files at most, below the depth limit, so only the total
    // count can stop the load.
    for (int k = 1; k <= 8; ++k) {
        TerrainModule doc;
        auto add = MakeAdd();
        auto out = std::make_shared<OutputNode>(0, 0);
        out->Connect(add, 0);
        doc.nodes = {add, out};
        // Two separate macro nodes with the same path. Each one loads the file again, which is why
        // the count doubles per level.
        for (int port = 0; port < 2; ++port) {
            auto macro = std::make_shared<MacroNode>(0, 0);
            macro->path = "Resources/Terrains/L" + std::to_string(k - 1) + ".txt";
            add->Connect(macro, port);
            doc.nodes.push_back(macro);
        }
        ASSERT_TRUE(doc.Save(ProjectPath("Terrains/L" + std::to_string(k))));
    }
    auto doc = TerrainModule::Load(ProjectPath("Terrains/L7"), false, 0, 1);  // 255 files
    ASSERT_TRUE(doc && doc->module);
    EXPECT_TRUE(log.empty()) << log.front();
    // L8 reads L8, then L7 with its 254 files below, and fails at the next L7: the 257th file.
    EXPECT_EQ(TerrainModule::Load(ProjectPath("Terrains/L8"), false, 0, 1), nullptr);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(),
              "info: Terrain Module file could not be loaded. Terrains/L8: more than 256 macro file loads at "
              "Terrains/L7");
}

// The file is small, 22 nodes, but each reference to a node builds its own module tree, so the
// size doubles with every layer. The 2^20 = 1048576 trees are far above the limit of 131072.
TEST_F(TerrainFixture, GraphsThatFanOutAreRefused) {
    // 20 layers, each adding the previous layer to itself: 2^20 module trees.
    TerrainModule doc;
    NodePtr last = std::make_shared<GeneratorNode>(0, 0);
    doc.nodes.push_back(last);
    for (int i = 0; i < 20; ++i) {
        auto add = MakeAdd();
        add->Connect(last, 0);
        add->Connect(last, 1);
        doc.nodes.push_back(add);
        last = add;
    }
    auto out = std::make_shared<OutputNode>(0, 0);
    out->Connect(last, 0);
    doc.nodes.push_back(out);
    // Saving succeeds because it writes each node once; the size counts only when the modules are
    // to be built.
    ASSERT_TRUE(doc.Save(ProjectPath("Terrains/Fan")));
    EXPECT_EQ(TerrainModule::Load(ProjectPath("Terrains/Fan"), false, 0, 1), nullptr);
    EXPECT_EQ(log,
              std::vector<std::string>{
                  "info: Terrain Module file could not be loaded. Terrains/Fan: node graph too large to build: its "
                  "modules, octaves and keyframes exceed 131072"});
}

TEST_F(TerrainFixture, WorkPerEvaluationIsBounded) {
    // Too many octaves in one generator, and one long curve reached over many connections.
    auto s = MakeSample();
    // A limit of its own applies to each generator, and the message gives the node's title so that
    // it can be found.
    s.ridged->octaves = 2000000000;
    ASSERT_TRUE(s.doc->Save(ProjectPath("Terrains/Octaves")));
    EXPECT_EQ(TerrainModule::Load(ProjectPath("Terrains/Octaves"), false, 0, 1), nullptr);
    EXPECT_EQ(log,
              std::vector<std::string>{"info: Terrain Module file could not be loaded. Terrains/Octaves: generator "
                                       "'Berge \xC3\xBC \xE5\xB1\xB1' has 2000000000 octaves, more than 64"});
    // The second document starts from an empty log, so its one message can be compared as a whole.
    log.clear();
    TerrainModule doc;
    auto gen = std::make_shared<GeneratorNode>(0, 0);
    auto curve = std::make_shared<OperatorNode>(0, 0);
    curve->type = OperatorNode::OPERATORTYPE::CURVE;
    curve->Connect(gen, 0);
    // One curve of 20000 keys fits the limit of 131072. The three layers of additions below each
    // use the previous layer twice, so the curve is built 2^3 = 8 times, and 8 * 20000 = 160000
    // keys do not fit.
    curve->keyframes = std::vector<KeyframeSlot>(20000, SerializableKeyframe());
    NodePtr last = curve;
    doc.nodes = {gen, curve};
    for (int i = 0; i < 3; ++i) {
        auto a = MakeAdd();
        // Both ports take the same node, which doubles the count without adding keyframes to the
        // file.
        a->Connect(last, 0);
        a->Connect(last, 1);
        doc.nodes.push_back(a);
        last = a;
    }
    auto out = std::make_shared<OutputNode>(0, 0);
    out->Connect(last, 0);
    doc.nodes.push_back(out);
    ASSERT_TRUE(doc.Save(ProjectPath("Terrains/Curves")));
    EXPECT_EQ(TerrainModule::Load(ProjectPath("Terrains/Curves"), false, 0, 1), nullptr);
    EXPECT_EQ(log,
              std::vector<std::string>{"info: Terrain Module file could not be loaded. Terrains/Curves: node graph "
                                       "too large to build: its modules, octaves and keyframes exceed 131072"});
}
