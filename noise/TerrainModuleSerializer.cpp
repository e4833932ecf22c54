/*
 * Converts a TerrainModule document to and from a graph of numbered records, which nrbf::Encode
 * and nrbf::Decode turn into bytes and back. Writing starts at the document, gives a node its id
 * when it is first referred to, and works through a queue of such nodes until no new ones turn up.
 * Reading goes in passes: bind the classes, create empty nodes, fill them and the document, then
 * look for cycles, so that a reference may point to a node stored later. Both directions take node
 * fields from the NodeSerialization tables. A graph that does not fit raises BindError, which
 * FromRecordGraph turns into the caller's error text.
 */
#include "noise/TerrainModuleSerializer.h"

#include <map>
#include <unordered_map>

#include "noise/NodeSerialization.h"
#include "noise/nrbf/Decoder.h"
#include "noise/nrbf/Encoder.h"

namespace noise {

using nrbf::BinaryType;
using nrbf::ClassInfo;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::RecordGraph;
using nrbf::TypeRef;
using nrbf::Value;

namespace {

// The root takes id 1 and the library id 2, so nextId_ starts at 3 and never gives either of them
// out again.
constexpr std::int32_t kLibraryId = 2;
// Files carry the non-public fields of Node under this prefix.
const std::string kBasePrefix = "Node+";

// ---------------------------------------------------------------------------------------------
// Writing

class Writing {
public:
    // Keeps only a reference to the document, which must outlive this object and stay unchanged
    // until Run returns, because nodes are tracked by address.
    explicit Writing(const TerrainModule& doc) : doc_(doc) {
        g_.rootId = 1;
        g_.AddLibrary(kLibraryId, std::string(TerrainModule::kLibraryName));
    }

    // Good for one call: the finished graph is moved out of g_, and the id and class tables are
    // left filled.
    RecordGraph Run() {
        Object root = NewClassObject(SerializedClass::TerrainModule, 1);
        // Values have no names of their own, so their order must match the TerrainModule list in
        // Members. A braced list is evaluated left to right, which also fixes the ids: with nodes
        // A and B and B as output, the array gets 3, A gets 4, B gets 5, the output member refers
        // to 5 again, and a seeds array gets 6.
        root.values = {NodeArray(doc_.serializedNodes),
                       NodeRef(doc_.output.get()),
                       Value::Boolean(doc_.randomizeSeeds),
                       Value::Single(doc_.seed),
                       Seeds(),
                       Value::Single(doc_.frequencyScale),
                       Value::Single(doc_.alphaScale),
                       Value::Single(doc_.color1pos),
                       Value::Single(doc_.color2pos),
                       Value::Single(doc_.color3pos),
                       Value::Single(doc_.color4pos)};
        // WriteNode appends to pending_ while the queue is being worked through, so the loop below
        // goes by index and tests the size afresh each time; iterators would not survive the
        // growth. The queue also keeps long chains of nodes from turning into deep recursion.
        Add(std::move(root));
        // Nodes are written as they are first referred to; their inputs add more.
        for (std::size_t i = 0; i < pending_.size(); ++i) WriteNode(*pending_[i]);
        return std::move(g_);
    }

private:
    static TypeRef Cls(std::string name) { return TypeRef::Class(std::move(name), kLibraryId); }
    static TypeRef Prim(PrimitiveType t) { return TypeRef::Primitive(t); }

