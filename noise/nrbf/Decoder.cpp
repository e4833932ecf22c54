/*
 * Turns a serialized byte stream into a RecordGraph. Reader hands out bounds-checked values, and
 * Decoding reads the header, then loops over records, keeping a stack of objects whose members or
 * elements are still to come. An object enters the graph as soon as its opening record is read,
 * and its values are appended one slot at a time afterwards. Once the end record is met with no
 * object open, Validate checks the ids gathered on the way. Any failure is thrown as DecodeError
 * and becomes an error text in Decode, so the steps between need no error returns.
 */
#include "noise/nrbf/Decoder.h"

#include <bit>
#include <cstring>
#include <string_view>

namespace noise::nrbf {

namespace {

// Carries a failure from any depth of the decoding code up to Decode, which catches it; it does
// not leave this file.
struct DecodeError {
    std::string message;
};

[[noreturn]] void Fail(std::string message) { throw DecodeError{std::move(message)}; }

// Formats the low eight bits as two digits, so 10 gives "0x0A". Higher bits are dropped, which
// suits the single-byte codes passed here.
std::string Hex(unsigned v) {
    static const char* digits = "0123456789ABCDEF";
    std::string s = "0x";
    s += digits[(v >> 4) & 15];
    s += digits[v & 15];
    return s;
}

// Cursor over the input. pos_ never passes the end, because each read calls Need before it moves;
// Remaining relies on this, as its unsigned subtraction would wrap otherwise. The bytes are
// borrowed and must outlive the Reader.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t Pos() const { return pos_; }
    std::size_t Remaining() const { return data_.size() - pos_; }

    // Compares against what is left instead of adding n to pos_, so a huge n cannot overflow. The
    // offset in the message is the length of the input, where the data ran out, not the position
    // of the read.
    void Need(std::size_t n) const {
        if (Remaining() < n) Fail("truncated at byte " + std::to_string(data_.size()));
    }
    std::uint8_t U8() {
        Need(1);
        return data_[pos_++];
    }
    // Reads n bytes, lowest first: 10 27 00 00 (hex) gives 0x2710, which is 10000. n may be at
    // most 8, the width of the result.
    std::uint64_t Le(int n) {
        Need(static_cast<std::size_t>(n));
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += static_cast<std::size_t>(n);
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Le(4))); }

    // A count that must be >= 0; `what` names it in the message.
    std::int32_t Count(std::string_view what) {
        std::size_t at = pos_;
        std::int32_t v = I32();
        if (v < 0) Fail("negative " + std::string(what) + " " + std::to_string(v) + " at byte " + std::to_string(at));
        return v;
    }

    // Reads a length prefix of one to five bytes, then that many bytes of text. Each prefix byte
    // holds seven bits, lowest group first, and its top bit says that another byte follows: AC 02
    // (hex) gives 0x2C + (2 << 7) = 300. The text is copied as it stands, with no check of its
    // encoding.
    std::string String(std::size_t maxBytes) {
        std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b = U8();
            // Four bytes supply 28 bits, so the fifth may add only three more. The mask refuses
            // higher bits as well as a continuation bit, which keeps the length at or below
            // 0x7FFFFFFF.
            if (i == 4 && (b & 0xF8)) Fail("invalid string length prefix at byte " + std::to_string(at));
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
            if (i == 4) Fail("invalid string length prefix at byte " + std::to_string(at));
        }
        if (length > maxBytes)
            Fail("string of " + std::to_string(length) + " bytes at byte " + std::to_string(at) +
                 " exceeds the limit of " + std::to_string(maxBytes));
        // Must come before the string is built, so that a false length fails here instead of
        // allocating memory or reading past the input.
        Need(length);
        std::string s(reinterpret_cast<const char*>(data_.data() + pos_), length);
        pos_ += length;
        return s;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

// State of one decode. Run moves the graph out at the end, so an instance serves for a single
// call.
class Decoding {
public:
    Decoding(std::span<const std::uint8_t> bytes, const Limits& limits) : in_(bytes), limits_(limits) {}

