/*
 * Checks the binary codec from both sides: a graph built in memory is encoded and decoded back,
 * and hand-written byte streams are decoded to a checked graph or to an exact error text.
 * SampleGraph feeds the round-trip, layout, truncation and encoder-rejection tests. The two
 * parameterized suites take cases that pair a function writing into a StreamBuilder with the
 * expected outcome, and run the bytes through DecodeBytes. The other tests generate large streams
 * in loops to exercise the limits on nesting and object count and the decoding time.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <chrono>

#include <functional>
#include <string>

#include "noise/nrbf/Decoder.h"
#include "noise/nrbf/Encoder.h"
#include "tests/noise/nrbf/StreamBuilder.h"

using namespace noise::nrbf;
using nrbf_test::StreamBuilder;

namespace {

// The span only views the vector's storage, so the vector has to outlive the call. Leaving out the
// limits uses the defaults that the limit tests below rely on.
DecodeResult DecodeBytes(const std::vector<std::uint8_t>& b, const Limits& limits = {}) {
    return Decode(std::span<const std::uint8_t>(b.data(), b.size()), limits);
}

// Looks a member up by name through the object's class, so checks don't depend on member order. An
// unknown name first records a failure that shows the name; the negative index then turns into a
// huge one and at() throws instead of reading out of bounds. The result refers into the object and
// is valid only as long as the graph is.
const Value& Member(const RecordGraph& g, const Object& o, const std::string& name) {
    int i = RecordGraph::MemberIndex(g.ClassOf(o), name);
    EXPECT_GE(i, 0) << name;
    return o.values.at(static_cast<std::size_t>(i));
}

// A graph exercising every construct the encoder writes: typed and repeated classes, a system
// class, strings used twice, a nested value object, all compact array kinds, a multi-dimensional
// array, null runs and a reference to an object written later.
RecordGraph SampleGraph() {
    RecordGraph g;
    g.rootId = 1;
    g.AddLibrary(2, "Lib, Version=0.0.0.0");
    // memberNames and memberTypes run in parallel, and an object's values follow the same order,
    // so adding a member here means extending both lists and the values of objects 10 and 11.
    ClassInfo item{
        "Item",
        false,
        2,
        true,
        {"name", "count", "weight", "next", "tag"},
        {TypeRef::String(), TypeRef::Primitive(PrimitiveType::Int32), TypeRef::Primitive(PrimitiveType::Single),
         TypeRef::Class("Item", 2), TypeRef::Class("Item+KIND", 2)}};
    auto itemClass = g.AddClass(item);
    auto kindClass = g.AddClass({"Item+KIND", false, 2, true, {"value__"}, {TypeRef::Primitive(PrimitiveType::Int32)}});
    auto rootClass = g.AddClass({"Root",
                                 false,
                                 2,
                                 true,
                                 {"items", "ints", "words", "grid", "flag", "pair"},
                                 {{BinaryType::ObjectArray, PrimitiveType::None, {}, 0},
                                  TypeRef::PrimitiveArray(PrimitiveType::Int32),
                                  {BinaryType::StringArray, PrimitiveType::None, {}, 0},
                                  TypeRef::Object(),
                                  TypeRef::Primitive(PrimitiveType::Boolean),
                                  TypeRef::SystemClass("System.Pair")}});
    // A system class belongs to no library, hence id 0, and this one carries no member types,
    // hence the empty list. It covers the untyped form next to the typed classes above.
    auto pairClass = g.AddClass({"System.Pair", true, 0, false, {"a", "b"}, {}});

    // Every object goes through this check, so one that the graph refuses shows up here and not as
    // a puzzling difference later.
    auto add = [&](Object o) { EXPECT_TRUE(g.AddObject(std::move(o))); };
    Object root;
    root.id = 1;
    root.classIndex = rootClass;
    root.values = {Value::Reference(3), Value::Reference(4),  Value::Reference(5),
                   Value::Reference(6), Value::Boolean(true), Value::Reference(20)};
    add(root);
    Object items;
    items.id = 3;
    items.kind = Object::Kind::Array;
    items.lengths = {6};
    // The three nulls in a row are what the layout test expects to find as a single run record.
    // Object 10 appears at both ends, so its second use has to come back as a reference to the
    // same object.
    items.values = {Value::Reference(10), Value::Null(),        Value::Null(),
                    Value::Null(),        Value::Reference(11), Value::Reference(10)};
    add(items);
    Object ints;
    ints.id = 4;
    ints.kind = Object::Kind::Array;
    ints.lengths = {3};
    ints.elementType = TypeRef::Primitive(PrimitiveType::Int32);
    ints.values = {Value::Int32(-7), Value::Int32(0), Value::Int32(2147483647)};
    add(ints);
    Object words;
    words.id = 5;
    words.kind = Object::Kind::Array;
    words.lengths = {3};
    words.elementType = TypeRef::String();
    words.values = {Value::Reference(30), Value::Null(), Value::Reference(30)};
    add(words);
    Object grid;
    grid.id = 6;
    grid.kind = Object::Kind::Array;
    grid.shape = ArrayShape::RectangularOffset;
    // An array with several dimensions keeps its values in one flat list whose size is the product
    // of the lengths, here 2 * 2 = 4. The lower bounds give one start index per dimension: the
    // first runs from 1 to 2, the second from -1 to 0.
    grid.lengths = {2, 2};
    grid.lowerBounds = {1, -1};
    grid.elementType = TypeRef::Primitive(PrimitiveType::Double);
    grid.values = {Value::Double(1.5), Value::Double(-2), Value::Double(0), Value::Double(1e300)};
    add(grid);
    Object a;
    a.id = 10;
    a.classIndex = itemClass;
    // The fourth value points to object 11, which is the next list item, and the fifth to object
    // 12, a nested object of the kind class.
    a.values = {Value::Reference(30), Value::Int32(3), Value::Single(0.25f), Value::Reference(11),
                Value::Reference(12)};
    add(a);
    Object b;
    b.id = 11;
    b.classIndex = itemClass;
    b.values = {Value::Reference(31), Value::Int32(-1), Value::Single(-1e-3f), Value::Null(), Value::Reference(13)};
    add(b);
    Object k1;
    k1.id = 12;
    k1.classIndex = kindClass;
    k1.nested = true;
    k1.values = {Value::Int32(2)};
    add(k1);
    Object k2;
    k2.id = 13;
    k2.classIndex = kindClass;
    k2.nested = true;
    k2.values = {Value::Int32(0)};
    add(k2);
    Object pair;
    pair.id = 20;
    pair.classIndex = pairClass;
    pair.values = {Value::Single(4.5f), Value::Reference(31)};
    add(pair);
    Object s1;
    s1.id = 30;
    s1.kind = Object::Kind::String;
    // UTF-8 with a two-byte and a three-byte character: 7 characters take 10 bytes. A codec that
    // mixed up character and byte counts in the length prefix would fail the round trip.
    s1.text = "h\xC3\xA9llo \xE6\x97\xA5";
    add(s1);
    Object s2;
    s2.id = 31;
    s2.kind = Object::Kind::String;
    s2.text = "";
    add(s2);
    return g;
}

// Structural equality of two graphs: same ids, kinds, class metadata, texts, shapes and values.
void ExpectSameGraph(const RecordGraph& x, const RecordGraph& y) {
    // The fatal assertions leave only this helper, not the calling test. With equal object counts
    // and unique ids, finding each id of x in y is enough to show that y holds no extra objects.
    ASSERT_EQ(x.rootId, y.rootId);
    ASSERT_EQ(x.objects.size(), y.objects.size());
    for (const auto& ox : x.objects) {
        const Object* oy = y.Find(ox.id);
        ASSERT_NE(oy, nullptr) << ox.id;
        EXPECT_EQ(ox.kind, oy->kind) << ox.id;
        EXPECT_EQ(ox.text, oy->text) << ox.id;
        EXPECT_EQ(ox.values, oy->values) << ox.id;
        if (ox.kind == Object::Kind::Class) {
            // Classes are compared through each graph's own lookup and not by index, since two
            // equal graphs may number their classes differently.
            const ClassInfo& cx = x.ClassOf(ox);
            const ClassInfo& cy = y.ClassOf(*oy);
            EXPECT_EQ(cx.name, cy.name);
            EXPECT_EQ(cx.memberNames, cy.memberNames);
            EXPECT_EQ(cx.memberTypes, cy.memberTypes);
            EXPECT_EQ(cx.system, cy.system);
            // System classes have no library to look up. For the others the library names are
            // compared and not the ids, and the null check comes first because the name is
            // dereferenced right after it.
            if (!cx.system) {
                ASSERT_NE(y.LibraryName(cy.libraryId), nullptr);
                EXPECT_EQ(*x.LibraryName(cx.libraryId), *y.LibraryName(cy.libraryId));
            }
        }
        if (ox.kind == Object::Kind::Array) {
            EXPECT_EQ(ox.lengths, oy->lengths);
            EXPECT_EQ(ox.lowerBounds, oy->lowerBounds);
            EXPECT_EQ(ox.elementType, oy->elementType);
        }
    }
}

}  // namespace

TEST(NrbfCodec, EncodeThenDecodeGivesTheSameGraph) {
    RecordGraph g = SampleGraph();
    EncodeResult enc = Encode(g);
    ASSERT_TRUE(enc.ok) << enc.error;
    DecodeResult dec = DecodeBytes(enc.bytes);
    ASSERT_TRUE(dec.ok) << dec.error;
    ExpectSameGraph(g, dec.graph);
    // Decoding and encoding again reproduces the bytes exactly.
    EncodeResult again = Encode(dec.graph);
    ASSERT_TRUE(again.ok) << again.error;
    // Equal bytes also pin down the choice and order of records, which the structural comparison
    // does not see.
    EXPECT_EQ(enc.bytes, again.bytes);
}

TEST(NrbfCodec, EncoderLayoutUsesCompactRecords) {
    EncodeResult enc = Encode(SampleGraph());
    ASSERT_TRUE(enc.ok);
    const auto& b = enc.bytes;
    // The stream header takes 17 bytes: one for the record type and four 32-bit integers. The
    // first record after it therefore starts at index 17, and this check keeps that index in
    // range.
    ASSERT_GE(b.size(), 18u);
    EXPECT_EQ(b[0], 0);    // header
    EXPECT_EQ(b[17], 12);  // the library precedes the root's class record
    EXPECT_EQ(b.back(), 11);
    // Counts matches at every byte position, not just at record starts. Expecting exactly 1
    // therefore also requires that the sequence does not turn up by chance elsewhere, which
    // matters when values in SampleGraph change. The bound adds to i instead of subtracting from
    // the size, so a pattern longer than the stream cannot wrap around.
    auto count = [&](std::vector<std::uint8_t> pattern) {
        int n = 0;
        for (std::size_t i = 0; i + pattern.size() <= b.size(); ++i)
            if (std::equal(pattern.begin(), pattern.end(), b.begin() + static_cast<long>(i))) ++n;
        return n;
    };
    // The second Item is a ClassWithId record naming the first one's id (10).
    EXPECT_EQ(count({1, 11, 0, 0, 0, 10, 0, 0, 0}), 1);
    // The run of three nulls in the item array is one ObjectNullMultiple256 record.
    EXPECT_EQ(count({13, 3}), 1);
    // Int32 array as ArraySinglePrimitive, string array as ArraySingleString.
    EXPECT_EQ(count({15, 4, 0, 0, 0, 3, 0, 0, 0, 8}), 1);
    // Record type 17, then id 5 and length 3 as little-endian 32-bit integers. The record type
    // already implies strings, so no element type byte follows, unlike the 8 for Int32 that ends
    // the pattern above.
    EXPECT_EQ(count({17, 5, 0, 0, 0, 3, 0, 0, 0}), 1);
    // The rectangular array with lower bounds needs BinaryArray (shape 5, rank 2).
    EXPECT_EQ(count({7, 6, 0, 0, 0, 5, 2, 0, 0, 0}), 1);
}

// Streams in the record forms our encoder does not choose but other writers do.
struct VariantCase {
    // Also becomes part of the generated test name, so it must be unique within the suite and
    // consist of letters, digits and underscores.
    const char* name;
    std::function<void(StreamBuilder&)> build;
    std::function<void(const RecordGraph&)> check;
};
// Shown by its name in test listings and failures (not as raw bytes).
void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

class NrbfDecodeVariants : public ::testing::TestWithParam<VariantCase> {};

TEST_P(NrbfDecodeVariants, Decodes) {
    StreamBuilder s;
    GetParam().build(s);
    DecodeResult r = DecodeBytes(s.bytes);
    // Must be fatal: the check functions dereference the results of Find without testing them,
    // which only works on a graph that decoded.
    ASSERT_TRUE(r.ok) << r.error;
    GetParam().check(r.graph);
}

INSTANTIATE_TEST_SUITE_P(
    Records, NrbfDecodeVariants,
    ::testing::Values(
        VariantCase{"UntypedClassWithPrimitiveTypedMembers",
                    [](StreamBuilder& s) {
                        // Record type 3 lists member names without types, so each value has to
                        // describe itself. For f, 8 marks a typed primitive, 11 says Single and
                        // then come the four bytes of 1.5; for i, the second 8 is the type code
                        // Int32.
                        s.Header(1).Library(2, "L").U8(3).ClassInfo(1, "C", {"f", "i", "s"}).I32(2);
                        s.U8(8).U8(11).F32(1.5f).U8(8).U8(8).I32(-4).String(5, "x").End();
                    },
                    [](const RecordGraph& g) {
                        const Object& o = *g.Find(1);
                        EXPECT_FALSE(g.ClassOf(o).hasTypes);
                        EXPECT_TRUE(Member(g, o, "f").IsPrimitive(PrimitiveType::Single));
                        EXPECT_EQ(Member(g, o, "f").AsSingle(), 1.5f);
                        EXPECT_EQ(Member(g, o, "i").AsInt32(), -4);
                        EXPECT_EQ(g.Find(Member(g, o, "s").ref)->text, "x");
                    }},
        VariantCase{"SystemClassesAndClassWithIdOverUntypedMetadata",
                    [](StreamBuilder& s) {
                        // After the names come the member kinds, 0 for a primitive and 2 for any
                        // object. The next 1 gives Boolean as the type of a, and the last 1 is its
                        // value, true. The value of b is the whole class record written in place
                        // on the next line, which the graph keeps as a reference to id 2.
                        s.Header(1).U8(4).ClassInfo(1, "S", {"a", "b"}).U8(0).U8(2).U8(1).U8(1);
                        s.U8(2).ClassInfo(2, "U", {"v"}).U8(8).U8(1).U8(1);  // Boolean via MemberPrimitiveTyped
                        // Object 3 reuses the metadata of object 2. That metadata has no types, so
                        // the value still needs its own prefix: 8 for a typed primitive, 1 for
                        // Boolean, 0 for false.
                        s.U8(1).I32(3).I32(2).U8(8).U8(1).U8(0);
                        s.End();
                    },
                    [](const RecordGraph& g) {
                        const Object& root = *g.Find(1);
                        EXPECT_TRUE(g.ClassOf(root).system);
                        EXPECT_EQ(Member(g, root, "a").AsBoolean(), true);
                        EXPECT_EQ(Member(g, root, "b").ref, 2);
                        EXPECT_EQ(g.ClassOf(*g.Find(3)).name, "U");
                        EXPECT_FALSE(Member(g, *g.Find(3), "v").AsBoolean());
                    }},
        VariantCase{"ForwardReferencesAndStringReferences",
                    [](StreamBuilder& s) {
                        // Kinds 4 and 1 mean class and string. Only the two class members have
                        // extra type data, each a class name with its library id; the final 7 is
                        // the library of R itself.
                        s.Header(1).Library(7, "L").U8(5).ClassInfo(1, "R", {"a", "b", "t", "u"});
                        s.U8(4).U8(4).U8(1).U8(1).Str("X").I32(7).Str("X").I32(7).I32(7);
                        s.Ref(9).Ref(9).String(4, "shared").Ref(4);
                        s.U8(5).ClassInfo(9, "X", {}).I32(7).End();
                    },
                    [](const RecordGraph& g) {
                        const Object& r = *g.Find(1);
                        // Object 9 is written after both uses, so the decoder can't demand that a
                        // target exists when it reads the reference.
                        EXPECT_EQ(Member(g, r, "a").ref, 9);
                        EXPECT_EQ(Member(g, r, "b").ref, 9);
                        EXPECT_EQ(Member(g, r, "t").ref, Member(g, r, "u").ref);
                        EXPECT_EQ(g.Find(Member(g, r, "u").ref)->text, "shared");
                    }},
        VariantCase{
            "NullForms",
            [](StreamBuilder& s) { s.Header(1).U8(16).I32(1).I32(600).U8(13).U8(200).U8(14).I32(399).Null().End(); },
            [](const RecordGraph& g) {
                // Each of the three null records adds its part: 200 from the run with a one-byte
                // count, 399 from the run with a 32-bit count and 1 from the single null make 600.
                const Object& a = *g.Find(1);
                ASSERT_EQ(a.values.size(), 600u);
                for (const auto& v : a.values) EXPECT_TRUE(v.IsNull());
            }},
        VariantCase{"NullRunOverClassMembers",
                    [](StreamBuilder& s) {
                        // A null run counts slots in class members just as in arrays: the run of 2
                        // fills a and b, and the next record belongs to c.
                        s.Header(1).U8(2).ClassInfo(1, "S", {"a", "b", "c"}).U8(14).I32(2).U8(8).U8(8).I32(5).End();
                    },
                    [](const RecordGraph& g) {
                        const Object& o = *g.Find(1);
                        EXPECT_TRUE(o.values[0].IsNull());
                        EXPECT_TRUE(o.values[1].IsNull());
                        EXPECT_EQ(o.values[2].AsInt32(), 5);
                    }},
        VariantCase{"BinaryArrayForms",
                    [](StreamBuilder& s) {
                        s.Header(1).Library(2, "L").U8(16).I32(1).I32(4).Ref(3).Ref(4).Ref(5).Ref(6);
                        // Single, Int32 elements.
                        s.U8(7).I32(3).U8(0).I32(1).I32(2).U8(0).U8(8).I32(10).I32(20);
                        // SingleOffset of strings.
                        s.U8(7).I32(4).U8(3).I32(1).I32(2).I32(5).U8(1).String(40, "p").Null();
                        // Single of a class, with the library record between elements.
                        s.U8(7).I32(5).U8(0).I32(1).I32(2).U8(4).Str("K").I32(2).Null().Library(9, "M").Ref(3);
                        // Jagged array of Int32 arrays.
                        s.U8(7).I32(6).U8(1).I32(1).I32(1).U8(7).U8(8).Ref(3);
                        s.End();
                    },
                    [](const RecordGraph& g) {
                        const Object& ints = *g.Find(3);
                        ASSERT_EQ(ints.values.size(), 2u);
                        EXPECT_EQ(ints.values[1].AsInt32(), 20);
                        const Object& strs = *g.Find(4);
                        // The lower bound 5 is written after the length 2 and before the element
                        // type, a field that only the offset shapes have.
                        EXPECT_EQ(strs.lowerBounds, std::vector<std::int32_t>{5});
                        EXPECT_EQ(g.Find(strs.values[0].ref)->text, "p");
                        EXPECT_EQ(g.Find(5)->elementType.className, "K");
                        // The library record sits between the two elements of array 5. It has to
                        // be registered without using up a slot, or the array would run out of
                        // room for its second element.
                        EXPECT_NE(g.LibraryName(9), nullptr);
                        EXPECT_EQ(g.Find(6)->values[0].ref, 3);
                    }},
        VariantCase{"ArraySinglePrimitiveOfEveryFixedType",
                    [](StreamBuilder& s) {
                        s.Header(1).U8(16).I32(1).I32(3).Ref(2).Ref(3).Ref(4);
                        s.U8(15).I32(2).I32(2).U8(11).F32(-0.5f).F32(3.0f);
                        // Type code 3 is Char, whose elements vary in width, so the length 3
                        // counts characters while the data takes 6 bytes: one for 'a', C3 A9 for
                        // U+00E9 and E2 82 AC for U+20AC.
                        s.U8(15).I32(3).I32(3).U8(3).U8('a').U8(0xC3).U8(0xA9).U8(0xE2).U8(0x82).U8(0xAC);
                        s.U8(15).I32(4).I32(1).U8(5).Str("1.25");
                        s.End();
                    },
                    [](const RecordGraph& g) {
                        EXPECT_EQ(g.Find(2)->values[0].AsSingle(), -0.5f);
                        const Object& chars = *g.Find(3);
                        EXPECT_EQ(chars.values[0].bits, 'a');
                        EXPECT_EQ(chars.values[1].bits, 0xE9u);
                        EXPECT_EQ(chars.values[2].bits, 0x20ACu);
                        // A decimal travels as text. The value holds only a key into the graph's
                        // decimals, where the text is kept unchanged.
                        EXPECT_EQ(g.decimals.at(g.Find(4)->values[0].bits), "1.25");
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Malformed streams: each fails with a reason that names what is wrong.
struct BadCase {
    const char* name;
    std::function<void(StreamBuilder&)> build;
    // Compared in full, including the byte offset. With the header taking bytes 0 to 16,
    // DuplicateId works out as follows: the first string record uses 1 type byte, 4 id bytes, 1
    // length byte and 1 character, so the second one starts at 17 + 7 = 24.
    const char* reason;
};
// Shown by its name in test listings and failures (not as raw bytes).
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Separate from the variants suite because a parameterized fixture is tied to one parameter type.
class NrbfDecodeFailures : public ::testing::TestWithParam<BadCase> {};

TEST_P(NrbfDecodeFailures, FailsWithReason) {
    StreamBuilder s;
    GetParam().build(s);
    DecodeResult r = DecodeBytes(s.bytes);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error, GetParam().reason);
}

// String lengths use 7 bits per byte, lowest group first, with the top bit meaning that more
// follows. HugeString's FF FF FF 7F gives 28 one bits, 268435455, a well-formed length that only
// the limit stops; BadLengthPrefix needs a fifth byte whose bits no longer fit in 32.
// HugeArrayFewBytes declares a huge length but ends after one element, so the error is the end of
// data at 17 + 10 + 4 = 31.
INSTANTIATE_TEST_SUITE_P(
    Records, NrbfDecodeFailures,
    ::testing::Values(
        BadCase{"Empty", [](StreamBuilder&) {}, "truncated at byte 0"},
        BadCase{"NotAStream", [](StreamBuilder& s) { s.U8(0x7B).U8(0x22); },
                "not a serialization stream: first record type 0x7B at byte 0"},
        BadCase{"Version", [](StreamBuilder& s) { s.U8(0).I32(1).I32(-1).I32(2).I32(0); },
                "unsupported stream version 2.0"},
        BadCase{"UnknownRecord", [](StreamBuilder& s) { s.Header(1).U8(0x2A); }, "unknown record type 0x2A at byte 17"},
        BadCase{"MethodCall", [](StreamBuilder& s) { s.Header(1).U8(21); },
                "unexpected record MethodCall (0x15) at the top level at byte 17"},
        BadCase{"NoMessageEnd", [](StreamBuilder& s) { s.Header(1).String(1, "a"); }, "truncated at byte 24"},
        BadCase{"HugeArrayFewBytes", [](StreamBuilder& s) { s.Header(1).U8(15).I32(1).I32(0x7FFFFFF0).U8(8).I32(1); },
                "truncated at byte 31"},
        BadCase{"HugeObjectArray",
                [](StreamBuilder& s) { s.Header(1).U8(16).I32(1).I32(0x7FFFFFF0).U8(14).I32(0x7FFFFFF0); },
                "more than 524288 values at byte 26"},
        BadCase{"HugeString", [](StreamBuilder& s) { s.Header(1).U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F); },
                "string of 268435455 bytes at byte 22 exceeds the limit of 1048576"},
        BadCase{"BadLengthPrefix",
                [](StreamBuilder& s) { s.Header(1).U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F); },
                "invalid string length prefix at byte 22"},
        BadCase{"NegativeLength", [](StreamBuilder& s) { s.Header(1).U8(16).I32(1).I32(-3); },
                "negative array length -3 at byte 22"},
        BadCase{"NullRunTooLong", [](StreamBuilder& s) { s.Header(1).U8(16).I32(1).I32(2).U8(13).U8(3); },
                "null run of 3 does not fit the 2 remaining slots at byte 26"},
        BadCase{"DuplicateId", [](StreamBuilder& s) { s.Header(1).String(1, "a").String(1, "b").End(); },
                "object id 1 defined twice at byte 24"},
        BadCase{"DanglingReference", [](StreamBuilder& s) { s.Header(1).U8(16).I32(1).I32(1).Ref(8).End(); },
                "reference to undefined object id 8"},
        BadCase{"UndefinedRoot", [](StreamBuilder& s) { s.Header(4).String(1, "a").End(); },
                "root object id 4 is not defined"},
        BadCase{"UndefinedLibrary", [](StreamBuilder& s) { s.Header(1).U8(3).ClassInfo(1, "C", {}).I32(5).End(); },
                "class C refers to undefined library id 5"},
        BadCase{"MetadataNotAClass", [](StreamBuilder& s) { s.Header(1).String(2, "a").U8(1).I32(1).I32(2).End(); },
                "class metadata id 2 is not a class defined earlier, at byte 24"},
        BadCase{"BadPrimitiveType", [](StreamBuilder& s) { s.Header(1).U8(15).I32(1).I32(1).U8(18).End(); },
                "invalid primitive type 0x12 at byte 26"},
        BadCase{"ValueRecordAtTopLevel", [](StreamBuilder& s) { s.Header(1).Null(); },
                "unexpected record ObjectNull (0x0A) at the top level at byte 17"},
        BadCase{"HeaderAsValue", [](StreamBuilder& s) { s.Header(1).U8(16).I32(1).I32(1).U8(0); },
                "unexpected record SerializedStreamHeader (0x00) as a value at byte 26"},
        BadCase{"BadRank", [](StreamBuilder& s) { s.Header(1).U8(7).I32(1).U8(0).I32(2); },
                "invalid array rank 2 at byte 23"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NrbfCodec, DeepNestingIsRejectedWithoutRecursion) {
    // 100000 object arrays each holding the next one in place.
    StreamBuilder s;
    s.Header(1);
    // Each record is 9 bytes, a type, an id and a length of 1, and its only slot is filled by the
    // record that follows, so every step goes one level deeper. No innermost value is ever
    // written.
    for (int i = 1; i <= 100000; ++i) s.U8(16).I32(i).I32(1);
    DecodeResult r = DecodeBytes(s.bytes);
    ASSERT_FALSE(r.ok);
    // rfind with position 0 tests for a prefix, which leaves the byte offset open.
    EXPECT_EQ(r.error.rfind("nesting deeper than 64 at byte", 0), 0u) << r.error;
    Limits generous;
    generous.maxDepth = 200000;
    // Both limits have to go up: with the default of 65536 objects, the 100000 arrays would be
    // stopped by the object count before the end. With both raised, decoding reaches the missing
    // innermost value and reports the stream size, 17 + 9 * 100000 = 900017.
    generous.maxObjects = 200000;
    r = DecodeBytes(s.bytes, generous);  // no stack overflow either way
    EXPECT_EQ(r.error, "truncated at byte " + std::to_string(s.bytes.size()));
}

TEST(NrbfCodec, ObjectCountIsBounded) {
    StreamBuilder s;
    s.Header(1);
    // The ids are all different, so the count is what fails and not the check for duplicate ids.
    for (int i = 1; i <= 70000; ++i) s.String(i, "");
    s.End();
    DecodeResult r = DecodeBytes(s.bytes);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind("more than 65536 objects", 0), 0u) << r.error;
}

TEST(NrbfCodec, ManyLibrariesAndClassObjectsDecodeInLinearTime) {
    // As many library records and class objects as the limits allow; every object names the
    // last library. Looking libraries up by scanning them made this take seconds.
    constexpr int kCount = 65000;
    StreamBuilder s;
    s.Header(1);
    for (int i = 0; i < kCount; ++i) s.Library(100 + i, "L");
    s.U8(3).ClassInfo(1, "C", {}).I32(100 + kCount - 1);
    // Objects 2 to 65000 reuse the class of object 1, giving 65000 in total, just under the limit
    // of 65536. The class has no members, so nothing but ids is read for each object.
    for (int i = 0; i < kCount - 1; ++i) s.U8(1).I32(2 + i).I32(1);
    s.End();
    // The clock starts after the stream is built, so only decoding counts towards the time limit.
    auto start = std::chrono::steady_clock::now();
    DecodeResult r = DecodeBytes(s.bytes);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.graph.libraries.size(), static_cast<std::size_t>(kCount));
    EXPECT_EQ(*r.graph.LibraryName(100 + kCount - 1), "L");
    EXPECT_LT(seconds, 3.0);  // 0.02 s here (0.3 s with sanitizers); 4.5 s when quadratic
}

TEST(NrbfCodec, EveryTruncationOfAValidStreamFailsCleanly) {
    EncodeResult enc = Encode(SampleGraph());
    ASSERT_TRUE(enc.ok);
    // Covers every proper prefix, from no bytes at all to a stream lacking only its end record.
    // The error must name the cut position itself, so a reference whose target was cut off must
    // not be reported as undefined first.
    for (std::size_t n = 0; n < enc.bytes.size(); ++n) {
        std::vector<std::uint8_t> cut(enc.bytes.begin(), enc.bytes.begin() + static_cast<long>(n));
        DecodeResult r = DecodeBytes(cut);
        ASSERT_FALSE(r.ok) << n;
        EXPECT_EQ(r.error, "truncated at byte " + std::to_string(n));
    }
}

TEST(NrbfCodec, EncoderRejectsInconsistentGraphs) {
    RecordGraph g = SampleGraph();
    // Object 10 is an Item with five members; dropping the last value leaves four, which no longer
    // matches its class.
    g.Find(10)->values.pop_back();
    EncodeResult r = Encode(g);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "object 10 has 4 values for 5 members");
    // Starts again from an intact graph, because the damage to object 10 would otherwise still be
    // there and could hide the error expected next.
    g = SampleGraph();
    g.Find(4)->values[1] = Value::Single(1);
    r = Encode(g);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "a Int32 slot holds another kind of value");
}
