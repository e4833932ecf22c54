/*
 * Loads, rebuilds and saves terrain documents. Load turns a project path into a resource and hands
 * its bytes to LoadTextAsset, which reads the document, sets the caller's seed and frequency scale
 * and calls ReloadModules to pass them to the nodes, check the graph's size and build the module
 * tree. A macro file loaded during that build takes the same steps one level deeper, and the
 * thread-local tLoad carries the open files, budgets and fatal reason between levels. Save copies
 * the live nodes into the saved fields before writing.
 */
#include "noise/TerrainModule.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <system_error>
#include <unordered_map>

#include "noise/NoiseLog.h"
#include "noise/TerrainModuleSerializer.h"

namespace noise {

namespace {

constexpr std::string_view kLoadFailure = "Terrain Module file could not be loaded. ";

// The files being loaded on this thread, outermost first, and the budgets of the outermost load.
struct LoadContext {
    std::vector<std::string> files;
    // Neither counter goes down when a file closes, so macro files loaded side by side use up the
    // same budgets as nested ones.
    int loads = 0;
    long modules = 0;
    std::string fatal;  // a failure that fails every enclosing load
};
thread_local LoadContext tLoad;

// Shared unseeded generator for randomized seeds.
float RandomSeed() {
    static std::mutex m;
    static std::mt19937 rng{std::random_device{}()};
    std::lock_guard<std::mutex> lock(m);
    return std::uniform_real_distribution<float>(-1000.0f, 1000.0f)(rng);
}

// An outermost load starts with fresh budgets and no failure left from an earlier one.
void BeginLoad() {
    if (tLoad.files.empty()) tLoad = LoadContext{};
}

std::shared_ptr<TerrainModule> LoadFailed(const std::string& why) {
    NoiseLog::Info(std::string(kLoadFailure) + why);
    return nullptr;
}

// Work of one node's own module: one, plus its octaves (generators) or keyframes (curves).
long OwnCost(const Node& node) {
    // A generator with 6 octaves costs 7 and a curve with 5 keyframes costs 6; a negative octave
    // count adds nothing.
    if (auto* g = dynamic_cast<const GeneratorNode*>(&node)) return 1 + std::max(0, g->octaves);
    if (auto* o = dynamic_cast<const OperatorNode*>(&node))
        if (o->type == OperatorNode::OPERATORTYPE::CURVE)
            return 1 + (o->keyframes ? static_cast<long>(o->keyframes->size()) : 2);
    return 1;
}

// The size of the tree that building `output`'s module makes, in modules plus octaves plus
// keyframes, counting every port (an upper bound) and stopping past `limit`. Throws
// TerrainModuleError on a cycle.
long CountModules(const OutputNode& output, long limit) {
    // Depth-first walk with its own stack, so a deep graph can't exhaust the call stack. `done`
    // holds finished totals, `open` marks the nodes on the current path. A shared node is walked
    // once, but its total is added for each port it feeds: a plain operator with two ports on a
    // generator of cost 4 counts 1 + 4 + 4 = 9.
    std::unordered_map<const Node*, long> done;
    std::unordered_map<const Node*, bool> open;
    std::vector<std::pair<const Node*, std::size_t>> stack{{&output, 0}};
    open[&output] = true;
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        const auto& in = node->Inputs();
        if (in && next < in->size()) {
            // `next` is advanced before the push, because emplace_back may move the stack's
            // storage and leave `node` and `next` dangling.
            const Node* child = (*in)[next++].get();
            if (!child || done.count(child)) continue;
            if (open[child]) throw TerrainModuleError("node graph has a cycle through node '" + child->title + "'");
            open[child] = true;
            stack.emplace_back(child, 0);
            continue;
        }
        long total = node == &output ? 0 : std::min(limit + 1, OwnCost(*node));
        // Capping at limit + 1 keeps the sums small where sharing doubles the total at each level,
        // and still shows that the limit was passed.
        if (in)
            for (const auto& c : *in)
                if (c) total = std::min(limit + 1, total + done[c.get()]);
        done[node] = total;
        open[node] = false;
        stack.pop_back();
    }
    return done[&output];
}

}  // namespace

std::optional<SerializedClass> TerrainModule::VersionDeserializationBinder::BindToType(std::string_view assemblyName,
                                                                                       std::string_view typeName) {
    if (assemblyName.empty() || typeName.empty()) return std::nullopt;
    return SerializedClassNamed(typeName);
}

std::optional<std::string> TerrainModule::ResourcePathOf(std::string_view filename, std::string& why) {
    constexpr std::string_view kFolder = "Resources/";
    auto at = filename.find(kFolder);
    if (at == std::string_view::npos) {
        why = "path names no resource (no \"Resources/\"): " + std::string(filename);
        return std::nullopt;
    }
    std::string_view part = filename.substr(at);
    // The last four characters are dropped as the extension, whatever they are, and something must
    // remain. "Assets/Resources/Terrains/Hills.txt" has 28 characters from "Resources/" on, and 28
    // - 10 - 4 = 14 gives "Terrains/Hills"; "Resources/.txt" is refused.
    if (part.size() <= kFolder.size() + 4) {
        why = "path names no resource: " + std::string(filename);
        return std::nullopt;
    }
    return std::string(part.substr(kFolder.size(), part.size() - kFolder.size() - 4));
}

std::shared_ptr<TerrainModule> TerrainModule::Load(const std::string& filename, bool randomize, float seed,
                                                   float frequencyScale) {
    BeginLoad();
    std::string why;
    auto resource = ResourcePathOf(filename, why);
    if (!resource) return LoadFailed(why);
    auto asset = TerrainResources::LoadText(*resource, why);
    if (!asset) return LoadFailed(why);
    return LoadTextAsset(&*asset, randomize, seed, frequencyScale);
}

