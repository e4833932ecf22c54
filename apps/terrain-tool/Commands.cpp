#include "apps/terrain-tool/Commands.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "apps/terrain-tool/DocumentJson.h"
#include "apps/terrain-tool/Render.h"
#include "apps/terrain-tool/ToolSupport.h"
#include "noise/NodeSerialization.h"
#include "noise/TerrainModuleSerializer.h"

namespace terrain_tool {

using namespace noise;
namespace {

std::string Quote(const std::string& s) { return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// The settings of a node that shape the terrain, as "name value" pairs: the fields that its
// type builds its module from, in table order.
std::string Shaping(const Node& n) {
    std::ostringstream o;
    const std::int32_t type = NodeSerialization::TypeOf(n);
    for (const NodeField& f : NodeSerialization::OwnFields(NodeSerialization::ClassOf(n))) {
        const auto name = f.UsedAs(type);
        if (!name) continue;
        const FieldValue v = f.Get(n);
        o << ' ' << *name;
        switch (f.kind) {
            case FieldKind::Single: o << ' ' << FormatFloat(std::get<float>(v)); break;
            case FieldKind::Int32: o << ' ' << std::get<std::int32_t>(v); break;
            case FieldKind::String: o << ' ' << Quote(std::get<std::string>(v)); break;
            case FieldKind::Keyframes: {
                const auto& ks = std::get<std::optional<std::vector<KeyframeSlot>>>(v);
                if (!ks) {
                    o << " default";
                    break;
                }
                for (const auto& k : *ks) {
                    if (k)
                        o << " (" << FormatFloat(k->time) << ", " << FormatFloat(k->value) << ")";
                    else
                        o << " null";
                }
                break;
            }
            default: break;  // no other kind shapes a module
        }
    }
    return o.str();
}

int RunInfo(const LoadOptions& opts) {
    auto doc = ReadDocument(opts.file);
    auto nodes = AllNodes(*doc);
    std::unordered_map<const Node*, std::size_t> index;
    for (std::size_t i = 0; i < nodes.size(); ++i) index[nodes[i].get()] = i;
    std::printf("%s\n", opts.file.c_str());
    std::printf("document: randomizeSeeds %s, seed %s, frequencyScale %s, %zu serialized nodes\n",
                doc->randomizeSeeds ? "true" : "false", FormatFloat(doc->seed).c_str(),
                FormatFloat(doc->frequencyScale).c_str(), doc->serializedNodes ? doc->serializedNodes->size() : 0);
    std::printf("nodes:\n");
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = *nodes[i];
        std::string type = EnumName(n, false);
        std::printf("  [%zu] %s%s%s %s%s\n", i, KindName(n).c_str(), type.empty() ? "" : " ", type.c_str(),
                    Quote(n.title).c_str(), Shaping(n).c_str());
    }
    std::printf("connections:\n");
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto& in = nodes[i]->Inputs();
        if (!in) continue;
        for (std::size_t p = 0; p < in->size(); ++p) {
            if ((*in)[p])
                std::printf("  [%zu] -> [%zu] port %zu\n", index.at((*in)[p].get()), i, p);
            else
                std::printf("  (empty) -> [%zu] port %zu\n", i, p);
        }
    }
    if (doc->output)
        std::printf("output: [%zu]\n", index.at(doc->output.get()));
    else
        std::printf("output: none\n");
    Release(doc);
    std::shared_ptr<TerrainModule> loaded;
    try {
        loaded = LoadDocument(opts);
    } catch (const ToolError& e) {
        std::printf("module: none (%s)\n", e.what());
        throw;
    }
    std::printf("module: %s\n", loaded->module ? "yes" : "none");
    return 0;
}

void AddLoadOptions(CLI::App* sub, LoadOptions& o, bool randomize) {
    sub->add_option("--resources", o.resources, "Resources root for macro files (default: FILE's path up to its last Resources/, else FILE's folder)");
    sub->add_option("--seed", o.seed, "Seed given to every generator")->default_val(0);
    if (randomize) sub->add_flag("--randomize", o.randomize, "Draw a random seed instead");
    sub->add_option("--frequency-scale", o.frequencyScale, "Factor applied to every generator frequency")->default_val(1);
}

}  // namespace

void AddInfoCommand(CLI::App& app, Action& selected) {
    auto o = std::make_shared<LoadOptions>();
    auto* sub = app.add_subcommand("info", "Lists nodes, their settings and connections, and whether the document yields a module");
    sub->add_option("FILE", o->file, "Terrain module file")->required();
    sub->add_option("--resources", o->resources, "Resources root for macro files");
    sub->callback([o, &selected] { selected = [o] { return RunInfo(*o); }; });
}

void AddDumpCommand(CLI::App& app, Action& selected) {
    auto file = std::make_shared<std::string>();
    auto* sub = app.add_subcommand("dump", "Writes the whole document as JSON to standard output");
    sub->add_option("FILE", *file, "Terrain module file")->required();
    sub->callback([file, &selected] {
        selected = [file] {
            auto doc = ReadDocument(*file);
            std::cout << ToJson(*doc).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
            Release(doc);
            return 0;
        };
    });
}

