#include "apps/terrain-tool/DocumentJson.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "noise/NodeSerialization.h"

namespace terrain_tool {

using nlohmann::ordered_json;
using namespace noise;

namespace {

const char* kGeneratorTypes[] = {"FBM", "RIDGED", "BILLOW", "CONST"};
const char* kOperatorTypes[] = {"ABS",      "ADD",   "BLEND",    "CLAMP",  "EXPONENT", "INVERT",
                                "MAX",      "MIN",   "MULTIPLY", "POWER",  "SUBTRACT", "TERRACE",
                                "TRANSLATE", "DIVIDE", "CURVE",  "WEIGHT"};
const char* kOutputTypes[] = {"HEIGHTMAP", "COLORMAP", "NORMALMAP"};

template <std::size_t N>
ordered_json EnumJson(std::int32_t v, const char* (&names)[N]) {
    if (v >= 0 && static_cast<std::size_t>(v) < N) return names[v];
    return v;
}

template <std::size_t N>
std::int32_t EnumFrom(const ordered_json& j, const char* (&names)[N], const std::string& key) {
    if (j.is_number_integer()) return j.get<std::int32_t>();
    if (j.is_string())
        for (std::size_t i = 0; i < N; ++i)
            if (j.get<std::string>() == names[i]) return static_cast<std::int32_t>(i);
    throw DocumentJsonError("bad value for \"" + key + "\": " + j.dump());
}

ordered_json F(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(f);
}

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
    const ordered_json& obj;
    std::string where;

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
    template <class E, std::size_t N>
    void Enum(const char* key, E& out, const char* (&names)[N]) const {
        if (auto* j = Get(key)) out = static_cast<E>(EnumFrom(*j, names, Key(key)));
    }
};

ordered_json RectJson(const SerializableRect& r) {
    return {{"x", F(r.x)}, {"y", F(r.y)}, {"width", F(r.width)}, {"height", F(r.height)}};
}
ordered_json ColorJson(const SerializableColor& c) { return {{"r", F(c.r)}, {"g", F(c.g)}, {"b", F(c.b)}}; }

}  // namespace

std::string KindName(const Node& n) {
    if (dynamic_cast<const GeneratorNode*>(&n)) return "GeneratorNode";
    if (dynamic_cast<const OperatorNode*>(&n)) return "OperatorNode";
    if (dynamic_cast<const OutputNode*>(&n)) return "OutputNode";
    if (dynamic_cast<const MacroNode*>(&n)) return "MacroNode";
    return "Node";
}

std::string EnumName(const Node& n, bool last) {
    ordered_json j;
    if (auto* g = dynamic_cast<const GeneratorNode*>(&n))
        j = EnumJson(static_cast<std::int32_t>(last ? g->lastType : g->type), kGeneratorTypes);
    else if (auto* o = dynamic_cast<const OperatorNode*>(&n))
        j = EnumJson(static_cast<std::int32_t>(last ? o->lastType : o->type), kOperatorTypes);
    else if (auto* u = dynamic_cast<const OutputNode*>(&n))
        j = EnumJson(static_cast<std::int32_t>(last ? u->lastType : u->type), kOutputTypes);
    else
        return "";
    return j.is_string() ? j.get<std::string>() : j.dump();
}