    // Lists the member names and types of a class in the order its values are stored. Any change
    // here needs the same change where the values are built: Run for the document, FieldRecord and
    // Keyframes for the records, WriteNode for the nodes.
    static std::vector<std::pair<std::string, TypeRef>> Members(SerializedClass c) {
        const TypeRef f = Prim(PrimitiveType::Single), i = Prim(PrimitiveType::Int32), b = Prim(PrimitiveType::Boolean),
                      s = TypeRef::String();
        switch (c) {
            case SerializedClass::TerrainModule:
                return {{"serializedNodes", Cls("Node[]")},
                        {"output", Cls("OutputNode")},
                        {"randomizeSeeds", b},
                        {"seed", f},
                        {"seeds", TypeRef::PrimitiveArray(PrimitiveType::Int32)},
                        {"frequencyScale", f},
                        {"alphaScale", f},
                        {"color1pos", f},
                        {"color2pos", f},
                        {"color3pos", f},
                        {"color4pos", f}};
            case SerializedClass::SerializableRect:
                return {{"x", f}, {"y", f}, {"width", f}, {"height", f}};
            case SerializedClass::SerializableColor:
                return {{"r", f}, {"g", f}, {"b", f}};
            case SerializedClass::SerializableKeyframe:
                // This order is the one in which Keyframes passes its four floats; swapping two
                // names would still encode, but would exchange their values.
                return {{"inTangent", f}, {"outTangent", f}, {"time", f}, {"value", f}};
            case SerializedClass::GENERATORTYPE:
            case SerializedClass::OPERATORTYPE:
            case SerializedClass::OUTPUTTYPE:
                return {{"value__", i}};
            default:
                break;
        }
        // A node class: its own fields, then the fields of Node (public and protected ones under
        // their plain names, protected and private ones again under "Node+").
        std::vector<std::pair<std::string, TypeRef>> m;
        // WriteNode pushes its values in these same three groups. A protected field passes both
        // access tests below and so takes two slots, a public or private one takes a single slot.
        for (const NodeField& field : NodeSerialization::OwnFields(c)) m.emplace_back(field.name, TypeOf(field));
        for (const NodeField& field : NodeSerialization::BaseFields())
            if (field.access != FieldAccess::Private) m.emplace_back(field.name, TypeOf(field));
        for (const NodeField& field : NodeSerialization::BaseFields())
            if (field.access != FieldAccess::Public)
                m.emplace_back(kBasePrefix + std::string(field.name), TypeOf(field));
        return m;
    }

    // Gives the declared type of the member, which for arrays is the array's own name, such as
    // "Node[]"; the array object itself carries the element type "Node".
    static TypeRef TypeOf(const NodeField& f) {
        switch (f.kind) {
            case FieldKind::Single:
                return Prim(PrimitiveType::Single);
            case FieldKind::Int32:
                return Prim(PrimitiveType::Int32);
            case FieldKind::Boolean:
                return Prim(PrimitiveType::Boolean);
            case FieldKind::String:
                return TypeRef::String();
            case FieldKind::Rect:
                return Cls("SerializableRect");
            case FieldKind::Color:
                return Cls("SerializableColor");
            case FieldKind::Keyframes:
                return Cls("SerializableKeyframe[]");
            case FieldKind::Nodes:
                return Cls("Node[]");
            case FieldKind::Enum:
                return Cls(std::string(SerializedClassName(f.enumClass)));
        }
        return Prim(PrimitiveType::Int32);
    }

    // Adds the class description to the graph on first use and returns the remembered index
    // afterwards, so objects of one class share one description.
    std::uint32_t ClassIndex(SerializedClass c) {
        auto it = classes_.find(c);
        if (it != classes_.end()) return it->second;
        ClassInfo info;
        info.name = std::string(SerializedClassName(c));
        info.libraryId = kLibraryId;
        for (auto& [name, type] : Members(c)) {
            info.memberNames.push_back(name);
            info.memberTypes.push_back(type);
        }
        auto index = g_.AddClass(std::move(info));
        classes_.emplace(c, index);
        return index;
    }

    Object NewClassObject(SerializedClass c, std::int32_t id) {
        Object o;
        o.id = id;
        o.classIndex = ClassIndex(c);
        return o;
    }

    // Ids follow the order of these calls, not the order in which objects are added: an array
    // takes its id before its elements but is added once they are done.
    std::int32_t NextId() { return nextId_++; }
    void Add(Object o) { g_.AddObject(std::move(o)); }

    // Makes a new string object at every call, so equal texts are not shared, and an empty text is
    // written as a string object rather than as null.
    Value Text(const std::string& s) {
        Object o;
        o.kind = Object::Kind::String;
        o.id = NextId();
        o.text = s;
        auto id = o.id;
        Add(std::move(o));
        return Value::Reference(id);
    }

    Value Enum(SerializedClass c, std::int32_t v) {
        Object o = NewClassObject(c, NextId());
        // Enumerations are the one kind of object marked nested here; rects, colors and keyframes
        // stay objects of their own.
        o.nested = true;
        o.values = {Value::Int32(v)};
        auto id = o.id;
        Add(std::move(o));
        return Value::Reference(id);
    }

    // The floats are stored as given, so the caller must pass them in the order Members lists for
    // the class.
    Value Record(SerializedClass c, std::vector<float> fields) {
        Object o = NewClassObject(c, NextId());
        for (float f : fields) o.values.push_back(Value::Single(f));
        auto id = o.id;
        Add(std::move(o));
        return Value::Reference(id);
    }

