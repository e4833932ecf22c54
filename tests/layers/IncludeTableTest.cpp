// Every #include of the tree against the table of allowed folder edges.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/layers/IncludeRules.h"

namespace {

namespace fs = std::filesystem;

// First path components that mark an include as written from the source root. content is listed
// although FolderOf finds no table folder for content/scenes/Kit.h: an include of it then counts
// as a project edge instead of a foreign header.
const std::set<std::string> kTopFolders{"engine", "noise", "planet", "vehicle", "game_shell", "gameplay",
                                        "scenes", "autoplay", "apps",  "tests",  "bench",   "fuzz",       "content"};

bool IsSource(const fs::path& p) {
    static const std::set<std::string> ext{".h", ".hpp", ".inl", ".ipp", ".c", ".cc", ".cpp"};
    return ext.count(p.extension().string()) > 0;
}

// Without a slash, find gives npos and substr returns the whole string, so a bare name equal to a
// folder passes through unchanged. ScanTree therefore tests for the slash as well.
std::string FirstComponent(const std::string& path) { return path.substr(0, path.find('/')); }

// The includes of every source file under the root (build folders and hidden folders skipped),
// with project headers resolved to their path from the root.
std::vector<layers::Edge> ScanTree(const fs::path& root) {
    // Group 1 is the opening delimiter, group 2 the name. The anchor leaves out a directive behind
    // // on the same line. The match is on text alone, so an include inside an inactive #if branch
    // counts too.
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<layers::Edge> edges;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory()) {
            // Depth 0 is a direct child of the root: build-debug/ at the top is skipped,
            // engine/build/ is scanned. The disable call acts on the next ++ of the iterator, so
            // it has to come while the iterator still stands on the folder.
            const bool top = it.depth() == 0;
            if (name.starts_with(".") || (top && name.starts_with("build"))) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || !IsSource(it->path())) continue;
        const std::string file = fs::relative(it->path(), root).generic_string();
        std::ifstream in(it->path());
        std::string line;
        // The match points into line, so both groups are copied out with str() before the next
        // getline overwrites it.
        std::smatch m;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, m, include)) continue;
            // header starts empty and stays so when neither branch below resolves the name; that
            // is how Check is told of a non-project header such as <vector>.
            layers::Edge e{file, m[2].str(), {}, m[1].str() == "<"};
            // A name written from the root is taken as it stands, quoted or angled, without
            // looking for the file on disk.
            if (kTopFolders.count(FirstComponent(e.written)) && e.written.find('/') != std::string::npos) {
                e.header = e.written;
            } else if (!e.angled) {
                // Other quoted names are tried beside the including file: ModuleCases.h in
                // tests/noise/BatchTest.cpp becomes tests/noise/ModuleCases.h. Folding .. parts
                // matters because a path that still held them would not begin with its real
                // folder.
                const fs::path beside = it->path().parent_path() / e.written;
                if (fs::exists(beside)) e.header = fs::relative(fs::weakly_canonical(beside), root).generic_string();
            }
            edges.push_back(std::move(e));
        }
    }
    return edges;
}

// The tree is read on the first call and kept for the rest of the run, so the three tests that use
// it share one scan.
const std::vector<layers::Edge>& TreeEdges() {
    static const std::vector<layers::Edge> edges = ScanTree(fs::path(TG_SOURCE_DIR));
    return edges;
}

