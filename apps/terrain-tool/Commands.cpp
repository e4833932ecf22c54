/*
 * Declares the terrain-tool subcommands and carries them out on terrain module documents. Info and
 * dump list the document as ReadDocument gives it, while eval, resave and render work on the
 * result of LoadDocument; info also tries that load at its end. Failures travel as ToolError with
 * the exit code inside, 2 for bad usage and 1 for a file or document that will not do. Commands
 * that produce a file build all its bytes in memory and call WriteOutput last, so an earlier
 * failure leaves the target as it was.
 */
#include "apps/terrain-tool/Commands.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <thread>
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

// Gives the text as a JSON string literal, so a title with quotes or line breaks stays on one
// output line. Bytes that are not valid UTF-8 become the replacement character, where the default
// handler would throw.
std::string Quote(const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The settings of a node that shape the terrain, as "name value" pairs: the fields that its
// type builds its module from, in table order.
std::string Shaping(const Node& n) {
    std::ostringstream o;
    const std::int32_t type = NodeSerialization::TypeOf(n);
    for (const NodeField& f : NodeSerialization::OwnFields(NodeSerialization::ClassOf(n))) {
        // The label depends on the node's type; a field the type does not use yields no label and
        // is left out, even when it holds a value.
        const auto name = f.UsedAs(type);
        if (!name) continue;
        const FieldValue v = f.Get(n);
        o << ' ' << *name;
        switch (f.kind) {
            case FieldKind::Single:
                o << ' ' << FormatFloat(std::get<float>(v));
                break;
            case FieldKind::Int32:
                o << ' ' << std::get<std::int32_t>(v);
                break;
            case FieldKind::String:
                o << ' ' << Quote(std::get<std::string>(v));
                break;
            case FieldKind::Keyframes: {
                const auto& ks = std::get<std::optional<std::vector<KeyframeSlot>>>(v);
                // An absent list prints "default", whereas a list that is present but empty prints
                // only the field's name.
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
            default:
                break;  // no other kind shapes a module
        }
    }
    return o.str();
}

// Prints the document as read before trying to load it, so a document that fails to load still
// gets its nodes and connections listed.
int RunInfo(const LoadOptions& opts) {
    auto doc = ReadDocument(opts.file);
    auto nodes = AllNodes(*doc);
    std::unordered_map<const Node*, std::size_t> index;
    // The numbers shown are positions in AllNodes, the same numbering that ToJson uses, so a node
    // has the same index in info and in dump.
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
        // A node with no port list prints nothing here, while an unconnected port in a list gets
        // an "(empty)" line, which keeps the port numbers complete.
        if (!in) continue;
        for (std::size_t p = 0; p < in->size(); ++p) {
            // The lookup finds its node because AllNodes also collects the inputs of each node it
            // returns, and the document's output.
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
    // Nothing of the document read above is used past this point; the load below starts again from
    // `opts`.
    Release(doc);
    std::shared_ptr<TerrainModule> loaded;
    try {
        loaded = LoadDocument(opts);
    } catch (const ToolError& e) {
        // The reason completes the listing on standard output, and the rethrow keeps the command
        // from reporting success.
        std::printf("module: none (%s)\n", e.what());
        throw;
    }
    std::printf("module: %s\n", loaded->module ? "yes" : "none");
    return 0;
}

// The options are bound to `o` by reference and filled in during parsing, so `o` has to outlive
// the parse. Callers pass an object owned by a shared_ptr that their callback also holds.
void AddLoadOptions(CLI::App* sub, LoadOptions& o, bool randomize) {
    sub->add_option("--resources", o.resources, kResourcesHelp);
    AddSeedOptions(sub, o, randomize);
}

// The bytes Save would write for `doc`: the same preparation (an output node found, the stored
// seed list zeroed, the node list serialized), encoded in memory so the file is replaced whole.
std::vector<std::uint8_t> SaveBytes(TerrainModule& doc, const std::string& out) {
    std::shared_ptr<OutputNode> output;
    // The first OutputNode in list order is chosen, and it replaces whatever `doc.output` held
    // before.
    for (const auto& n : doc.nodes)
        if ((output = std::dynamic_pointer_cast<OutputNode>(n))) break;
    if (!output) throw ToolError(1, out + ": not saved: OutputNode not found");
    doc.output = std::move(output);
    std::size_t generators = 0;
    for (const auto& n : doc.nodes)
        if (dynamic_cast<const GeneratorNode*>(n.get())) ++generators;
    // One zero per generator: a document with three generators gets {0, 0, 0}, whatever seeds it
    // was loaded with.
    doc.seeds = std::vector<std::int32_t>(generators, 0);
    doc.serializedNodes = doc.nodes;
    return TerrainModuleSerializer::Write(doc);
}

// WIDTHxHEIGHT with each from 1 to kMaxSide and at most kMaxPixels in all; false otherwise.
constexpr int kMaxSide = 16384;
// 2^27 is 134217728, so 16384x8192 just fits, while 16384x16384 (268435456) is refused although
// both sides are allowed.
constexpr long kMaxPixels = 1L << 27;
// Splits at the first 'x'. When it returns false, `w` and `h` may already have been overwritten,
// so they count only after true.
bool ParseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    auto number = [](std::string_view part, int& v) {
        if (part.empty() || part.front() == '+' || part.front() == '-') return false;
        // The parse has to end exactly at the end of the part, so "1024x512x2" fails on the second
        // 'x', and a number too large for int fails through `ec`.
        const auto r = std::from_chars(part.data(), part.data() + part.size(), v);
        return r.ec == std::errc() && r.ptr == part.data() + part.size() && v >= 1 && v <= kMaxSide;
    };
    const std::string_view all(text);
    return number(all.substr(0, x), w) && number(all.substr(x + 1), h) && static_cast<long>(w) * h <= kMaxPixels;
}

}  // namespace

void AddInfoCommand(CLI::App& app, Action& selected) {
    auto o = std::make_shared<LoadOptions>();
    auto* sub = app.add_subcommand(
        "info", "Lists nodes, their settings and connections, and whether the document yields a module");
    sub->add_option("FILE", o->file, "Terrain module file")->required();
    sub->add_option("--resources", o->resources, kResourcesHelp);
    // The callback runs while the command line is parsed and only records the action. Both lambdas
    // copy the shared_ptr, which keeps the options alive after this function returns; `selected`
    // is held by reference and must still exist at parse time.
    sub->callback([o, &selected] { selected = [o] { return RunInfo(*o); }; });
}

void AddDumpCommand(CLI::App& app, Action& selected) {
    auto file = std::make_shared<std::string>();
    auto* sub = app.add_subcommand("dump", "Writes the whole document as JSON to standard output");
    sub->add_option("FILE", *file, "Terrain module file")->required();
    sub->callback([file, &selected] {
        selected = [file] {
            auto doc = ReadDocument(*file);
            // Text that is not valid UTF-8 is written with replacement characters instead of
            // ending the dump with an exception.
            std::cout << ToJson(*doc).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
            Release(doc);
            return 0;
        };
    });
}

void AddBuildCommand(CLI::App& app, Action& selected) {
    auto in = std::make_shared<std::string>(), out = std::make_shared<std::string>();
    auto* sub = app.add_subcommand("build",
                                   "Writes a terrain module file from the JSON of dump (missing fields take defaults)");
    sub->add_option("JSON", *in, "JSON document")->required();
    sub->add_option("OUT", *out, "Terrain module file to write")->required();
    sub->callback([in, out, &selected] {
        selected = [in, out] {
            std::ifstream f(*in, std::ios::binary);
            if (!f) throw ToolError(1, *in + ": cannot be read");
            // With exceptions turned off, malformed text comes back as a discarded value, which
            // the next line turns into an error naming the file.
            nlohmann::ordered_json j = nlohmann::ordered_json::parse(f, nullptr, false);
            if (j.is_discarded()) throw ToolError(1, *in + ": not valid JSON");
            std::shared_ptr<TerrainModule> doc;
            try {
                doc = FromJson(j);
            } catch (const DocumentJsonError& e) {
                throw ToolError(1, *in + ": " + e.what());
            }
            // SaveBytes is not used here, unlike in resave: the seeds, node list and output go to
            // Write as FromJson set them, and a document without an output node is not turned away
            // at this step.
            auto bytes = TerrainModuleSerializer::Write(*doc);
            Release(doc);
            WriteOutput(*out, bytes);
            return 0;
        };
    });
}

void AddEvalCommand(CLI::App& app, Action& selected) {
    auto o = std::make_shared<LoadOptions>();
    auto* sub = app.add_subcommand(
        "eval",
        "Reads points \"x y z\" from standard input and prints the module's value at each (\"none\" without a module)");
    sub->add_option("FILE", o->file, "Terrain module file")->required();
    AddLoadOptions(sub, *o, true);
    sub->callback([o, &selected] {
        selected = [o] {
            auto doc = LoadDocument(*o);
            // Coordinates are gathered into three parallel arrays so that a single GetValues call
            // can evaluate all points. Nothing is printed until the whole input has been read, so
            // a bad line means no partial output.
            std::vector<float> x, y, z;
            std::string line;
            // Blank lines are counted too, so the number in an error message is the line's real
            // position in the input, starting from 1.
            for (std::size_t n = 1; std::getline(std::cin, line); ++n) {
                std::istringstream s(line);
                float a, b, c;
                std::string rest;
                // Blank lines add no point and no output line, so the results match the non-blank
                // input lines in order.
                if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
                // Exactly three numbers are accepted: "1 2" fails on the third read, and "1 2 3 4"
                // fails because the fourth word lands in `rest`. A trailing carriage return counts
                // as white space and does no harm.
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
            std::vector<std::uint8_t> bytes;
            // SaveBytes throws when there is no output node, so the document is released on that
            // path as well before the error goes on unchanged.
            try {
                bytes = SaveBytes(*doc, *out);
            } catch (...) {
                Release(doc);
                throw;
            }
            Release(doc);
            WriteOutput(*out, bytes);
            return 0;
        };
    });
}

void AddRenderCommand(CLI::App& app, Action& selected) {
    struct RenderOptions {
        LoadOptions load;
        std::string out;
        std::string size = "1024x512";
        int threads = 0;
    };
    auto o = std::make_shared<RenderOptions>();
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1. The upper
    // bound matches the range of --threads, so a machine with 96 cores starts from 64.
    o->threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
    auto* sub = app.add_subcommand(
        "render",
        "Renders the module over the unit sphere as an equirectangular PNG, coloured with the output node's ramp");
    sub->add_option("FILE", o->load.file, "Terrain module file")->required();
    sub->add_option("--out", o->out, "PNG file to write")->required();
    sub->add_option("--size", o->size, "WIDTHxHEIGHT, each 1 to 16384, at most 134217728 pixels")
        ->default_val("1024x512");
    sub->add_option("--resources", o->load.resources, kResourcesHelp);
    sub->add_option("--threads", o->threads, "Threads that evaluate rows (default: the number of cores)")
        ->check(CLI::Range(1, 64));
    sub->callback([o, &selected] {
        selected = [o] {
            int w = 0, h = 0;
            // Checked before the document is loaded, so a bad size fails at once and with the
            // usage exit code.
            if (!ParseSize(o->size, w, h))
                throw ToolError(2,
                                "--size must be WIDTHxHEIGHT, each 1 to 16384, at most 134217728 pixels: " + o->size);
            auto doc = LoadDocument(o->load);
            if (!doc->module) throw ToolError(1, o->load.file + ": the document yields no module");
            const auto start = std::chrono::steady_clock::now();
            // A bar redrawn in place only on a terminal; a log file gets the summary line alone.
            const bool big = static_cast<long>(w) * h >= (1L << 20);
            // The bar needs at least 1048576 pixels: the default 1024x512 has 524288 and shows
            // none, while 1024x1024 just reaches the limit.
            const Progress progress = big && ::isatty(::fileno(stderr)) ? Progress::Terminal : Progress::None;
            Picture pic = RenderSphere(*doc->module, *doc->output, w, h, o->threads, progress);
            std::vector<std::uint8_t> png;
            std::string error;
            if (!EncodePng(pic, png, error)) throw ToolError(1, o->out + ": " + error);
            WriteOutput(o->out, png);
            // The time covers rendering, PNG encoding and writing, but not loading the document,
            // since the clock starts after that.
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::fprintf(stderr, "terrain-tool render: wrote %dx%d pixels to %s in %.2f s (%d threads)\n", w, h,
                         o->out.c_str(), seconds, o->threads);
            return 0;
        };
    });
}

}  // namespace terrain_tool