    // Returns a reference to a node that may not have been written yet. The id is recorded before
    // the node is queued, so a second reference, even one from the node's own inputs, finds it in
    // nodeIds_ and the node is written once.
    Value NodeRef(const Node* n) {
        if (!n) return Value::Null();
        auto it = nodeIds_.find(n);
        if (it != nodeIds_.end()) return Value::Reference(it->second);
        std::int32_t id = NextId();
        nodeIds_.emplace(n, id);
        pending_.push_back(n);
        return Value::Reference(id);
    }

    Value NodeArray(const std::optional<std::vector<NodePtr>>& a) {
        // A missing array becomes null while an empty one becomes an array of length 0; Nodes
        // keeps the same distinction when reading.
        if (!a) return Value::Null();
        Object o;
        o.kind = Object::Kind::Array;
        o.id = NextId();
        o.lengths = {static_cast<std::int32_t>(a->size())};
        o.elementType = Cls("Node");
        // Null slots go in as null values, so the later ports keep their positions.
        for (const auto& n : *a) o.values.push_back(NodeRef(n.get()));
        auto id = o.id;
        Add(std::move(o));
        return Value::Reference(id);
    }

    Value Seeds() {
        if (!doc_.seeds) return Value::Null();
        Object o;
        o.kind = Object::Kind::Array;
        o.id = NextId();
        o.lengths = {static_cast<std::int32_t>(doc_.seeds->size())};
        o.elementType = Prim(PrimitiveType::Int32);
        for (auto s : *doc_.seeds) o.values.push_back(Value::Int32(s));
        auto id = o.id;
        Add(std::move(o));
        return Value::Reference(id);
    }

    Value Keyframes(const std::optional<std::vector<KeyframeSlot>>& k) {
        if (!k) return Value::Null();
        Object o;
        o.kind = Object::Kind::Array;
        o.id = NextId();
        o.lengths = {static_cast<std::int32_t>(k->size())};
        o.elementType = Cls("SerializableKeyframe");
        // Each keyframe present is added to the graph as its own record before the array that
        // refers to it; an empty slot stays null.
        for (const auto& kf : *k)
            o.values.push_back(
                kf ? Record(SerializedClass::SerializableKeyframe, {kf->inTangent, kf->outTangent, kf->time, kf->value})
                   : Value::Null());
        auto id = o.id;
        Add(std::move(o));
        return Value::Reference(id);
    }

    // The value of field `f` of `n`; records, texts and arrays are added as objects.
    Value FieldRecord(const NodeField& f, const Node& n) {
        // The alternative held by the value must be the one that belongs to f.kind, otherwise
        // std::get throws std::bad_variant_access.
        FieldValue v = f.Get(n);
        switch (f.kind) {
            case FieldKind::Single:
                return Value::Single(std::get<float>(v));
            case FieldKind::Int32:
                return Value::Int32(std::get<std::int32_t>(v));
            case FieldKind::Boolean:
                return Value::Boolean(std::get<bool>(v));
            case FieldKind::String:
                return Text(std::get<std::string>(v));
            case FieldKind::Rect: {
                const auto& r = std::get<SerializableRect>(v);
                return Record(SerializedClass::SerializableRect, {r.x, r.y, r.width, r.height});
            }
            case FieldKind::Color: {
                const auto& col = std::get<SerializableColor>(v);
                return Record(SerializedClass::SerializableColor, {col.r, col.g, col.b});
            }
            case FieldKind::Keyframes:
                return Keyframes(std::get<std::optional<std::vector<KeyframeSlot>>>(v));
            case FieldKind::Nodes:
                return NodeArray(std::get<std::optional<std::vector<NodePtr>>>(v));
            case FieldKind::Enum:
                return Enum(f.enumClass, std::get<std::int32_t>(v));
        }
        return Value::Null();
    }