std::shared_ptr<TerrainModule> TerrainModule::LoadTextAsset(const TextAsset* ta, bool randomize, float seed,
                                                            float frequencyScale) {
    BeginLoad();
    if (!ta) return LoadFailed("no text resource");
    const std::string name = std::filesystem::path(ta->path).lexically_normal().generic_string();
    auto& files = tLoad.files;
    if (std::find(files.begin(), files.end(), name) != files.end()) {
        std::string chain;
        for (const auto& f : files) chain += f + " -> ";
        // Kept in tLoad as well as logged, so that FatalMacroFailure can report it to the
        // enclosing load; a file that merely can't be read does not set it. When A loads B and B
        // loads A, the text ends in "A -> B -> A".
        tLoad.fatal = "macro files include each other: " + chain + name;
        return LoadFailed(tLoad.fatal);
    }
    if (static_cast<int>(files.size()) >= kMaxMacroDepth) {
        tLoad.fatal = "macro files nested deeper than " + std::to_string(kMaxMacroDepth) + " at " + name;
        return LoadFailed(tLoad.fatal);
    }
    if (++tLoad.loads > kMaxFileLoads) {
        tLoad.fatal = "more than " + std::to_string(kMaxFileLoads) + " macro file loads at " + name;
        return LoadFailed(tLoad.fatal);
    }
    files.push_back(name);
    // Takes the name off again on every way out, exceptions included. A name left behind would
    // make the next load look nested and keep the old budgets.
    struct Pop {
        ~Pop() { tLoad.files.pop_back(); }
    } pop;

    std::string error;
    auto doc = TerrainModuleSerializer::Read(ta->bytes, error);
    if (!doc) return LoadFailed(name + ": " + error);
    doc->seed = seed;
    doc->randomizeSeeds = randomize;
    doc->frequencyScale = frequencyScale;
    for (const auto& n : doc->serializedNodes ? *doc->serializedNodes : std::vector<NodePtr>{}) {
        auto* g = dynamic_cast<const GeneratorNode*>(n.get());
        if (g && g->octaves > kMaxOctaves)
            return LoadFailed(name + ": generator '" + g->title + "' has " + std::to_string(g->octaves) +
                              " octaves, more than " + std::to_string(kMaxOctaves));
    }
    try {
        doc->ReloadModules();
    } catch (const std::exception& e) {
        // Nodes on a cycle hold each other through their inputs, so dropping the document alone
        // would not free them.
        for (const auto& n : doc->nodes)
            if (n) n->ClearInputs();
        return LoadFailed(name + ": " + e.what());
    }
    return doc;
}

void TerrainModule::ReloadModules() {
    if (!serializedNodes) throw TerrainModuleError("document has no node array");
    nodes = *serializedNodes;
    SetSeeds();
    SetFrequencyScale();
    if (!output) throw TerrainModuleError("document has no output node");
    const bool inLoad = !tLoad.files.empty();
    long used = inLoad ? tLoad.modules : 0;
    long count = CountModules(*output, kMaxModules - used);
    if (count > kMaxModules - used) {
        std::string why =
            "node graph too large to build: its modules, octaves and keyframes exceed " + std::to_string(kMaxModules);
        if (inLoad) tLoad.fatal = why;
        throw TerrainModuleError(why);
    }
    // Charged before GetModule, so macro files loaded from inside it see only what is left: after
    // a file of 100000 they share 131072 - 100000 = 31072.
    if (inLoad) tLoad.modules += count;
    module = output->GetModule();
}

void TerrainModule::SetSeeds() {
    if (randomizeSeeds) seed = RandomSeed();
    for (const auto& n : nodes)
        if (auto* g = dynamic_cast<GeneratorNode*>(n.get())) g->seed = seed;
}

void TerrainModule::SetFrequencyScale() {
    for (const auto& n : nodes) {
        // Multiplies in place, so a further call scales again: frequency 2 at scale 0.5 becomes 1,
        // then 0.5. A macro's scale is assigned instead, so repeating the call changes nothing
        // there.
        if (auto* g = dynamic_cast<GeneratorNode*>(n.get()))
            g->frequency = frequencyScale * g->frequency;
        else if (auto* m = dynamic_cast<MacroNode*>(n.get()))
            m->frequencyScale = frequencyScale;
    }
}

std::string TerrainModule::FatalMacroFailure() {
    // Outside any load there is no enclosing load to fail: the macro contributes 0.
    return tLoad.files.empty() ? std::string() : tLoad.fatal;
}

bool TerrainModule::FindOutputNode() {
    for (const auto& n : nodes) {
        if (auto out = std::dynamic_pointer_cast<OutputNode>(n)) {
            output = std::move(out);
            return true;
        }
    }
    return false;
}

bool TerrainModule::Save(const std::string& filename) {
    if (!FindOutputNode()) {
        NoiseLog::Error("OutputNode not found");
        return false;
    }
    std::size_t generators = 0;
    for (const auto& n : nodes)
        if (dynamic_cast<const GeneratorNode*>(n.get())) ++generators;
    seeds = std::vector<std::int32_t>(generators, 0);
    serializedNodes = nodes;
    // Built in full before the file is opened, since "wb" empties an existing file at once and an
    // exception here would otherwise lose it.
    const std::vector<std::uint8_t> bytes = TerrainModuleSerializer::Write(*this);

    std::FILE* file = std::fopen(filename.c_str(), "wb");
    if (!file) throw std::system_error(errno, std::generic_category(), "cannot create " + filename);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved now because fclose may change errno. Closing also flushes buffered bytes, so a full
    // disk may show only there; that error counts only when the write itself succeeded.
    int err = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        NoiseLog::Error("I/O error while writing " + filename + ": " + std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace noise
