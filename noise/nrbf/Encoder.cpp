/*
 * Writes a RecordGraph as a serialized byte stream, starting from the root object. A queue holds
 * objects to be written at the top level, and WriteTree writes each with the objects nested in it,
 * using its own stack instead of recursion. Start emits an object's opening record; the values
 * follow as raw primitives, null runs, references or objects in place. Sets of ids already written
 * keep objects and libraries from being defined twice. Objects that cannot be reached from the
 * root are not written.
 */
#include "noise/nrbf/Encoder.h"

#include <deque>
#include <map>
#include <set>

namespace noise::nrbf {

namespace {

// Ends the encoding from any depth; Encode turns it into the error text of its result.
struct EncodeError {
    std::string message;
};

[[noreturn]] void FailEncoding(std::string message) { throw EncodeError{std::move(message)}; }

// State of one encoding. It keeps references and pointers into the graph, which must stay alive
// and unchanged until Run returns; the output is moved out, so an instance is used once.
class Encoding {
public:
    explicit Encoding(const RecordGraph& graph) : graph_(graph) {}

    std::vector<std::uint8_t> Run() {
        U8(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
        I32(graph_.rootId);
        I32(graph_.headerId);
        I32(1);
        I32(0);
        // The root starts the queue; everything else is found by following references from it.
        Enqueue(graph_.rootId);
        while (!queue_.empty()) {
            std::int32_t id = queue_.front();
            queue_.pop_front();
            // An id may be defined only once in a stream, and the Decoder refuses a second
            // definition.
            if (written_.count(id)) continue;
            WriteTree(Get(id));
        }
        U8(static_cast<std::uint8_t>(RecordType::MessageEnd));
        return std::move(out_);
    }

private:
    // An object whose values are being written. A pointer is enough here, as the graph does not
    // change during encoding.
    struct Frame {
        const Object* object;
        std::size_t next;
    };

    const Object& Get(std::int32_t id) {
        const Object* obj = graph_.Find(id);
        if (!obj) FailEncoding("reference to undefined object id " + std::to_string(id));
        return *obj;
    }

    void Enqueue(std::int32_t id) {
        // Inserting into the set succeeds only the first time, so many references to one object
        // queue it once.
        if (queued_.insert(id).second) queue_.push_back(id);
    }

    void U8(std::uint8_t v) { out_.push_back(v); }
    void Le(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void I32(std::int32_t v) { Le(static_cast<std::uint32_t>(v), 4); }
    void String(const std::string& s) {
        // The largest length that the five-byte prefix accepted by the Decoder can express.
        if (s.size() > 0x7FFFFFFF) FailEncoding("string too long");
        auto n = static_cast<std::uint32_t>(s.size());
        // Writes seven bits at a time, lowest first, with the top bit set while more follow: 300
        // becomes AC 02 (hex). The loop body runs at least once, so an empty string still gets its
        // length byte 0.
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            U8(n ? (b | 0x80) : b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
    }

    void Raw(const Value& v, PrimitiveType type) {
        // A raw slot carries no type code of its own, so a value of another type would be read
        // back with the wrong width and shift the rest of the stream. A mismatch, nulls included,
        // therefore fails.
        if (v.kind != Value::Kind::Primitive || v.type != type)
            FailEncoding("a " + std::string(PrimitiveTypeName(type)) + " slot holds another kind of value");
        switch (type) {
            case PrimitiveType::Boolean:
                U8(v.bits ? 1 : 0);
                return;
            case PrimitiveType::Char: {
                // Spreads the code point over one to four bytes, as UTF-8 does: 0x20AC lies below
                // 0x10000 and becomes E2 82 AC (hex).
                auto cp = static_cast<std::uint32_t>(v.bits);
                if (cp < 0x80) {
                    U8(static_cast<std::uint8_t>(cp));
                } else if (cp < 0x800) {
                    U8(static_cast<std::uint8_t>(0xC0 | (cp >> 6)));
                    U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
                } else if (cp < 0x10000) {
                    U8(static_cast<std::uint8_t>(0xE0 | (cp >> 12)));
                    U8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
                    U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
                } else {
                    U8(static_cast<std::uint8_t>(0xF0 | ((cp >> 18) & 0x07)));
                    U8(static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
                    U8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
                    U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
                }
                return;
            }
            case PrimitiveType::Decimal:
                // For a Decimal, the bits are an index into the graph's list of texts, not the
                // number itself.
                if (v.bits >= graph_.decimals.size()) FailEncoding("Decimal value without text");
                String(graph_.decimals[v.bits]);
                return;
            default: {
                int size = PrimitiveSize(type);
                if (size == 0) FailEncoding("invalid primitive type");
                Le(v.bits, size);
            }
        }
    }

    // Writes a library record the first time an id is needed. It has to be called before the first
    // byte of the record that uses the id, or the library record would land in the middle of that
    // one.
    void EnsureLibrary(std::int32_t id) {
        if (librariesWritten_.count(id)) return;
        const std::string* name = graph_.LibraryName(id);
        if (!name) FailEncoding("undefined library id " + std::to_string(id));
        U8(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
        I32(id);
        String(*name);
        librariesWritten_.insert(id);
    }

    void AdditionalInfo(const TypeRef& t) {
        switch (t.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                U8(static_cast<std::uint8_t>(t.primitive));
                break;
            case BinaryType::SystemClass:
                String(t.className);
                break;
            case BinaryType::Class:
                String(t.className);
                I32(t.libraryId);
                break;
            default:
                break;
        }
    }

    // Writes the record that opens `obj`; returns true when values follow.
    bool Start(const Object& obj) {
        // Marked before any value is written, so an object that refers back to itself, directly or
        // through others, gets a reference record instead of being written again without end.
        written_.insert(obj.id);
        switch (obj.kind) {
            case Object::Kind::String:
                U8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
                I32(obj.id);
                String(obj.text);
                return false;
            case Object::Kind::Class: {
                if (obj.classIndex >= graph_.classes.size()) FailEncoding("object with undefined class");
                const ClassInfo& info = graph_.classes[obj.classIndex];
                // Checked before output because the member count is taken from the class, while
                // the loop in WriteTree runs over the object's values; the two must agree for the
                // stream to be readable.
                if (obj.values.size() != info.memberNames.size())
                    FailEncoding("object " + std::to_string(obj.id) + " has " + std::to_string(obj.values.size()) +
                                 " values for " + std::to_string(info.memberNames.size()) + " members");
                if (info.hasTypes && info.memberTypes.size() != info.memberNames.size())
                    FailEncoding("class " + info.name + " has member types that do not match its members");
                // Looks for an equal class description already written, comparing contents and not
                // indexes, so equal entries in graph_.classes share one. The short record then
                // names the first object that carried it: if object 3 introduced the class, object
                // 7 is written as the ids 7 and 3 with no member names.
                for (const auto& [first, firstId] : classesWritten_) {
                    if (*first == info) {
                        U8(static_cast<std::uint8_t>(RecordType::ClassWithId));
                        I32(obj.id);
                        I32(firstId);
                        return !obj.values.empty();
                    }
                }
                // The class's own library and those of its member types must all be out before the
                // record code below.
                if (!info.system) EnsureLibrary(info.libraryId);
                for (const auto& t : info.memberTypes)
                    if (t.binaryType == BinaryType::Class) EnsureLibrary(t.libraryId);
                RecordType rt =
                    info.system ? (info.hasTypes ? RecordType::SystemClassWithMembersAndTypes
                                                 : RecordType::SystemClassWithMembers)
                                : (info.hasTypes ? RecordType::ClassWithMembersAndTypes : RecordType::ClassWithMembers);
                U8(static_cast<std::uint8_t>(rt));
                I32(obj.id);
                String(info.name);
                I32(static_cast<std::int32_t>(info.memberNames.size()));
                for (const auto& n : info.memberNames) String(n);
                if (info.hasTypes) {
                    // Two passes, matching the order in which the Decoder reads them: first all
                    // type codes, then the extra data of each.
                    for (const auto& t : info.memberTypes) U8(static_cast<std::uint8_t>(t.binaryType));
                    for (const auto& t : info.memberTypes) AdditionalInfo(t);
                }
                if (!info.system) I32(info.libraryId);
                // The object's id now stands for this class description in later ClassWithId
                // records.
                classesWritten_.emplace_back(&info, obj.id);
                return !obj.values.empty();
            }
            case Object::Kind::Array: {
                std::size_t total = 1;
                for (auto n : obj.lengths) {
                    if (n < 0) FailEncoding("negative array length");
                    total *= static_cast<std::size_t>(n);
                }
                // The empty list needs its own test: its product is 1, so an array with one value
                // would pass the comparison. A zero length gives 0 and requires an empty value
                // list.
                if (obj.lengths.empty() || total != obj.values.size())
                    FailEncoding("array " + std::to_string(obj.id) + " has " + std::to_string(obj.values.size()) +
                                 " elements for its lengths");
                const TypeRef& et = obj.elementType;
                // The short array records hold just an id and a length, with no room for a shape,
                // a rank or lower bounds. Arrays that need those, or whose elements are neither
                // primitive, Object nor String, take the BinaryArray form.
                bool compact = obj.shape == ArrayShape::Single && obj.lengths.size() == 1 && obj.lowerBounds.empty();
                if (compact && et.binaryType == BinaryType::Primitive) {
                    U8(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
                    I32(obj.id);
                    I32(obj.lengths[0]);
                    U8(static_cast<std::uint8_t>(et.primitive));
                } else if (compact && (et.binaryType == BinaryType::Object || et.binaryType == BinaryType::String)) {
                    U8(static_cast<std::uint8_t>(et.binaryType == BinaryType::Object ? RecordType::ArraySingleObject
                                                                                     : RecordType::ArraySingleString));
                    I32(obj.id);
                    I32(obj.lengths[0]);
                } else {
                    if (et.binaryType == BinaryType::Class) EnsureLibrary(et.libraryId);
                    U8(static_cast<std::uint8_t>(RecordType::BinaryArray));
                    I32(obj.id);
                    U8(static_cast<std::uint8_t>(obj.shape));
                    I32(static_cast<std::int32_t>(obj.lengths.size()));
                    for (auto n : obj.lengths) I32(n);
                    bool offset = obj.shape == ArrayShape::SingleOffset || obj.shape == ArrayShape::JaggedOffset ||
                                  obj.shape == ArrayShape::RectangularOffset;
                    // An offset shape needs one lower bound per dimension, and other shapes must
                    // have none, because the reader decides from the shape alone whether bounds
                    // follow. Bytes already written do no harm, as a failure discards the whole
                    // output.
                    if (offset != !obj.lowerBounds.empty() || (offset && obj.lowerBounds.size() != obj.lengths.size()))
                        FailEncoding("array " + std::to_string(obj.id) +
                                     " has lower bounds that do not match its shape");
                    for (auto b : obj.lowerBounds) I32(b);
                    U8(static_cast<std::uint8_t>(et.binaryType));
                    AdditionalInfo(et);
                }
                return !obj.values.empty();
            }
        }
        return false;
    }

    // Writes one top-level object and, depth first, those placed inside it. When a nested object
    // begins, its values come out completely before the parent goes on with its next slot.
    void WriteTree(const Object& root) {
        std::vector<Frame> stack;
        if (Start(root)) stack.push_back({&root, 0});
        while (!stack.empty()) {
            Frame& f = stack.back();
            const Object& obj = *f.object;
            if (f.next == obj.values.size()) {
                stack.pop_back();
                continue;
            }
            const TypeRef* slot = nullptr;
            if (obj.kind == Object::Kind::Array)
                slot = &obj.elementType;
            else if (graph_.classes[obj.classIndex].hasTypes)
                slot = &graph_.classes[obj.classIndex].memberTypes[f.next];
            const Value& v = obj.values[f.next];
            // Declared primitives go out bare, without a record code, which is how the Decoder
            // expects them.
            if (slot && slot->binaryType == BinaryType::Primitive) {
                Raw(v, slot->primitive);
                ++f.next;
                continue;
            }
            switch (v.kind) {
                case Value::Kind::Null: {
                    std::size_t run = 1;
                    // Only array elements are merged into runs; null members of a class are
                    // written one by one. A run of 255 fits the one-byte count, while 300 needs
                    // the record with a four-byte count.
                    if (obj.kind == Object::Kind::Array)
                        while (f.next + run < obj.values.size() && obj.values[f.next + run].IsNull()) ++run;
                    if (run == 1) {
                        U8(static_cast<std::uint8_t>(RecordType::ObjectNull));
                    } else if (run < 256) {
                        U8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
                        U8(static_cast<std::uint8_t>(run));
                    } else {
                        U8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
                        I32(static_cast<std::int32_t>(run));
                    }
                    f.next += run;
                    break;
                }
                // The slot declares no primitive type, so the value's own type code is written in
                // front of it.
                case Value::Kind::Primitive:
                    U8(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
                    U8(static_cast<std::uint8_t>(v.type));
                    Raw(v, v.type);
                    ++f.next;
                    break;
                case Value::Kind::Reference: {
                    // Advanced before the push below, which can move the stack and leave f
                    // dangling; the parent must resume at the slot after this one.
                    ++f.next;
                    const Object& target = Get(v.ref);
                    // Strings, and objects marked as nested, are defined at the first place that
                    // refers to them, and later mentions become references. Any other object is
                    // always referred to by id and waits in the queue for its turn at the top
                    // level.
                    bool inPlace = !written_.count(target.id) && (target.kind == Object::Kind::String || target.nested);
                    if (!inPlace) {
                        U8(static_cast<std::uint8_t>(RecordType::MemberReference));
                        I32(target.id);
                        if (!written_.count(target.id)) Enqueue(target.id);
                        break;
                    }
                    if (stack.size() > 64) FailEncoding("objects nested too deeply");
                    if (Start(target)) stack.push_back({&target, 0});  // invalidates f
                    break;
                }
            }
        }
    }

    const RecordGraph& graph_;
    std::vector<std::uint8_t> out_;
    std::deque<std::int32_t> queue_;
    // Ids ever put in the queue; kept apart from written_, because a queued object may still be
    // waiting.
    std::set<std::int32_t> queued_;
    std::set<std::int32_t> written_;
    std::set<std::int32_t> librariesWritten_;
    // Pairs each class description written in full with the id of the object that carried it. The
    // pointers lead into graph_.classes.
    std::vector<std::pair<const ClassInfo*, std::int32_t>> classesWritten_;
};

}  // namespace

// The bytes are assigned only once Run has finished, so a failed encoding returns the reason and
// no partial stream.
EncodeResult Encode(const RecordGraph& graph) {
    EncodeResult result;
    try {
        result.bytes = Encoding(graph).Run();
        result.ok = true;
    } catch (const EncodeError& e) {
        result.error = e.message;
    }
    return result;
}

}  // namespace noise::nrbf