    // Builds the values of one node in the order of Members and adds the node under the id NodeRef
    // reserved for it. Inputs met for the first time are queued here and written later.
    void WriteNode(const Node& n) {
        const SerializedClass c = NodeSerialization::ClassOf(n);
        std::vector<Value> v;
        for (const NodeField& f : NodeSerialization::OwnFields(c)) v.push_back(FieldRecord(f, n));
        // Each field of Node is made once (a field written twice refers to one array): the port
        // arrays first, then the others in declaration order, the object order of our files.
        const auto base = NodeSerialization::BaseFields();
        // Indexed like base, so the fields can be made in one order and stored in another. Calling
        // FieldRecord again for the second slot of a protected field would add a duplicate object
        // with a new id.
        std::vector<Value> made(base.size());
        for (std::size_t i = 0; i < base.size(); ++i)
            if (base[i].kind == FieldKind::Nodes) made[i] = FieldRecord(base[i], n);
        for (std::size_t i = 0; i < base.size(); ++i)
            if (base[i].kind != FieldKind::Nodes) made[i] = FieldRecord(base[i], n);
        for (std::size_t i = 0; i < base.size(); ++i)
            if (base[i].access != FieldAccess::Private) v.push_back(made[i]);
        for (std::size_t i = 0; i < base.size(); ++i)
            if (base[i].access != FieldAccess::Public) v.push_back(made[i]);
        // The node must have gone through NodeRef first; at() throws for an address without an id.
        Object o = NewClassObject(c, nodeIds_.at(&n));
        o.values = std::move(v);
        Add(std::move(o));
    }

    const TerrainModule& doc_;
    // The graph under construction, which Run hands over at the end.
    RecordGraph g_;
    std::int32_t nextId_ = 3;
    std::map<SerializedClass, std::uint32_t> classes_;
    // Ids by node address, so identity decides sharing: two nodes with equal contents remain two
    // objects.
    std::unordered_map<const Node*, std::int32_t> nodeIds_;
    // Nodes in order of first reference. Entries are not removed; the index in Run marks how far
    // the writing has come.
    std::vector<const Node*> pending_;
};

// ---------------------------------------------------------------------------------------------
// Reading

struct BindError {
    // Names the member and class concerned where there is one, and reaches the caller unchanged
    // through FromRecordGraph.
    std::string message;
};
// Reports a graph that does not fit by throwing, so the readers below can return plain values and
// need no error path of their own.
[[noreturn]] void Fail(std::string m) { throw BindError{std::move(m)}; }

class Reading {
public:
    // Keeps a reference to the graph, which must stay alive and unmoved during Run. The document
    // copies what it needs and does not depend on the graph afterwards.
    explicit Reading(const RecordGraph& g) : g_(g) {}

    std::shared_ptr<TerrainModule> Run() {
        // Bind every class object first: only this system's classes are accepted.
        bound_.resize(g_.objects.size());
        // An unknown class fails the whole read even if nothing refers to its object. Strings and
        // arrays have no class to bind, and their entries stay empty.
        for (std::size_t i = 0; i < g_.objects.size(); ++i) {
            const Object& o = g_.objects[i];
            if (o.kind != Object::Kind::Class) continue;
            const ClassInfo& ci = g_.ClassOf(o);
            // A system class has no library entry to look up, so the binder gets an empty library
            // name for it.
            const std::string* lib = ci.system ? nullptr : g_.LibraryName(ci.libraryId);
            auto c = TerrainModule::VersionDeserializationBinder::BindToType(lib ? *lib : "", ci.name);
            if (!c) Fail("class " + ci.name + " is not a class of this system");
            bound_[i] = c;
        }
        const Object& rootObj = *g_.Find(g_.rootId);
        // ClassOfObject gives nullopt for a string or an array, which compares unequal too, so
        // such a root ends in the same failure.
        auto rootClass = ClassOfObject(rootObj);
        if (rootClass != SerializedClass::TerrainModule)
            Fail("root is not a TerrainModule (found " + Describe(Value::Reference(rootObj.id)) + ")");
        // Create the nodes, then fill them (inputs may refer to nodes defined later).
        for (std::size_t i = 0; i < g_.objects.size(); ++i) {
            if (!bound_[i]) continue;
            // Yields null for classes that are not nodes, such as the document and the records.
            // Those are read later, through the members that refer to them.
            NodePtr n = NodeSerialization::NewUninitialized(*bound_[i]);
            if (!n) continue;
            nodes_.emplace(g_.objects[i].id, n);
            order_.push_back(n);
        }
        // Nodes own their inputs through shared pointers, so nodes in a loop would keep each other
        // alive after a failure. From the first FillNode on, any exception therefore clears the
        // inputs of every node before it travels on.
        try {
            for (std::size_t i = 0; i < g_.objects.size(); ++i) {
                auto it = nodes_.find(g_.objects[i].id);
                if (it != nodes_.end()) FillNode(g_.objects[i], *it->second);
            }
            auto doc = std::make_shared<TerrainModule>();
            FillDocument(rootObj, *doc);
            // Must come after all nodes are filled, since the last one filled can still close a
            // loop. Once it passes, no cycle through inputs is left and ordinary reference
            // counting can free the nodes.
            CheckAcyclic();
            return doc;
        } catch (...) {
            for (auto& n : order_) n->ClearInputs();  // break any reference cycles
            throw;
        }
    }

private:
    std::optional<SerializedClass> ClassOfObject(const Object& o) const {
        if (o.kind != Object::Kind::Class) return std::nullopt;
        // Works out the index from the address, so o must be the element inside g_.objects itself
        // and not a copy of it.
        return bound_[static_cast<std::size_t>(&o - g_.objects.data())];
    }