std::vector<NodePtr> AllNodes(const TerrainModule& doc) {
    std::vector<NodePtr> out;
    std::unordered_set<const Node*> seen;
    auto add = [&](const NodePtr& n) {
        if (n && seen.insert(n.get()).second) out.push_back(n);
    };
    if (doc.serializedNodes)
        for (const auto& n : *doc.serializedNodes) add(n);
    add(doc.output);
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
        if (auto* g = dynamic_cast<GeneratorNode*>(&n)) {
            o["type"] = EnumJson(static_cast<std::int32_t>(g->type), kGeneratorTypes);
            o["lastType"] = EnumJson(static_cast<std::int32_t>(g->lastType), kGeneratorTypes);
            o["frequency"] = F(g->frequency);
            o["lacunarity"] = F(g->lacunarity);
            o["persistence"] = F(g->persistence);
            o["gain"] = F(g->gain);
            o["constValue"] = F(g->constValue);
            o["octaves"] = g->octaves;
            o["distance"] = g->distance;
            o["hasSeed"] = g->hasSeed;
            o["seed"] = F(g->seed);
        } else if (auto* p = dynamic_cast<OperatorNode*>(&n)) {
            o["type"] = EnumJson(static_cast<std::int32_t>(p->type), kOperatorTypes);
            o["lastType"] = EnumJson(static_cast<std::int32_t>(p->lastType), kOperatorTypes);
            o["min"] = F(p->min);
            o["max"] = F(p->max);
            o["exponent"] = F(p->exponent);
            o["x"] = F(p->x);
            o["y"] = F(p->y);
            o["z"] = F(p->z);
            o["scale"] = F(p->scale);
            o["scaleBias"] = F(p->scaleBias);
            o["fallOff"] = F(p->fallOff);
            o["power"] = F(p->power);
            o["inverted"] = p->inverted;
            o["in1"] = F(p->in1);
            o["out1"] = F(p->out1);
            o["in2"] = F(p->in2);
            o["out2"] = F(p->out2);
            if (p->keyframes) {
                ordered_json ks = ordered_json::array();
                for (const auto& k : *p->keyframes) {
                    if (!k) {
                        ks.push_back(nullptr);
                        continue;
                    }
                    ks.push_back({{"inTangent", F(k->inTangent)}, {"outTangent", F(k->outTangent)},
                                  {"time", F(k->time)}, {"value", F(k->value)}});
                }
                o["keyframes"] = ks;
            } else {
                o["keyframes"] = nullptr;
            }
        } else if (auto* u = dynamic_cast<OutputNode*>(&n)) {
            o["type"] = EnumJson(static_cast<std::int32_t>(u->type), kOutputTypes);
            o["lastType"] = EnumJson(static_cast<std::int32_t>(u->lastType), kOutputTypes);
            o["normalize"] = u->normalize;
            o["seamless"] = u->seamless;
            o["spherical"] = u->spherical;
            o["scale"] = F(u->scale);
            o["color1"] = ColorJson(u->color1);
            o["color2"] = ColorJson(u->color2);
            o["color3"] = ColorJson(u->color3);
            o["color4"] = ColorJson(u->color4);
            o["color1Pos"] = F(u->color1Pos);
            o["color2Pos"] = F(u->color2Pos);
            o["color3Pos"] = F(u->color3Pos);
            o["color4Pos"] = F(u->color4Pos);
        } else if (auto* m = dynamic_cast<MacroNode*>(&n)) {
            o["path"] = m->path;
            o["frequencyScale"] = F(m->frequencyScale);
        }
        o["title"] = n.title;
        o["rect"] = RectJson(n.rect);
        o["previewSize"] = n.previewSize;
        o["inputs"] = refs(NodeSerialization::Inputs(n));
        o["lastInputCount"] = NodeSerialization::LastInputCount(n);
        o["hasOutput"] = NodeSerialization::HasOutput(n);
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
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto& o = (*list)[i];
            std::string where = "nodes[" + std::to_string(i) + "]";
            if (!o.is_object() || !o.contains("class") || !o.at("class").is_string())
                throw DocumentJsonError("\"" + where + "\" must be an object with a \"class\"");
            auto cls = o.at("class").get<std::string>();
            if (cls == "GeneratorNode") nodes.push_back(std::make_shared<GeneratorNode>(0, 0));
            else if (cls == "OperatorNode") nodes.push_back(std::make_shared<OperatorNode>(0, 0));
            else if (cls == "OutputNode") nodes.push_back(std::make_shared<OutputNode>(0, 0));
            else if (cls == "MacroNode") nodes.push_back(std::make_shared<MacroNode>(0, 0));
            else if (cls == "Node") nodes.push_back(std::make_shared<Node>("", SerializableRect()));
            else throw DocumentJsonError("\"" + where + ".class\" is not a node class: " + cls);
        }
    }
    auto nodeRef = [&](const ordered_json& r, const std::string& key) -> NodePtr {
        if (r.is_null()) return nullptr;
        if (!r.is_number_unsigned() || r.get<std::size_t>() >= nodes.size())
            throw DocumentJsonError("\"" + key + "\" must be null or a node index below " + std::to_string(nodes.size()));
        return nodes[r.get<std::size_t>()];
    };
    auto nodeRefs = [&](const ordered_json& a, const std::string& key) -> std::optional<std::vector<NodePtr>> {
        if (a.is_null()) return std::nullopt;
        if (!a.is_array()) throw DocumentJsonError("\"" + key + "\" must be null or an array");
        std::vector<NodePtr> out;
        for (std::size_t i = 0; i < a.size(); ++i) out.push_back(nodeRef(a[i], key + "[" + std::to_string(i) + "]"));
        return out;
    };
    auto rect = [&](const Fields& f, const char* key, SerializableRect& r) {
        if (auto* o = f.Get(key)) {
            Fields rf{*o, f.Key(key)};
            rf.Float("x", r.x), rf.Float("y", r.y), rf.Float("width", r.width), rf.Float("height", r.height);
        }
    };
    auto color = [&](const Fields& f, const char* key, SerializableColor& c) {
        if (auto* o = f.Get(key)) {
            if (!o->is_object()) throw DocumentJsonError("\"" + f.Key(key) + "\" must be an object");
            Fields cf{*o, f.Key(key)};
            cf.Float("r", c.r), cf.Float("g", c.g), cf.Float("b", c.b);
        }
    };

    for (std::size_t i = 0; list && i < list->size(); ++i) {
        Fields f{(*list)[i], "nodes[" + std::to_string(i) + "]"};
        Node& n = *nodes[i];
        if (auto* g = dynamic_cast<GeneratorNode*>(&n)) {
            f.Enum("type", g->type, kGeneratorTypes);
            f.Enum("lastType", g->lastType, kGeneratorTypes);
            f.Float("frequency", g->frequency);
            f.Float("lacunarity", g->lacunarity);
            f.Float("persistence", g->persistence);
            f.Float("gain", g->gain);
            f.Float("constValue", g->constValue);
            f.Int("octaves", g->octaves);
            f.Bool("distance", g->distance);
            f.Bool("hasSeed", g->hasSeed);
            f.Float("seed", g->seed);
        } else if (auto* p = dynamic_cast<OperatorNode*>(&n)) {
            f.Enum("type", p->type, kOperatorTypes);
            f.Enum("lastType", p->lastType, kOperatorTypes);
            f.Float("min", p->min);
            f.Float("max", p->max);
            f.Float("exponent", p->exponent);
            f.Float("x", p->x);
            f.Float("y", p->y);
            f.Float("z", p->z);
            f.Float("scale", p->scale);
            f.Float("scaleBias", p->scaleBias);
            f.Float("fallOff", p->fallOff);
            f.Float("power", p->power);
            f.Bool("inverted", p->inverted);
            f.Float("in1", p->in1);
            f.Float("out1", p->out1);
            f.Float("in2", p->in2);
            f.Float("out2", p->out2);
            if (auto* ks = f.Get("keyframes")) {
                if (ks->is_null()) {
                    p->keyframes.reset();
                } else {
                    if (!ks->is_array()) throw DocumentJsonError("\"" + f.Key("keyframes") + "\" must be null or an array");
                    std::vector<KeyframeSlot> out;
                    for (std::size_t k = 0; k < ks->size(); ++k) {
                        if ((*ks)[k].is_null()) {
                            out.emplace_back();
                            continue;
                        }
                        Fields kf{(*ks)[k], f.Key("keyframes") + "[" + std::to_string(k) + "]"};
                        SerializableKeyframe key;
                        kf.Float("inTangent", key.inTangent), kf.Float("outTangent", key.outTangent);
                        kf.Float("time", key.time), kf.Float("value", key.value);
                        out.push_back(key);
                    }
                    p->keyframes = out;
                }
            }
            if (!f.Get("inputs")) {
                p->SetInputs();  // the ports of the type, when the JSON does not list them
            }
        } else if (auto* u = dynamic_cast<OutputNode*>(&n)) {
            f.Enum("type", u->type, kOutputTypes);
            f.Enum("lastType", u->lastType, kOutputTypes);
            f.Bool("normalize", u->normalize);
            f.Bool("seamless", u->seamless);
            f.Bool("spherical", u->spherical);
            f.Float("scale", u->scale);
            color(f, "color1", u->color1);
            color(f, "color2", u->color2);
            color(f, "color3", u->color3);
            color(f, "color4", u->color4);
            f.Float("color1Pos", u->color1Pos);
            f.Float("color2Pos", u->color2Pos);
            f.Float("color3Pos", u->color3Pos);
            f.Float("color4Pos", u->color4Pos);
        } else if (auto* m = dynamic_cast<MacroNode*>(&n)) {
            f.Text("path", m->path);
            f.Float("frequencyScale", m->frequencyScale);
        }
        f.Text("title", n.title);
        rect(f, "rect", n.rect);
        f.Int("previewSize", n.previewSize);
        if (auto* in = f.Get("inputs")) {
            NodeSerialization::Inputs(n) = nodeRefs(*in, f.Key("inputs"));
            NodeSerialization::LastInputCount(n) =
                NodeSerialization::Inputs(n) ? static_cast<std::int32_t>(NodeSerialization::Inputs(n)->size()) : 0;
        }
        f.Int("lastInputCount", NodeSerialization::LastInputCount(n));
        f.Bool("hasOutput", NodeSerialization::HasOutput(n));
    }

    Fields d{j, "document"};
    if (auto* s = d.Get("serializedNodes")) {
        doc->serializedNodes = nodeRefs(*s, "serializedNodes");
    } else {
        doc->serializedNodes = nodes;
    }
    if (auto* o = d.Get("output")) {
        NodePtr n = nodeRef(*o, "output");
        doc->output = std::dynamic_pointer_cast<OutputNode>(n);
        if (n && !doc->output) throw DocumentJsonError("\"output\" must name an OutputNode");
    } else {
        for (const auto& n : nodes)
            if ((doc->output = std::dynamic_pointer_cast<OutputNode>(n))) break;
    }
    d.Bool("randomizeSeeds", doc->randomizeSeeds);
    d.Float("seed", doc->seed);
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
        std::size_t generators = 0;
        for (const auto& n : nodes)
            if (dynamic_cast<GeneratorNode*>(n.get())) ++generators;
        doc->seeds = std::vector<std::int32_t>(generators, 0);
    }
    d.Float("frequencyScale", doc->frequencyScale);
    d.Float("alphaScale", doc->alphaScale);
    d.Float("color1pos", doc->color1pos);
    d.Float("color2pos", doc->color2pos);
    d.Float("color3pos", doc->color3pos);
    d.Float("color4pos", doc->color4pos);
    return doc;
}

}  // namespace terrain_tool