    RecordGraph Run() {
        ReadHeader();
        for (;;) {
            // With no object open, only a library, an object record or the end marker may come.
            // Several objects may stand here one after another; values refer to them by id.
            if (stack_.empty()) {
                std::size_t at = in_.Pos();
                auto type = in_.U8();
                if (type == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
                if (type == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
                    ReadLibrary();
                    continue;
                }
                if (!ReadObjectRecord(type, at, nullptr)) Fail(Unexpected(type, at, "at the top level"));
                continue;
            }
            Frame& frame = stack_.back();
            // A full frame is popped before anything else is read, so the enclosing object resumes
            // at its next slot. Its own slot for the finished object was filled when that object
            // began.
            if (frame.next == frame.count) {
                stack_.pop_back();
                continue;
            }
            ReadSlot(stack_.size() - 1);
        }
        Validate();
        return std::move(graph_);
    }

private:
    // An object that still awaits values; `next` counts the slots already filled and equals the
    // size of the object's value list. The object is held by index because graph_.objects grows
    // while frames are open.
    struct Frame {
        std::size_t object;  // index into graph_.objects
        std::size_t next;
        std::size_t count;
    };

    static std::string RecordName(std::uint8_t type) {
        static const char* names[] = {"SerializedStreamHeader",
                                      "ClassWithId",
                                      "SystemClassWithMembers",
                                      "ClassWithMembers",
                                      "SystemClassWithMembersAndTypes",
                                      "ClassWithMembersAndTypes",
                                      "BinaryObjectString",
                                      "BinaryArray",
                                      "MemberPrimitiveTyped",
                                      "MemberReference",
                                      "ObjectNull",
                                      "MessageEnd",
                                      "BinaryLibrary",
                                      "ObjectNullMultiple256",
                                      "ObjectNullMultiple",
                                      "ArraySinglePrimitive",
                                      "ArraySingleObject",
                                      "ArraySingleString"};
        // The table covers codes 0 to 17 in order, so its position is the code. An empty result
        // tells Unexpected that the code is unknown.
        if (type < 18) return names[type];
        if (type == 21) return "MethodCall";
        if (type == 22) return "MethodReturn";
        return {};
    }

    static std::string Unexpected(std::uint8_t type, std::size_t at, std::string_view where) {
        std::string name = RecordName(type);
        if (name.empty()) return "unknown record type " + Hex(type) + " at byte " + std::to_string(at);
        return "unexpected record " + name + " (" + Hex(type) + ") " + std::string(where) + " at byte " +
               std::to_string(at);
    }

    void ReadHeader() {
        std::size_t at = in_.Pos();
        auto type = in_.U8();
        if (type != 0)
            Fail("not a serialization stream: first record type " + Hex(type) + " at byte " + std::to_string(at));
        graph_.rootId = in_.I32();
        graph_.headerId = in_.I32();
        auto major = in_.I32();
        auto minor = in_.I32();
        // These reads must keep the stream's order: root id, header id, major version, minor
        // version. Only version 1.0 goes on.
        if (major != 1 || minor != 0)
            Fail("unsupported stream version " + std::to_string(major) + "." + std::to_string(minor));
    }

    void ReadLibrary() {
        std::size_t at = in_.Pos();
        auto id = in_.I32();
        auto name = in_.String(limits_.maxStringBytes);
        if (graph_.LibraryName(id))
            Fail("library id " + std::to_string(id) + " defined twice at byte " + std::to_string(at));
        // Libraries borrow the object limit but are counted apart from objects.
        if (graph_.libraries.size() >= limits_.maxObjects) Fail("too many library records");
        graph_.AddLibrary(id, std::move(name));
    }

    // Charges n slots to the whole-stream budget before they are filled. values_ never exceeds the
    // limit, so the subtraction cannot wrap: with a limit of 100 and 90 used, 10 more pass and 11
    // fail.
    void CountValues(std::size_t n) {
        if (n > limits_.maxValues - values_)
            Fail("more than " + std::to_string(limits_.maxValues) + " values at byte " + std::to_string(in_.Pos()));
        values_ += n;
    }

    std::size_t NewObject(Object object, std::size_t at) {
        if (graph_.objects.size() >= limits_.maxObjects)
            Fail("more than " + std::to_string(limits_.maxObjects) + " objects at byte " + std::to_string(at));
        // Saved first, because the object has been moved from by the time a duplicate id is
        // reported.
        std::int32_t id = object.id;
        if (!graph_.AddObject(std::move(object)))
            Fail("object id " + std::to_string(id) + " defined twice at byte " + std::to_string(at));
        return graph_.objects.size() - 1;
    }

    // Makes the object the innermost open one, so the main loop fills its slots next. An object
    // without slots gets no frame and does not count towards the depth.
    void Open(std::size_t object, std::size_t count, std::size_t at) {
        if (count == 0) return;
        if (stack_.size() >= limits_.maxDepth)
            Fail("nesting deeper than " + std::to_string(limits_.maxDepth) + " at byte " + std::to_string(at));
        stack_.push_back({object, 0, count});
    }

    Value ReadPrimitive(PrimitiveType type) {
        std::size_t at = in_.Pos();
        switch (type) {
            case PrimitiveType::Boolean:
                return Value::Boolean(in_.U8() != 0);
            case PrimitiveType::Char: {
                std::uint8_t b = in_.U8();
                // The lead byte tells how many continuation bytes follow, as in UTF-8; -1 marks a
                // byte that cannot start a character.
                int extra = b < 0x80             ? 0
                            : (b & 0xE0) == 0xC0 ? 1
                            : (b & 0xF0) == 0xE0 ? 2
                            : (b & 0xF8) == 0xF0 ? 3
                                                 : -1;
                if (extra < 0) Fail("invalid Char at byte " + std::to_string(at));
                // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one,
                // two or three further bytes. Each of those then adds six bits. E2 82 AC (hex)
                // goes 0x2, 0x82, 0x20AC.
                std::uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
                for (int i = 0; i < extra; ++i) {
                    std::uint8_t c = in_.U8();
                    if ((c & 0xC0) != 0x80) Fail("invalid Char at byte " + std::to_string(at));
                    cp = (cp << 6) | (c & 0x3F);
                }
                return Value::OfBits(type, cp);
            }
            case PrimitiveType::Decimal: {
                if (graph_.decimals.size() >= limits_.maxObjects) Fail("too many Decimal values");
                // A Decimal arrives as text, which has no place in the value's bits. The text goes
                // into graph_.decimals and the value holds its index there, which the Encoder uses
                // to find it again.
                graph_.decimals.push_back(in_.String(64));
                return Value::OfBits(type, graph_.decimals.size() - 1);
            }
            default: {
                int size = PrimitiveSize(type);
                // A size of 0 means the type has no fixed width that could be read here.
                if (size == 0)
                    Fail("invalid primitive type " + Hex(static_cast<unsigned>(type)) + " at byte " +
                         std::to_string(at));
                return Value::OfBits(type, in_.Le(size));
            }
        }
    }

    PrimitiveType ReadPrimitiveType() {
        std::size_t at = in_.Pos();
        // The cast alone proves nothing about the byte; the check that follows decides whether the
        // type may be used for a value.
        auto t = static_cast<PrimitiveType>(in_.U8());
        if (!IsValuePrimitive(t))
            Fail("invalid primitive type " + Hex(static_cast<unsigned>(t)) + " at byte " + std::to_string(at));
        return t;
    }

    // Reads the bytes that follow a type code: a primitive code, a class name, or a class name
    // with its library id. Other types take no further bytes, and reading any for them would shift
    // everything after.
    TypeRef ReadAdditionalInfo(BinaryType bt) {
        TypeRef t;
        t.binaryType = bt;
        switch (bt) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                t.primitive = ReadPrimitiveType();
                break;
            case BinaryType::SystemClass:
                t.className = in_.String(limits_.maxStringBytes);
                break;
            case BinaryType::Class:
                t.className = in_.String(limits_.maxStringBytes);
                t.libraryId = in_.I32();
                break;
            default:
                break;
        }
        return t;
    }