    // Words what was found for an error message, for example "null", "type Int32", "type Int32[]"
    // or "class SerializableRect".
    std::string Describe(const Value& v) const {
        switch (v.kind) {
            case Value::Kind::Null:
                return "null";
            case Value::Kind::Primitive:
                return "type " + std::string(nrbf::PrimitiveTypeName(v.type));
            case Value::Kind::Reference: {
                const Object& o = *g_.Find(v.ref);
                if (o.kind == Object::Kind::String) return "type String";
                if (o.kind == Object::Kind::Array) {
                    if (o.elementType.binaryType == BinaryType::Primitive)
                        return "type " + std::string(nrbf::PrimitiveTypeName(o.elementType.primitive)) + "[]";
                    return "an array";
                }
                return "class " + g_.ClassOf(o).name;
            }
        }
        return {};
    }

    // Names the member being read and its class for error messages. It holds references, so it
    // must not outlive the two strings.
    struct Ctx {
        const std::string& member;
        const std::string& owner;
    };

    [[noreturn]] void Mismatch(const Ctx& c, const Value& v, std::string_view expected) const {
        std::string got = Describe(v);
        Fail("member " + c.member + " of " + c.owner + " has " + got + " where " + std::string(expected) +
             " is expected");
    }

    float Single(const Ctx& c, const Value& v) const {
        // Types must match exactly and nothing is converted: an Int32 in a Single member is a
        // failure, even for a value such as 1.
        if (!v.IsPrimitive(PrimitiveType::Single)) Mismatch(c, v, "Single");
        return v.AsSingle();
    }
    std::int32_t Int32(const Ctx& c, const Value& v) const {
        if (!v.IsPrimitive(PrimitiveType::Int32)) Mismatch(c, v, "Int32");
        return v.AsInt32();
    }
    bool Boolean(const Ctx& c, const Value& v) const {
        if (!v.IsPrimitive(PrimitiveType::Boolean)) Mismatch(c, v, "Boolean");
        return v.AsBoolean();
    }
    // Every copy out of the record graph is counted: one record referred to from many places
    // would otherwise be copied into every node that refers to it.
    void SpendText(std::size_t bytes) {
        // textBytes_ never exceeds the limit, so the subtraction cannot wrap, whereas adding bytes
        // first could overflow. With 8,388,600 of the 8,388,608 bytes spent, a text of 8 bytes
        // still fits and one of 9 fails.
        if (bytes > TerrainModuleSerializer::kMaxTextBytes - textBytes_)
            Fail("the document's text takes more than " + std::to_string(TerrainModuleSerializer::kMaxTextBytes) +
                 " bytes (text referred to from several places counts each time)");
        textBytes_ += bytes;
    }
    // Counts like SpendText, with a limit of 1,048,576 elements. Callers charge the whole array
    // before they reserve memory for it, so an oversized one fails before the copy starts.
    void SpendElements(std::size_t n) {
        if (n > TerrainModuleSerializer::kMaxArrayElements - elements_)
            Fail("the document holds more than " + std::to_string(TerrainModuleSerializer::kMaxArrayElements) +
                 " array elements (arrays referred to from several places count each time)");
        elements_ += n;
    }

