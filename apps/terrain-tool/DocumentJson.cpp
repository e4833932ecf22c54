/*
 * Converts a terrain module document to JSON and back. Nodes are written once in a flat list and
 * referred to by index, so nodes shared between ports stay shared. ToJson takes the numbering from
 * AllNodes and writes each node through the field tables of NodeSerialization; FromJson reads
 * through the same tables. It creates all nodes before it fills in their fields, so a port may
 * refer to a node later in the list. Absent keys are allowed, and a value of the wrong kind throws
 * a DocumentJsonError that names its path, such as "nodes[2].inputs[0]".
 */
#include "apps/terrain-tool/DocumentJson.h"

#include <cmath>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "noise/NodeSerialization.h"

namespace terrain_tool {

using nlohmann::ordered_json;
using namespace noise;

namespace {

// A value inside the table becomes its name, and one outside it stays a number. With three names,
// 1 gives the second name and 7 gives 7, which EnumFrom accepts, so unknown values survive a round
// trip.
ordered_json EnumJson(std::int32_t v, std::span<const std::string_view> names) {
    if (v >= 0 && static_cast<std::size_t>(v) < names.size()) return std::string(names[static_cast<std::size_t>(v)]);
    return v;
}

// An integer is taken as it is, with no check against the table. A string has to match a name
// exactly, including case, and its position becomes the value.
std::int32_t EnumFrom(const ordered_json& j, std::span<const std::string_view> names, const std::string& key) {
    if (j.is_number_integer()) return j.get<std::int32_t>();
    if (j.is_string())
        for (std::size_t i = 0; i < names.size(); ++i)
            if (j.get<std::string>() == names[i]) return static_cast<std::int32_t>(i);
    throw DocumentJsonError("bad value for \"" + key + "\": " + j.dump());
}

// JSON has no notation for NaN or the infinities, so they are written as strings that FloatFrom
// understands. Other values widen to double without loss, so narrowing them again gives the same
// float; 0.1f therefore appears as about 0.1000000015.
ordered_json F(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(f);
}

// Integers are accepted as well as fractions. The only strings allowed are the three spellings
// that F writes.
float FloatFrom(const ordered_json& j, const std::string& key) {
    if (j.is_number()) return static_cast<float>(j.get<double>());
    if (j.is_string()) {
        auto s = j.get<std::string>();
        if (s == "NaN") return NAN;
        if (s == "Infinity") return INFINITY;
        if (s == "-Infinity") return -INFINITY;
    }
    throw DocumentJsonError("\"" + key + "\" must be a number: " + j.dump());
}

// Reads `key` of `obj` into `out` when present.
struct Fields {
    // Held by reference, so the JSON value must outlive this object.
    const ordered_json& obj;
    // The path of `obj` in the document, used only to build error messages.
    std::string where;