    BinaryType ReadBinaryType() {
        std::size_t at = in_.Pos();
        auto b = in_.U8();
        // Keeps the cast within the eight codes 0 to 7.
        if (b > 7) Fail("invalid member type " + Hex(b) + " at byte " + std::to_string(at));
        return static_cast<BinaryType>(b);
    }

    // Class, string and array records. Returns false for record types that define no object.
    // `into` (when set) receives the reference to the new object.
    bool ReadObjectRecord(std::uint8_t type, std::size_t at, Value* into) {
        // Each case reads its record's fixed part, charges the limits, registers the object, hands
        // out the reference and only then opens a frame. No member or element is read here, which
        // is why nesting costs no call depth, and why a successful call adds exactly one object to
        // the graph.
        switch (static_cast<RecordType>(type)) {
            case RecordType::ClassWithId: {
                Object obj;
                obj.id = in_.I32();
                std::int32_t metadataId = in_.I32();
                // The id names an earlier object, whose class description is shared through
                // classIndex. That object may itself have come from a ClassWithId record. Unlike a
                // value reference, this one cannot point forward, since the member count is needed
                // at once.
                const Object* meta = graph_.Find(metadataId);
                if (!meta || meta->kind != Object::Kind::Class)
                    Fail("class metadata id " + std::to_string(metadataId) +
                         " is not a class defined earlier, at byte " + std::to_string(at));
                obj.classIndex = meta->classIndex;
                std::size_t count = graph_.classes[obj.classIndex].memberNames.size();
                CountValues(count);
                // One null record may fill many slots in an array but the declared count is still
                // only a claim, so the reservation is capped by the bytes left: 5000 members with
                // 20 bytes left reserve 20. The list grows if more is needed.
                obj.values.reserve(std::min(count, in_.Remaining()));
                // Copied out because obj is moved from in the next statement.
                auto id = obj.id;
                std::size_t index = NewObject(std::move(obj), at);
                if (into) *into = Value::Reference(id);
                Open(index, count, at);
                return true;
            }
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: {
                auto rt = static_cast<RecordType>(type);
                bool system =
                    rt == RecordType::SystemClassWithMembers || rt == RecordType::SystemClassWithMembersAndTypes;
                bool typed =
                    rt == RecordType::SystemClassWithMembersAndTypes || rt == RecordType::ClassWithMembersAndTypes;
                Object obj;
                obj.id = in_.I32();
                ClassInfo info;
                info.name = in_.String(limits_.maxStringBytes);
                info.system = system;
                info.hasTypes = typed;
                std::size_t countAt = in_.Pos();
                auto count = static_cast<std::size_t>(in_.Count("member count"));
                // Every member name takes at least one byte.
                in_.Need(count);
                // Declarations have a budget of their own, apart from the one for values, because
                // a class description is stored even though later objects can share it.
                if (count > limits_.maxMembers - members_)
                    Fail("more than " + std::to_string(limits_.maxMembers) + " member declarations at byte " +
                         std::to_string(countAt));
                members_ += count;
                info.memberNames.reserve(count);
                for (std::size_t i = 0; i < count; ++i) info.memberNames.push_back(in_.String(limits_.maxStringBytes));
                if (typed) {
                    in_.Need(count);
                    std::vector<BinaryType> kinds;
                    kinds.reserve(count);
                    // All type codes come first and the extra data second, so two passes are
                    // needed. For a Primitive and a String member the stream holds both codes,
                    // then one primitive code for the first member.
                    for (std::size_t i = 0; i < count; ++i) kinds.push_back(ReadBinaryType());
                    info.memberTypes.reserve(count);
                    for (auto k : kinds) info.memberTypes.push_back(ReadAdditionalInfo(k));
                }
                // Only classes outside the system library carry this id, and it comes after the
                // member data. Whether the library exists is checked in Validate.
                if (!system) info.libraryId = in_.I32();
                CountValues(count);
                obj.values.reserve(std::min(count, in_.Remaining()));
                obj.classIndex = graph_.AddClass(std::move(info));
                auto id = obj.id;
                std::size_t index = NewObject(std::move(obj), at);
                if (into) *into = Value::Reference(id);
                Open(index, count, at);
                return true;
            }
            // A string is complete in its own record, so no frame is opened for it.
            case RecordType::BinaryObjectString: {
                Object obj;
                obj.kind = Object::Kind::String;
                obj.id = in_.I32();
                obj.text = in_.String(limits_.maxStringBytes);
                auto id = obj.id;
                NewObject(std::move(obj), at);
                if (into) *into = Value::Reference(id);
                return true;
            }
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
            case RecordType::ArraySinglePrimitive: {
                auto rt = static_cast<RecordType>(type);
                Object obj;
                obj.kind = Object::Kind::Array;
                obj.id = in_.I32();
                auto length = static_cast<std::size_t>(in_.Count("array length"));
                obj.lengths = {static_cast<std::int32_t>(length)};
                if (rt == RecordType::ArraySinglePrimitive)
                    obj.elementType = TypeRef::Primitive(ReadPrimitiveType());
                else
                    obj.elementType = rt == RecordType::ArraySingleString ? TypeRef::String() : TypeRef::Object();
                BeginArray(obj, length, at, into);
                return true;
            }
            case RecordType::BinaryArray: {
                Object obj;
                obj.kind = Object::Kind::Array;
                obj.id = in_.I32();
                std::size_t shapeAt = in_.Pos();
                auto shape = in_.U8();
                if (shape > 5) Fail("invalid array shape " + Hex(shape) + " at byte " + std::to_string(shapeAt));
                obj.shape = static_cast<ArrayShape>(shape);
                std::size_t rankAt = in_.Pos();
                auto rank = in_.Count("array rank");
                // These four shapes are one-dimensional by definition; the others may have 1 to 32
                // dimensions.
                bool single = obj.shape == ArrayShape::Single || obj.shape == ArrayShape::SingleOffset ||
                              obj.shape == ArrayShape::Jagged || obj.shape == ArrayShape::JaggedOffset;
                if (rank < 1 || rank > 32 || (single && rank != 1))
                    Fail("invalid array rank " + std::to_string(rank) + " at byte " + std::to_string(rankAt));
                std::size_t total = 1;
                for (int i = 0; i < rank; ++i) {
                    auto n = in_.Count("array length");
                    obj.lengths.push_back(n);
                    // Holds the product at one above the limit instead of letting it overflow.
                    // With a limit of 524288, lengths 1024 and 1024 give 524289, since 1024 is
                    // more than 524288 / 1024 = 512, and CountValues then refuses the array. A
                    // zero length still brings the total to 0, as an array with an empty dimension
                    // has no elements.
                    if (n != 0 && total > limits_.maxValues / static_cast<std::size_t>(n))
                        total = limits_.maxValues + 1;
                    else
                        total *= static_cast<std::size_t>(n);
                }
                // Shapes with an offset carry one lower bound per dimension, placed between the
                // lengths and the element type.
                if (obj.shape == ArrayShape::SingleOffset || obj.shape == ArrayShape::JaggedOffset ||
                    obj.shape == ArrayShape::RectangularOffset)
                    for (int i = 0; i < rank; ++i) obj.lowerBounds.push_back(in_.I32());
                obj.elementType = ReadAdditionalInfo(ReadBinaryType());
                BeginArray(obj, total, at, into);
                return true;
            }
            default:
                return false;
        }
    }