    std::string Text(const Ctx& c, const Value& v) {
        // Null reads as an empty text and costs nothing.
        if (v.IsNull()) return {};
        const Object* o = v.kind == Value::Kind::Reference ? g_.Find(v.ref) : nullptr;
        if (!o || o->kind != Object::Kind::String) Mismatch(c, v, "String");
        SpendText(o->text.size());
        return o->text;
    }
    // The object of class `cls` a member refers to, or nullptr for null.
    const Object* Ref(const Ctx& c, const Value& v, SerializedClass cls) const {
        if (v.IsNull()) return nullptr;
        const Object* o = v.kind == Value::Kind::Reference ? g_.Find(v.ref) : nullptr;
        // The class must be exactly cls. Strings and arrays have no class, so they fail here as
        // well.
        if (!o || ClassOfObject(*o) != cls) Mismatch(c, v, SerializedClassName(cls));
        return o;
    }
    // The fields of a record (all Single), in the order of `names`.
    std::vector<float> Fields(const Object& o, std::initializer_list<const char*> names) const {
        const ClassInfo& ci = g_.ClassOf(o);
        std::vector<float> out;
        for (const char* name : names) {
            int i = RecordGraph::MemberIndex(ci, name);
            const std::string n(name);
            // A field the record lacks counts as 0, so a rect stored without "height" gets height
            // 0; a field that is present with another type fails.
            out.push_back(i < 0 ? 0.0f : Single(Ctx{n, ci.name}, o.values[static_cast<std::size_t>(i)]));
        }
        return out;
    }
    SerializableRect Rect(const Ctx& c, const Value& v) const {
        const Object* o = Ref(c, v, SerializedClass::SerializableRect);
        // Null gives a default-constructed rect, not a failure; Color treats null the same way.
        if (!o) return {};
        auto f = Fields(*o, {"x", "y", "width", "height"});
        return SerializableRect(f[0], f[1], f[2], f[3]);
    }
    SerializableColor Color(const Ctx& c, const Value& v) const {
        const Object* o = Ref(c, v, SerializedClass::SerializableColor);
        if (!o) return {};
        auto f = Fields(*o, {"r", "g", "b"});
        return SerializableColor(f[0], f[1], f[2]);
    }
    std::int32_t EnumValue(const Ctx& c, const Value& v, SerializedClass cls) const {
        // Accepts a bare Int32 as well as the object with value__ that Enum writes.
        if (v.IsPrimitive(PrimitiveType::Int32)) return v.AsInt32();  // written as its number
        // Ref would return nullptr for null, and the object is dereferenced right after, so null
        // has to be refused first.
        if (v.IsNull()) Mismatch(c, v, SerializedClassName(cls));
        const Object* o = Ref(c, v, cls);
        const ClassInfo& ci = g_.ClassOf(*o);
        int i = RecordGraph::MemberIndex(ci, "value__");
        const std::string n = "value__";
        if (i < 0) Fail("enumeration " + ci.name + " has no member value__");
        return Int32(Ctx{n, ci.name}, o->values[static_cast<std::size_t>(i)]);
    }
    const Object* Array(const Ctx& c, const Value& v, std::string_view expected) const {
        if (v.IsNull()) return nullptr;
        const Object* o = v.kind == Value::Kind::Reference ? g_.Find(v.ref) : nullptr;
        // Only one-dimensional arrays are accepted. The declared element type is not looked at
        // here; Nodes, Keyframes and Ints check each element instead.
        if (!o || o->kind != Object::Kind::Array || o->lengths.size() != 1) Mismatch(c, v, expected);
        return o;
    }
    // Returns nullopt for a null array and keeps null slots. The pointers come from nodes_, so two
    // ports that refer to one id share one node, which may not have been filled yet.
    std::optional<std::vector<NodePtr>> Nodes(const Ctx& c, const Value& v) {
        const Object* a = Array(c, v, "Node[]");
        if (!a) return std::nullopt;
        // Every read counts. A node with 3 inputs stored under both "inputs" and "Node+inputs" is
        // read twice and spends 6 elements.
        SpendElements(a->values.size());
        std::vector<NodePtr> out;
        out.reserve(a->values.size());
        for (const auto& e : a->values) {
            if (e.IsNull()) {
                out.emplace_back();
                continue;
            }
            // nodes_ holds nothing but nodes, so a reference to a string, array or record is not
            // found and fails together with plain primitives.
            auto it = e.kind == Value::Kind::Reference ? nodes_.find(e.ref) : nodes_.end();
            if (it == nodes_.end())
                Fail("member " + c.member + " of " + c.owner + " holds " + Describe(e) + " where Node is expected");
            out.push_back(it->second);
        }
        return out;
    }
    // Null elements are kept: the array is class elements, and null records are allowed there.
    std::optional<std::vector<KeyframeSlot>> Keyframes(const Ctx& c, const Value& v) {
        const Object* a = Array(c, v, "SerializableKeyframe[]");
        if (!a) return std::nullopt;
        SpendElements(a->values.size());
        std::vector<KeyframeSlot> out;
        out.reserve(a->values.size());
        for (const auto& e : a->values) {
            if (e.IsNull()) {
                out.emplace_back();
                continue;
            }
            // The kind is tested first because ref has a meaning only in a reference.
            if (!(e.kind == Value::Kind::Reference &&
                  ClassOfObject(*g_.Find(e.ref)) == SerializedClass::SerializableKeyframe))
                Fail("member " + c.member + " of " + c.owner + " holds " + Describe(e) +
                     " where SerializableKeyframe is expected");
            auto f = Fields(*g_.Find(e.ref), {"inTangent", "outTangent", "time", "value"});
            out.emplace_back(SerializableKeyframe(f[0], f[1], f[2], f[3]));
        }
        return out;
    }
    std::optional<std::vector<std::int32_t>> Ints(const Ctx& c, const Value& v) {
        const Object* a = Array(c, v, "Int32[]");
        if (!a) return std::nullopt;
        SpendElements(a->values.size());
        std::vector<std::int32_t> out;
        out.reserve(a->values.size());
        for (const auto& e : a->values) {
            // Null elements fail here, unlike in Nodes and Keyframes, because an integer has no
            // null state to keep.
            if (!e.IsPrimitive(PrimitiveType::Int32))
                Fail("member " + c.member + " of " + c.owner + " holds " + Describe(e) + " where Int32 is expected");
            out.push_back(e.AsInt32());
        }
        return out;
    }