    // Returns null when the key is absent, and also when `obj` is not an object, because find then
    // reports the end. A key whose value is JSON null is present, so the typed readers below
    // refuse it instead of skipping it.
    const ordered_json* Get(const char* key) const {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }
    std::string Key(const char* key) const { return where + "." + key; }
    void Float(const char* key, float& out) const {
        if (auto* j = Get(key)) out = FloatFrom(*j, Key(key));
    }
    void Int(const char* key, std::int32_t& out) const {
        if (auto* j = Get(key)) {
            // The kind set by the parser decides, so 2 is accepted, while 2.0 is a floating-point
            // value and is refused.
            if (!j->is_number_integer()) throw DocumentJsonError("\"" + Key(key) + "\" must be an integer");
            out = j->get<std::int32_t>();
        }
    }
    void Bool(const char* key, bool& out) const {
        if (auto* j = Get(key)) {
            if (!j->is_boolean()) throw DocumentJsonError("\"" + Key(key) + "\" must be true or false");
            out = j->get<bool>();
        }
    }
    void Text(const char* key, std::string& out) const {
        if (auto* j = Get(key)) {
            if (!j->is_string()) throw DocumentJsonError("\"" + Key(key) + "\" must be a string");
            out = j->get<std::string>();
        }
    }
};

ordered_json RectJson(const SerializableRect& r);
ordered_json ColorJson(const SerializableColor& c);

// The JSON of a field's value; `refs` turns a port array into node indices.
template <class Refs>
ordered_json FieldJson(const NodeField& f, const FieldValue& v, const Refs& refs) {
    switch (f.kind) {
        case FieldKind::Single:
            return F(std::get<float>(v));
        case FieldKind::Int32:
            return std::get<std::int32_t>(v);
        case FieldKind::Boolean:
            return std::get<bool>(v);
        case FieldKind::String:
            return std::get<std::string>(v);
        case FieldKind::Rect:
            return RectJson(std::get<SerializableRect>(v));
        case FieldKind::Color:
            return ColorJson(std::get<SerializableColor>(v));
        case FieldKind::Keyframes: {
            const auto& ks = std::get<std::optional<std::vector<KeyframeSlot>>>(v);
            // An absent list becomes null and an empty one becomes [], and FromJson keeps the two
            // apart.
            if (!ks) return nullptr;
            ordered_json a = ordered_json::array();
            for (const auto& k : *ks) {
                if (!k) {
                    // An empty slot is written as null so that the keyframes after it keep their
                    // positions.
                    a.push_back(nullptr);
                    continue;
                }
                // Since each inner pair starts with a string, the initializer list becomes one
                // object, not an array of arrays.
                a.push_back({{"inTangent", F(k->inTangent)},
                             {"outTangent", F(k->outTangent)},
                             {"time", F(k->time)},
                             {"value", F(k->value)}});
            }
            return a;
        }
        case FieldKind::Nodes:
            return refs(std::get<std::optional<std::vector<NodePtr>>>(v));
        case FieldKind::Enum:
            return EnumJson(std::get<std::int32_t>(v), f.enumNames);
    }
    return nullptr;
}

ordered_json RectJson(const SerializableRect& r) {
    return {{"x", F(r.x)}, {"y", F(r.y)}, {"width", F(r.width)}, {"height", F(r.height)}};
}
ordered_json ColorJson(const SerializableColor& c) { return {{"r", F(c.r)}, {"g", F(c.g)}, {"b", F(c.b)}}; }

}  // namespace

std::string KindName(const Node& n) { return std::string(SerializedClassName(NodeSerialization::ClassOf(n))); }

// `last` selects the field "lastType" instead of "type". The result is empty for a class that has
// no such enum field.
std::string EnumName(const Node& n, bool last) {
    const NodeField* f = NodeSerialization::FindField(NodeSerialization::ClassOf(n), last ? "lastType" : "type");
    if (!f || f->kind != FieldKind::Enum) return "";
    ordered_json j = EnumJson(std::get<std::int32_t>(f->Get(n)), f->enumNames);
    // A value without a name is a number in the JSON, so its digits are returned as text.
    return j.is_string() ? j.get<std::string>() : j.dump();
}

// Collects each node once, in a fixed order: the serialized list, the output, then inputs that
// neither of them named. With the list {a, b} and an output fed by b and c, the result is a, b,
// output, c. Indices in info and in the JSON depend on this order.
std::vector<NodePtr> AllNodes(const TerrainModule& doc) {
    std::vector<NodePtr> out;
    std::unordered_set<const Node*> seen;
    auto add = [&](const NodePtr& n) {
        // Null entries are dropped, and a repeated node keeps its first position because insert
        // reports it as already seen.
        if (n && seen.insert(n.get()).second) out.push_back(n);
    };
    if (doc.serializedNodes)
        for (const auto& n : *doc.serializedNodes) add(n);
    add(doc.output);
    // `out` grows while this loop runs, so newly found nodes have their own inputs visited too. It
    // goes by index because push_back can invalidate iterators; the `seen` set makes it end even
    // when nodes form a cycle.
    for (std::size_t i = 0; i < out.size(); ++i)
        if (const auto& in = out[i]->Inputs())
            for (const auto& n : *in) add(n);
    return out;
}

ordered_json ToJson(const TerrainModule& doc) {
    auto nodes = AllNodes(doc);
    std::unordered_map<const Node*, std::size_t> index;
    for (std::size_t i = 0; i < nodes.size(); ++i) index[nodes[i].get()] = i;
    auto ref = [&](const Node* n) -> ordered_json {
        if (!n) return nullptr;
        // Throws when the node has no index, so any node that a port field can hold has to be one
        // that AllNodes finds.
        return index.at(n);
    };
    auto refs = [&](const std::optional<std::vector<NodePtr>>& a) -> ordered_json {
        if (!a) return nullptr;
        ordered_json j = ordered_json::array();
        for (const auto& n : *a) j.push_back(ref(n.get()));
        return j;
    };

    ordered_json j;
    j["serializedNodes"] = refs(doc.serializedNodes);
    j["output"] = ref(doc.output.get());
    j["randomizeSeeds"] = doc.randomizeSeeds;
    j["seed"] = F(doc.seed);
    if (doc.seeds) {
        j["seeds"] = *doc.seeds;
    } else {
        j["seeds"] = nullptr;
    }
    j["frequencyScale"] = F(doc.frequencyScale);
    j["alphaScale"] = F(doc.alphaScale);
    j["color1pos"] = F(doc.color1pos);
    j["color2pos"] = F(doc.color2pos);
    j["color3pos"] = F(doc.color3pos);
    j["color4pos"] = F(doc.color4pos);
    ordered_json list = ordered_json::array();
    for (const auto& sp : nodes) {
        Node& n = *sp;
        ordered_json o;
        o["class"] = KindName(n);
        // The table's field name serves as the JSON key, and `read` in FromJson looks up the same
        // name, so renaming a field in the table changes the JSON format.
        auto put = [&](const NodeField& f) { o[std::string(f.name)] = FieldJson(f, f.Get(n), refs); };
        for (const NodeField& f : NodeSerialization::OwnFields(NodeSerialization::ClassOf(n))) put(f);
        for (const NodeField& f : NodeSerialization::BaseFields()) put(f);
        list.push_back(o);
    }
    j["nodes"] = list;
    return j;
}

std::shared_ptr<TerrainModule> FromJson(const ordered_json& j) {
    if (!j.is_object()) throw DocumentJsonError("the document must be a JSON object");
    auto doc = std::make_shared<TerrainModule>();
    std::vector<NodePtr> nodes;
    const auto* list = j.contains("nodes") ? &j.at("nodes") : nullptr;
    if (list && !list->is_array()) throw DocumentJsonError("\"nodes\" must be an array");
    if (list) {
        // Only the class is read in this pass. Each entry adds one node or throws, so nodes[i]
        // belongs to entry i in the second pass.
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto& o = (*list)[i];
            std::string where = "nodes[" + std::to_string(i) + "]";
            if (!o.is_object() || !o.contains("class") || !o.at("class").is_string())
                throw DocumentJsonError("\"" + where + "\" must be an object with a \"class\"");
            auto cls = o.at("class").get<std::string>();
            if (cls == "GeneratorNode")
                nodes.push_back(std::make_shared<GeneratorNode>(0, 0));
            else if (cls == "OperatorNode")
                nodes.push_back(std::make_shared<OperatorNode>(0, 0));
            else if (cls == "OutputNode")
                nodes.push_back(std::make_shared<OutputNode>(0, 0));
            else if (cls == "MacroNode")
                nodes.push_back(std::make_shared<MacroNode>(0, 0));
            else if (cls == "Node")
                nodes.push_back(std::make_shared<Node>("", SerializableRect()));
            else
                throw DocumentJsonError("\"" + where + ".class\" is not a node class: " + cls);
        }
    }
    auto nodeRef = [&](const ordered_json& r, const std::string& key) -> NodePtr {
        if (r.is_null()) return nullptr;
        // With three nodes, 0 to 2 are valid, while 3, -1 and 1.0 are refused. The kind is tested
        // first, so the conversion to size_t only sees unsigned integers.
        if (!r.is_number_unsigned() || r.get<std::size_t>() >= nodes.size())
            throw DocumentJsonError("\"" + key + "\" must be null or a node index below " +
                                    std::to_string(nodes.size()));
        // Returns the shared pointer itself, so two ports with the same index share one node.
        return nodes[r.get<std::size_t>()];
    };
    auto nodeRefs = [&](const ordered_json& a, const std::string& key) -> std::optional<std::vector<NodePtr>> {
        // A null here means that there is no list at all, while a null inside the array is an
        // unconnected port.
        if (a.is_null()) return std::nullopt;
        if (!a.is_array()) throw DocumentJsonError("\"" + key + "\" must be null or an array");
        std::vector<NodePtr> out;
        for (std::size_t i = 0; i < a.size(); ++i) out.push_back(nodeRef(a[i], key + "[" + std::to_string(i) + "]"));
        return out;
    };
    // Reads field `fd` from key `key` of `f` when present.
    auto read = [&](const Fields& f, const NodeField& fd, Node& n) {
        const std::string key(fd.name);
        const ordered_json* j = f.Get(key.c_str());
        // Leaves the field as the constructor set it. Past this point the key exists, so the zero
        // or empty starting values below are either overwritten or dropped by an exception.
        if (!j) return;
        switch (fd.kind) {
            case FieldKind::Single: {
                float v = 0;
                f.Float(key.c_str(), v);
                fd.Set(n, v);
                break;
            }
            case FieldKind::Int32: {
                std::int32_t v = 0;
                f.Int(key.c_str(), v);
                fd.Set(n, v);
                break;
            }
            case FieldKind::Boolean: {
                bool v = false;
                f.Bool(key.c_str(), v);
                fd.Set(n, v);
                break;
            }
            case FieldKind::String: {
                std::string v;
                f.Text(key.c_str(), v);
                fd.Set(n, std::move(v));
                break;
            }
            case FieldKind::Rect: {
                // Starts from the node's current rectangle, so {"x": 5} changes x and keeps the
                // other three values.
                auto r = std::get<SerializableRect>(fd.Get(n));
                Fields rf{*j, f.Key(key.c_str())};
                rf.Float("x", r.x), rf.Float("y", r.y), rf.Float("width", r.width), rf.Float("height", r.height);
                fd.Set(n, r);
                break;
            }
            case FieldKind::Color: {
                if (!j->is_object()) throw DocumentJsonError("\"" + f.Key(key.c_str()) + "\" must be an object");
                // As with the rectangle, components that are not given keep the node's current
                // colour.
                auto c = std::get<SerializableColor>(fd.Get(n));
                Fields cf{*j, f.Key(key.c_str())};
                cf.Float("r", c.r), cf.Float("g", c.g), cf.Float("b", c.b);
                fd.Set(n, c);
                break;
            }
            case FieldKind::Keyframes: {
                // Null stores an absent list, which info shows as "default"; [] stores a list with
                // no keyframes.
                if (j->is_null()) {
                    fd.Set(n, std::optional<std::vector<KeyframeSlot>>());
                    break;
                }
                if (!j->is_array()) throw DocumentJsonError("\"" + f.Key(key.c_str()) + "\" must be null or an array");
                std::vector<KeyframeSlot> out;
                for (std::size_t k = 0; k < j->size(); ++k) {
                    if ((*j)[k].is_null()) {
                        out.emplace_back();
                        continue;
                    }
                    // The index goes into the path, so an error reads like
                    // "nodes[0].<field>[2].time". Members that are not given keep the defaults of
                    // SerializableKeyframe.
                    Fields kf{(*j)[k], f.Key(key.c_str()) + "[" + std::to_string(k) + "]"};
                    SerializableKeyframe sk;
                    kf.Float("inTangent", sk.inTangent), kf.Float("outTangent", sk.outTangent);
                    kf.Float("time", sk.time), kf.Float("value", sk.value);
                    out.push_back(sk);
                }
                fd.Set(n, std::optional<std::vector<KeyframeSlot>>(std::move(out)));
                break;
            }
            case FieldKind::Nodes:
                fd.Set(n, nodeRefs(*j, f.Key(key.c_str())));
                break;
            case FieldKind::Enum:
                fd.Set(n, EnumFrom(*j, fd.enumNames, f.Key(key.c_str())));
                break;
        }
    };