    // Common end of all array records: checks the element count, registers the array and opens its
    // frame. Moves from obj, so the caller must not use it afterwards.
    void BeginArray(Object& obj, std::size_t length, std::size_t at, Value* into) {
        if (obj.elementType.binaryType == BinaryType::Primitive) {
            // Raw elements: the remaining bytes must hold them all.
            std::size_t size = static_cast<std::size_t>(std::max(1, PrimitiveSize(obj.elementType.primitive)));
            // Dividing avoids the overflow that length * size could cause: with 10 bytes left,
            // three 4-byte elements fail because 10 / 4 is 2. Asking for one byte more than
            // remains then always raises the usual truncation error.
            if (length > in_.Remaining() / size) in_.Need(in_.Remaining() + 1);
            CountValues(length);
            obj.values.reserve(length);
        } else {
            // The bytes left set no bound here, since a single null record can fill many slots.
            // Only the value budget limits the length, and nothing is reserved.
            CountValues(length);
        }
        auto id = obj.id;
        std::size_t index = NewObject(std::move(obj), at);
        if (into) *into = Value::Reference(id);
        Open(index, length, at);
    }

    // Reads the next member or element of the innermost open record.
    void ReadSlot(std::size_t frameIndex) {
        // A copy, because reading a nested object pushes onto stack_ and could leave a reference
        // dangling. Updates therefore go through stack_[frameIndex].
        Frame frame = stack_[frameIndex];
        // Good only until an object is added to the graph; the code below looks the object up
        // again by index before it appends.
        const Object& obj = graph_.objects[frame.object];
        const TypeRef* slotType = nullptr;
        if (obj.kind == Object::Kind::Array) {
            slotType = &obj.elementType;
        } else {
            const ClassInfo& info = graph_.classes[obj.classIndex];
            // Without declared types slotType stays null, and each member must then come as a full
            // record.
            if (info.hasTypes) slotType = &info.memberTypes[frame.next];
        }
        // A slot declared primitive holds the bare value, with no record code before it, so it
        // must be handled before the code is read.
        if (slotType && slotType->binaryType == BinaryType::Primitive) {
            Value v = ReadPrimitive(slotType->primitive);
            graph_.objects[frame.object].values.push_back(v);
            ++stack_[frameIndex].next;
            return;
        }
        std::size_t at = in_.Pos();
        auto type = in_.U8();
        Value v;
        switch (static_cast<RecordType>(type)) {
            case RecordType::BinaryLibrary:
                // A library record may stand in front of a value. It fills no slot, so `next`
                // stays and the loop comes back for the same one.
                ReadLibrary();
                return;
            case RecordType::ObjectNull:
                break;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                std::size_t n = type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)
                                    ? in_.U8()
                                    : static_cast<std::size_t>(in_.Count("null count"));
                // With 10 slots and 7 filled, a run of 1 to 3 is accepted. The bound keeps `next`
                // from passing `count`, which would stop the equality test in Run from ever
                // closing the frame.
                if (n == 0 || n > frame.count - frame.next)
                    Fail("null run of " + std::to_string(n) + " does not fit the " +
                         std::to_string(frame.count - frame.next) + " remaining slots at byte " + std::to_string(at));
                auto& values = graph_.objects[frame.object].values;
                values.insert(values.end(), n, Value::Null());
                stack_[frameIndex].next += n;
                return;
            }
            case RecordType::MemberReference:
                // The target may not have been read yet, so its existence is left to Validate.
                v = Value::Reference(in_.I32());
                break;
            case RecordType::MemberPrimitiveTyped:
                v = ReadPrimitive(ReadPrimitiveType());
                break;
            default:
                if (!ReadObjectRecord(type, at, &v)) Fail(Unexpected(type, at, "as a value"));
                // The object just added is the last one, as its members have not been read yet.
                // The flag records that it was defined inside another object; the Encoder uses it
                // to write the object in place again.
                graph_.objects.back().nested = true;
                // The new object's frame (if any) sits above this one; record the slot now.
                graph_.objects[frame.object].values.push_back(v);
                ++stack_[frameIndex].next;
                return;
        }
        graph_.objects[frame.object].values.push_back(v);
        ++stack_[frameIndex].next;
    }

    // Runs after the last record because ids may point forward in the stream. It covers the
    // libraries of non-system classes, references held in values, and the root id.
    void Validate() {
        for (const auto& obj : graph_.objects) {
            if (obj.kind == Object::Kind::Class) {
                const ClassInfo& info = graph_.classes[obj.classIndex];
                if (!info.system && !graph_.LibraryName(info.libraryId))
                    Fail("class " + info.name + " refers to undefined library id " + std::to_string(info.libraryId));
            }
            for (const auto& v : obj.values)
                if (v.kind == Value::Kind::Reference && !graph_.Find(v.ref))
                    Fail("reference to undefined object id " + std::to_string(v.ref));
        }
        if (!graph_.Find(graph_.rootId)) Fail("root object id " + std::to_string(graph_.rootId) + " is not defined");
    }

    Reader in_;
    // Refers to the caller's object, which must live until Run returns; the default argument of
    // Decode lasts that long.
    const Limits& limits_;
    RecordGraph graph_;
    // Open objects, outermost first; only the last one receives values.
    std::vector<Frame> stack_;
    // Slots declared so far over the whole stream, counted when an object begins and not when its
    // values arrive.
    std::size_t values_ = 0;
    std::size_t members_ = 0;
};

}  // namespace

// The graph is assigned only when Run returns, so on failure it stays empty and `error` holds the
// reason. Running out of memory is reported the same way instead of reaching the caller as an
// exception.
DecodeResult Decode(std::span<const std::uint8_t> bytes, const Limits& limits) {
    DecodeResult result;
    try {
        result.graph = Decoding(bytes, limits).Run();
        result.ok = true;
    } catch (const DecodeError& e) {
        result.error = e.message;
    } catch (const std::bad_alloc&) {
        result.error = "out of memory";
    }
    return result;
}

}  // namespace noise::nrbf