    // The value member `c` carries for field `f`, checked against the field's kind.
    FieldValue FieldFrom(const NodeField& f, const Ctx& c, const Value& v) {
        switch (f.kind) {
            case FieldKind::Single:
                return Single(c, v);
            case FieldKind::Int32:
                return Int32(c, v);
            case FieldKind::Boolean:
                return Boolean(c, v);
            case FieldKind::String:
                return Text(c, v);
            case FieldKind::Rect:
                return Rect(c, v);
            case FieldKind::Color:
                return Color(c, v);
            case FieldKind::Keyframes:
                return Keyframes(c, v);
            case FieldKind::Nodes:
                return Nodes(c, v);
            case FieldKind::Enum:
                return EnumValue(c, v, f.enumClass);
        }
        return {};
    }

    // Members are matched to fields by name, in any order; "Node+title" sets `title` like
    // "title" does. Members of no field are ignored.
    void FillNode(const Object& o, Node& n) {
        // memberNames and values run in parallel, so the index of a name is also the index of its
        // value.
        const ClassInfo& ci = g_.ClassOf(o);
        const SerializedClass cls = *ClassOfObject(o);
        for (std::size_t i = 0; i < ci.memberNames.size(); ++i) {
            const std::string& member = ci.memberNames[i];
            const NodeField* f = nullptr;
            if (member.compare(0, kBasePrefix.size(), kBasePrefix) == 0) {
                const std::string_view name = std::string_view(member).substr(kBasePrefix.size());
                // Prefixed names are looked up among the fields of Node alone, whatever their
                // access. The pointer outlives the loop, so the table must be lasting storage and
                // not a temporary container.
                for (const NodeField& b : NodeSerialization::BaseFields())
                    if (b.name == name) f = &b;
            } else {
                f = NodeSerialization::FindField(cls, member);
            }
            // When a stream carries both the plain and the prefixed name of a field, the later
            // member wins, and both are checked and counted against the limits.
            if (f) f->Set(n, FieldFrom(*f, Ctx{member, ci.name}, o.values[i]));
        }
    }