// Pins the table with sample edges given as strings, so the result does not depend on what the
// tree holds at the moment. Rows show both outcomes: scenes may use gameplay but not planet. A
// changed rule has to be matched by its rows here.
TEST(IncludeTable, EdgesAreJudgedByTheTable) {
    struct Case {
        const char* file;
        const char* written;
        const char* header;  // empty: not a project header
        bool angled;
        bool allowed;
    };
    const Case cases[] = {
        {"engine/core/Scene.cpp", "engine/math/Math.h", "engine/math/Math.h", false, true},
        {"engine/core/Scene.cpp", "engine/render/Mesh.h", "engine/render/Mesh.h", false, false},
        {"engine/math/Math.h", "engine/core/Log.h", "engine/core/Log.h", false, false},
        {"engine/ui/Text.h", "engine/core/Component.h", "engine/core/Component.h", false, true},
        {"engine/ui/Text.h", "engine/render/Mesh.h", "engine/render/Mesh.h", false, false},
        {"engine/physics/RigidBody.h", "engine/platform/Platform.h", "engine/platform/Platform.h", false, false},
        {"engine/controls/Axis.h", "engine/core/Input.h", "engine/core/Input.h", false, true},
        {"engine/ui/UiSystem.cpp", "engine/platform/Platform.h", "engine/platform/Platform.h", false, false},
        {"engine/render/Camera.cpp", "engine/platform/Platform.h", "engine/platform/Platform.h", false, false},
        {"engine/platform/InterstitialAd.cpp", "engine/ui/Gui.h", "engine/ui/Gui.h", false, true},
        {"engine/ui/Gui.h", "engine/platform/Platform.h", "engine/platform/Platform.h", false, false},
        {"engine/ui/Canvas.cpp", "engine/platform/Platform.h", "engine/platform/Platform.h", false, false},
        {"noise/Fbm.h", "noise/nrbf/Records.h", "noise/nrbf/Records.h", false, true},
        {"noise/Fbm.h", "vector", "", true, true},
        {"noise/NoiseSimd.h", "immintrin.h", "", true, true},
        {"noise/Fbm.h", "glm/glm.hpp", "", true, false},
        {"noise/Fbm.h", "engine/core/Log.h", "engine/core/Log.h", false, false},
        {"noise/nrbf/Decoder.h", "noise/Node.h", "noise/Node.h", false, false},
        {"planet/Planet.h", "noise/TerrainModule.h", "noise/TerrainModule.h", false, true},
        {"planet/Planet.h", "engine/render/Mesh.h", "engine/render/Mesh.h", false, true},
        {"planet/Planet.h", "game_shell/Menu.h", "game_shell/Menu.h", false, false},
        {"engine/render/Mesh.h", "planet/Planet.h", "planet/Planet.h", false, false},
        {"vehicle/Bus.h", "engine/core/Component.h", "engine/core/Component.h", false, true},
        {"vehicle/Bus.h", "game_shell/Menu.h", "game_shell/Menu.h", false, false},
        {"game_shell/Menu.h", "engine/ui/Button.h", "engine/ui/Button.h", false, true},
        {"game_shell/Menu.h", "scenes/GameScenes.h", "scenes/GameScenes.h", false, false},
        {"game_shell/Menu.h", "gameplay/destination.h", "gameplay/destination.h", false, false},
        {"gameplay/destination.h", "vehicle/Bus.h", "vehicle/Bus.h", false, true},
        {"gameplay/destination.h", "scenes/GameScenes.h", "scenes/GameScenes.h", false, false},
        {"scenes/MissionScenes.cpp", "gameplay/destination.h", "gameplay/destination.h", false, true},
        {"scenes/MissionScenes.cpp", "planet/Planet.h", "planet/Planet.h", false, false},
        {"apps/tourist-guide/main.cpp", "scenes/GameScenes.h", "scenes/GameScenes.h", false, true},
        {"apps/gltf/Writer.cpp", "planet/Planet.h", "planet/Planet.h", false, true},
        {"tests/support/EngineFixture.h", "scenes/GameScenes.h", "scenes/GameScenes.h", false, true},
        {"bench/planet/PlanetBench.cpp", "tests/support/RootFrame.h", "tests/support/RootFrame.h", false, true},
        {"content/scenes/Kit.cpp", "engine/core/Scene.h", "engine/core/Scene.h", false, false},
        {"game_shell/Menu.cpp", "content/scenes/Kit.h", "content/scenes/Kit.h", false, false},
    };
    for (const Case& c : cases) {
        const std::string verdict = layers::Check({c.file, c.written, c.header, c.angled});
        // Fails in both directions: for an allowed edge that gets a message and for a refused edge
        // that gets none.
        EXPECT_EQ(verdict.empty(), c.allowed) << c.file << " -> " << c.written << ": " << verdict;
        if (!c.allowed) {
            // The message names the file and the include as written.
            EXPECT_NE(verdict.find(c.file), std::string::npos) << verdict;
            EXPECT_NE(verdict.find(c.written), std::string::npos) << verdict;
        }
    }
}