    // Second pass: all nodes exist now, so port indices can be resolved. The test of `list` covers
    // a document without "nodes".
    for (std::size_t i = 0; list && i < list->size(); ++i) {
        Fields f{(*list)[i], "nodes[" + std::to_string(i) + "]"};
        Node& n = *nodes[i];
        // A node's own fields come first so that SetInputs below works from the type just read,
        // not from the one set at construction.
        for (const NodeField& fd : NodeSerialization::OwnFields(NodeSerialization::ClassOf(n))) read(f, fd, n);
        if (auto* p = dynamic_cast<OperatorNode*>(&n); p && !f.Get("inputs"))
            p->SetInputs();  // the ports of the type, when the JSON does not list them
        for (const NodeField& fd : NodeSerialization::BaseFields()) {
            read(f, fd, n);
            // Listed ports count as created; an explicit lastInputCount (read next) wins.
            if (fd.kind == FieldKind::Nodes && f.Get("inputs")) {
                const auto& in = NodeSerialization::Inputs(n);
                // Unconnected ports count too: "inputs": [0, null] gives 2, and a null list gives
                // 0.
                NodeSerialization::LastInputCount(n) = in ? static_cast<std::int32_t>(in->size()) : 0;
            }
        }
    }

    Fields d{j, "document"};
    // An explicit null leaves the document without a serialized list. When the key is absent, all
    // nodes are listed in the order of "nodes".
    if (auto* s = d.Get("serializedNodes")) {
        doc->serializedNodes = nodeRefs(*s, "serializedNodes");
    } else {
        doc->serializedNodes = nodes;
    }
    // An explicit null means no output, whereas an absent key selects the first OutputNode in the
    // list, if there is one.
    if (auto* o = d.Get("output")) {
        NodePtr n = nodeRef(*o, "output");
        doc->output = std::dynamic_pointer_cast<OutputNode>(n);
        // The cast also yields null for a null reference, so `n` is tested to refuse only a node
        // of another class.
        if (n && !doc->output) throw DocumentJsonError("\"output\" must name an OutputNode");
    } else {
        for (const auto& n : nodes)
            if ((doc->output = std::dynamic_pointer_cast<OutputNode>(n))) break;
    }
    d.Bool("randomizeSeeds", doc->randomizeSeeds);
    d.Float("seed", doc->seed);
    // Null removes the seed list and an array replaces it as given; its length is not compared
    // with the number of generators.
    if (auto* s = d.Get("seeds")) {
        if (s->is_null()) {
            doc->seeds.reset();
        } else {
            if (!s->is_array()) throw DocumentJsonError("\"seeds\" must be null or an array");
            std::vector<std::int32_t> seeds;
            for (const auto& v : *s) {
                if (!v.is_number_integer()) throw DocumentJsonError("\"seeds\" must hold integers");
                seeds.push_back(v.get<std::int32_t>());
            }
            doc->seeds = seeds;
        }
    } else {
        // Without the key, each generator gets a zero seed, so two generators give {0, 0}, the
        // same form that SaveBytes produces.
        std::size_t generators = 0;
        for (const auto& n : nodes)
            if (dynamic_cast<GeneratorNode*>(n.get())) ++generators;
        doc->seeds = std::vector<std::int32_t>(generators, 0);
    }
    // For these settings, a key that is absent leaves the value a new TerrainModule starts with.
    d.Float("frequencyScale", doc->frequencyScale);
    d.Float("alphaScale", doc->alphaScale);
    d.Float("color1pos", doc->color1pos);
    d.Float("color2pos", doc->color2pos);
    d.Float("color3pos", doc->color3pos);
    d.Float("color4pos", doc->color4pos);
    return doc;
}

}  // namespace terrain_tool
