#pragma once
// TerrainModule: the terrain module document, a node graph plus seed and frequency scale, with
// the module tree built from it on load.
//
//   fields              - in declaration order; the saved ones are what a file carries
//   Load, LoadTextAsset - read a file (by project path or from a text resource's bytes) and
//                         rebuild: seed, frequency scale, module tree
//   ReloadModules, SetSeeds, SetFrequencyScale - the rebuilding steps
//   Save                - writes the document as an MS-NRBF stream
//
// Files are untrusted: every failure to load is the information line
// "Terrain Module file could not be loaded. " + reason, and no document. A node graph with a
// cycle, a graph that would build too many modules, a generator of more than kMaxOctaves
// octaves, and macro files that include themselves
// (directly or through others) or nest too deeply are load failures.
//
// Random seeds (randomizeSeeds) come from one process-wide std::mt19937 seeded once from
// std::random_device and guarded by a mutex.
//
// Threads: load, reload and save on the main thread. The finished `module` tree may be read by
// any number of threads; ReloadModules replaces it and leaves the old tree to its readers.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "noise/ModuleBase.h"
#include "noise/Nodes.h"
#include "noise/SerializedClass.h"
#include "noise/TerrainResources.h"

namespace noise {

// A document that cannot be rebuilt (no node array, no output node, a graph that cannot be
// built). ReloadModules throws it; the loaders turn it into their failure line.
class TerrainModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TerrainModule {
public:
    // The type-resolution rule of the reader: the class of `typeName` within this system's own
    // classes, whatever library the file names; nothing when either name is empty or the type
    // is not one of ours.
    class VersionDeserializationBinder {
    public:
        static std::optional<SerializedClass> BindToType(std::string_view assemblyName, std::string_view typeName);
    };

    // Library that Save names for every class.
    static constexpr std::string_view kLibraryName =
        "TerrainNoise, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    // Macro files open inside one another at most this deep.
    static constexpr int kMaxMacroDepth = 16;
    // Files one top-level load reads at most (itself and its macro files).
    static constexpr int kMaxFileLoads = 256;
    // Size of the module trees one top-level load builds at most (counted over its macro files
    // too): modules plus generator octaves plus curve keyframes. Bounds memory and the work of
    // one evaluation.
    static constexpr long kMaxModules = 1L << 17;
    // Octaves a generator of a loaded file may have at most.
    static constexpr int kMaxOctaves = 64;

    std::vector<NodePtr> nodes;                           // not saved
    std::optional<std::vector<NodePtr>> serializedNodes;  // absent until saved or read
    std::shared_ptr<OutputNode> output;
    bool randomizeSeeds = false;
    float seed = 0.0f;
    std::optional<std::vector<std::int32_t>> seeds;
    float frequencyScale = 1.0f;
    float alphaScale = 1.0f;
    float color1pos = 0.0f;
    float color2pos = 0.0f;
    float color3pos = 0.0f;
    float color4pos = 0.0f;
    ModulePtr module;  // not saved

    TerrainModule() = default;

    // Writes the document to `filename`: output = first OutputNode of `nodes` (else logs the
    // error "OutputNode not found" and returns false without touching a file), seeds = one 0 per
    // generator, serializedNodes = nodes. A write failure is logged at error level with its
    // description and gives false. A file that cannot be created throws std::system_error.
    bool Save(const std::string& filename);

    // Loads the project path `filename` (".../Resources/Terrains/Hills.txt" names the resource
    // "Terrains/Hills" under TerrainResources' root). Nothing on failure (logged).
    static std::shared_ptr<TerrainModule> Load(const std::string& filename, bool randomize, float seed,
                                               float frequencyScale);
    // Loads from a text resource's bytes (nullptr: no resource). Nothing on failure (logged).
    static std::shared_ptr<TerrainModule> LoadTextAsset(const TextAsset* ta, bool randomize, float seed,
                                                        float frequencyScale);

    // nodes = serializedNodes; SetSeeds; SetFrequencyScale; module = output's module.
    // Throws TerrainModuleError when the document has no node array or no output node, or
    // when the graph cannot be built (with the reason).
    void ReloadModules();
    // With randomizeSeeds, seed = a random float in [-1000, 1000); every generator gets seed.
    void SetSeeds();
    // Generators: frequency *= frequencyScale. Macros: frequencyScale = the document's.
    void SetFrequencyScale();

    // The resource path that a project path names ("Terrains/Hills"), or nothing with `why`.
    static std::optional<std::string> ResourcePathOf(std::string_view filename, std::string& why);

    // For a macro node whose file failed to load: the reason when that failure must fail the
    // enclosing load as well (files that include each other, too many or too deep), else empty
    // (also always outside any load).
    static std::string FatalMacroFailure();

private:
    bool FindOutputNode();
};

}  // namespace noise