void AddBuildCommand(CLI::App& app, Action& selected) {
    auto in = std::make_shared<std::string>(), out = std::make_shared<std::string>();
    auto* sub = app.add_subcommand("build", "Writes a terrain module file from the JSON of dump (missing fields take defaults)");
    sub->add_option("JSON", *in, "JSON document")->required();
    sub->add_option("OUT", *out, "Terrain module file to write")->required();
    sub->callback([in, out, &selected] {
        selected = [in, out] {
            std::ifstream f(*in, std::ios::binary);
            if (!f) throw ToolError(1, *in + ": cannot be read");
            nlohmann::ordered_json j = nlohmann::ordered_json::parse(f, nullptr, false);
            if (j.is_discarded()) throw ToolError(1, *in + ": not valid JSON");
            std::shared_ptr<TerrainModule> doc;
            try {
                doc = FromJson(j);
            } catch (const DocumentJsonError& e) {
                throw ToolError(1, *in + ": " + e.what());
            }
            auto bytes = TerrainModuleSerializer::Write(*doc);
            Release(doc);
            std::ofstream o(*out, std::ios::binary | std::ios::trunc);
            o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            o.close();
            if (!o) throw ToolError(1, *out + ": cannot be written");
            return 0;
        };
    });
}

void AddEvalCommand(CLI::App& app, Action& selected) {
    auto o = std::make_shared<LoadOptions>();
    auto* sub = app.add_subcommand("eval", "Reads points \"x y z\" from standard input and prints the module's value at each (\"none\" without a module)");
    sub->add_option("FILE", o->file, "Terrain module file")->required();
    AddLoadOptions(sub, *o, true);
    sub->callback([o, &selected] {
        selected = [o] {
            auto doc = LoadDocument(*o);
            std::vector<float> x, y, z;
            std::string line;
            for (std::size_t n = 1; std::getline(std::cin, line); ++n) {
                std::istringstream s(line);
                float a, b, c;
                std::string rest;
                if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
                if (!(s >> a >> b >> c) || (s >> rest))
                    throw ToolError(2, "standard input line " + std::to_string(n) + ": expected \"x y z\"");
                x.push_back(a), y.push_back(b), z.push_back(c);
            }
            std::vector<float> v(x.size());
            if (doc->module) doc->module->GetValues(x.data(), y.data(), z.data(), v.data(), v.size());
            std::string out;
            for (float f : v) out += (doc->module ? FormatFloat(f) : std::string("none")) + '\n';
            std::fwrite(out.data(), 1, out.size(), stdout);
            return 0;
        };
    });
}

void AddResaveCommand(CLI::App& app, Action& selected) {
    auto o = std::make_shared<LoadOptions>();
    auto out = std::make_shared<std::string>();
    auto* sub = app.add_subcommand("resave", "Loads FILE (seed and frequency scale applied) and writes it again");
    sub->add_option("FILE", o->file, "Terrain module file")->required();
    sub->add_option("OUT", *out, "File to write")->required();
    AddLoadOptions(sub, *o, false);
    sub->callback([o, out, &selected] {
        selected = [o, out] {
            auto doc = LoadDocument(*o);
            bool saved = false;
            try {
                saved = doc->Save(*out);
            } catch (const std::system_error& e) {
                throw ToolError(1, *out + ": " + e.what());
            }
            if (!saved) throw ToolError(1, *out + ": not saved (see the log line above)");
            return 0;
        };
    });
}

void AddRenderCommand(CLI::App& app, Action& selected) {
    struct RenderOptions {
        LoadOptions load;
        std::string out;
        std::string size = "1024x512";
    };
    auto o = std::make_shared<RenderOptions>();
    auto* sub = app.add_subcommand("render", "Renders the module over the unit sphere as an equirectangular PNG, coloured with the output node's ramp");
    sub->add_option("FILE", o->load.file, "Terrain module file")->required();
    sub->add_option("--out", o->out, "PNG file to write")->required();
    sub->add_option("--size", o->size, "WIDTHxHEIGHT")->default_val("1024x512");
    sub->add_option("--resources", o->load.resources, "Resources root for macro files");
    sub->callback([o, &selected] {
        selected = [o] {
            int w = 0, h = 0;
            char extra;
            if (std::sscanf(o->size.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384)
                throw ToolError(2, "--size must be WIDTHxHEIGHT, each 1 to 16384: " + o->size);
            auto doc = LoadDocument(o->load);
            if (!doc->module) throw ToolError(1, o->load.file + ": the document yields no module");
            Picture pic = RenderSphere(*doc->module, *doc->output, w, h, static_cast<long>(w) * h >= (1L << 20));
            std::string error;
            if (!WritePng(o->out, pic, error)) throw ToolError(1, error);
            return 0;
        };
    });
}

}  // namespace terrain_tool