// Fixes the full wording. A quoted include is shown in quotes and an angled one in <>, and the
// part after the colon speaks of folders, not files.
TEST(IncludeTable, MessageNamesTheRule) {
    EXPECT_EQ(layers::Check({"engine/core/Scene.cpp", "engine/render/Mesh.h", "engine/render/Mesh.h", false}),
              "engine/core/Scene.cpp includes \"engine/render/Mesh.h\": engine/core may not use engine/render "
              "(engine/core may use engine/math)");
    EXPECT_EQ(layers::Check({"noise/Fbm.h", "glm/glm.hpp", "", true}),
              "noise/Fbm.h includes <glm/glm.hpp>: noise may use only the standard library and noise/nrbf");
}

// noise/nrbf/Decoder.h lies under both noise and noise/nrbf and belongs to the second. A match
// must end at a slash, so engine/coreextra is not engine/core, and a parent such as engine that is
// no table entry yields nullopt.
TEST(IncludeTable, FilesBelongToTheLongestFolder) {
    EXPECT_EQ(layers::FolderOf("noise/nrbf/Decoder.h"), "noise/nrbf");
    EXPECT_EQ(layers::FolderOf("noise/Fbm.h"), "noise");
    EXPECT_EQ(layers::FolderOf("tests/support/EngineFixture.h"), "tests/support");
    EXPECT_EQ(layers::FolderOf("engine/core/Scene.h"), "engine/core");
    EXPECT_FALSE(layers::FolderOf("engine/coreextra/X.h"));
    EXPECT_FALSE(layers::FolderOf("content/scenes/Kit.h"));
    EXPECT_FALSE(layers::FolderOf("engine"));
}

TEST(IncludeTable, ScanReadsTheTree) {
    // The scan sees both quoted project includes and includes resolved beside the file.
    const auto& edges = TreeEdges();
    // Looks for two edges known to exist, one of them from this very file. Without this check a
    // scan that returned nothing would let TreeHoldsTheTable pass.
    auto has = [&](const char* file, const char* header) {
        return std::any_of(edges.begin(), edges.end(),
                           [&](const layers::Edge& e) { return e.file == file && e.header == header; });
    };
    EXPECT_TRUE(has("engine/core/Scene.cpp", "engine/core/Scene.h"));
    EXPECT_TRUE(has("tests/layers/IncludeTableTest.cpp", "tests/layers/IncludeRules.h"));
}

// Gathers the messages of the whole tree before comparing, so one run lists each broken edge
// instead of stopping at the first.
TEST(IncludeTable, TreeHoldsTheTable) {
    std::string broken;
    for (const layers::Edge& e : TreeEdges()) {
        const std::string verdict = layers::Check(e);
        if (!verdict.empty()) broken += verdict + "\n";
    }
    EXPECT_EQ(broken, "") << "includes outside the allowed table:\n" << broken;
}

// Keeps the exception list from going stale: a listed edge that the tree no longer has fails the
// test. With an empty list the loop does not run and the test passes.
TEST(IncludeTable, KnownExceptionsStillOccur) {
    const auto& edges = TreeEdges();
    for (const layers::KnownEdge& k : layers::KnownPlatformEdgesToRemove()) {
        const bool found = std::any_of(edges.begin(), edges.end(), [&](const layers::Edge& e) {
            return e.file == k.file && e.header == k.include;
        });
        EXPECT_TRUE(found) << k.file << " no longer includes \"" << k.include
                           << "\": remove the edge from KnownPlatformEdgesToRemove";
    }
}

}  // namespace