    // Members the stream lacks leave the value the TerrainModule constructor gave them. Nodes must
    // exist by now, because serializedNodes and output look them up by id.
    void FillDocument(const Object& o, TerrainModule& d) {
        const ClassInfo& ci = g_.ClassOf(o);
        for (std::size_t i = 0; i < ci.memberNames.size(); ++i) {
            const std::string& name = ci.memberNames[i];
            Ctx c{name, ci.name};
            const Value& v = o.values[i];
            if (name == "serializedNodes")
                d.serializedNodes = Nodes(c, v);
            else if (name == "output") {
                // Ref has confirmed the class before the cast, which itself checks nothing. The
                // result is the same node object that serializedNodes may hold.
                const Object* out = Ref(c, v, SerializedClass::OutputNode);
                d.output = out ? std::static_pointer_cast<OutputNode>(nodes_.at(out->id)) : nullptr;
            } else if (name == "randomizeSeeds")
                d.randomizeSeeds = Boolean(c, v);
            else if (name == "seed")
                d.seed = Single(c, v);
            else if (name == "seeds")
                d.seeds = Ints(c, v);
            else if (name == "frequencyScale")
                d.frequencyScale = Single(c, v);
            else if (name == "alphaScale")
                d.alphaScale = Single(c, v);
            else if (name == "color1pos")
                d.color1pos = Single(c, v);
            else if (name == "color2pos")
                d.color2pos = Single(c, v);
            else if (name == "color3pos")
                d.color3pos = Single(c, v);
            else if (name == "color4pos")
                d.color4pos = Single(c, v);
        }
    }

    // Iterative depth-first search over the inputs of every node.
    void CheckAcyclic() const {
        // kOpen marks nodes on the current path and kDone those whose inputs are all explored.
        // kNew must be 0, since state[] creates missing entries as 0.
        enum : std::uint8_t { kNew, kOpen, kDone };
        std::unordered_map<const Node*, std::uint8_t> state;
        // Starts from every node read, not just from the output, because a loop the document does
        // not reach would still keep itself alive.
        for (const auto& start : order_) {
            if (state[start.get()] != kNew) continue;
            // Each entry pairs a node with the index of its next input. An explicit stack keeps a
            // long chain of nodes from exhausting the call stack.
            std::vector<std::pair<const Node*, std::size_t>> stack{{start.get(), 0}};
            state[start.get()] = kOpen;
            while (!stack.empty()) {
                auto& [node, next] = stack.back();
                const auto& in = node->Inputs();
                if (!in || next >= in->size()) {
                    state[node] = kDone;
                    stack.pop_back();
                    continue;
                }
                // next refers into the stack, so it is advanced before emplace_back below can move
                // the entries.
                const Node* child = (*in)[next++].get();
                if (!child) continue;
                auto& s = state[child];
                // Meeting an open node closes a loop: with A fed by B and B fed by A, B finds A
                // open. Sharing is allowed: if B and C both take D, D is done by the time C
                // reaches it and is skipped.
                if (s == kOpen) Fail("node graph has a cycle through node '" + child->title + "'");
                if (s == kNew) {
                    s = kOpen;
                    stack.emplace_back(child, 0);
                }
            }
        }
    }

    const RecordGraph& g_;
    // Parallel to g_.objects; empty for strings and arrays.
    std::vector<std::optional<SerializedClass>> bound_;
    // Nodes by object id, complete before any field is read.
    std::unordered_map<std::int32_t, NodePtr> nodes_;
    std::vector<NodePtr> order_;  // nodes in stream order
    std::size_t textBytes_ = 0;
    std::size_t elements_ = 0;
};

}  // namespace

nrbf::RecordGraph TerrainModuleSerializer::ToRecordGraph(const TerrainModule& doc) { return Writing(doc).Run(); }

std::vector<std::uint8_t> TerrainModuleSerializer::Write(const TerrainModule& doc) {
    // The graph was built here and not taken from input, so a failure to encode is thrown as a
    // logic error; this function has no error text to return.
    auto result = nrbf::Encode(ToRecordGraph(doc));
    if (!result.ok) throw std::logic_error("terrain module graph does not encode: " + result.error);
    return std::move(result.bytes);
}

std::shared_ptr<TerrainModule> TerrainModuleSerializer::FromRecordGraph(const RecordGraph& graph, std::string& error) {
    try {
        return Reading(graph).Run();
    } catch (const BindError& e) {
        error = e.message;
    }
    return nullptr;
}

std::shared_ptr<TerrainModule> TerrainModuleSerializer::Read(std::span<const std::uint8_t> bytes, std::string& error) {
    // The decoded graph is local, which is enough because the document keeps no reference into it.
    auto decoded = nrbf::Decode(bytes);
    if (!decoded.ok) {
        error = decoded.error;
        return nullptr;
    }
    return FromRecordGraph(decoded.graph, error);
}

}  // namespace noise
