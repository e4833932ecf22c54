#pragma once
// IncludeRules: the table of which folder of the tree may include which, and the check of one
// #include edge against it. Plain functions over strings; any thread.
//
// A file belongs to the longest folder of the table that holds it; an include names a project
// header when it starts with a folder of the table (or resolves beside the including file).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

struct FolderRule {
    std::string_view folder;               // path from the source root, '/'-separated
    std::vector<std::string_view> mayUse;  // folders it may include besides itself
    bool anything = false;                 // may include any folder of the tree
};

// Edges that break the table today and are being removed: (including file, included header).
struct KnownEdge {
    std::string_view file;
    std::string_view include;
};

const std::vector<FolderRule>& Rules();
// Edges outside the table that are tolerated until they are removed (none are left: the screen
// size and the quality level live in engine/core).
const std::vector<KnownEdge>& KnownPlatformEdgesToRemove();

// The folder of the table that holds `path` (longest match), or nullopt.
std::optional<std::string_view> FolderOf(std::string_view path);

// The verdict on one include. `header` is the project path of the included file (already
// resolved), `angled` tells whether it was written with <>; system headers are passed with
// their name as written and `project` false.
struct Edge {
    std::string file;     // including file, from the source root
    std::string written;  // the include as written, without delimiters
    std::string header;   // resolved project path, empty for a non-project header
    bool angled = false;
};

// Empty when the edge is allowed, else the rule it breaks in a sentence that names the file,
// the include and the rule.
std::string Check(const Edge& edge);

// True for a header of the C or C++ standard library or a compiler intrinsics header (the only
// headers noise/ may use besides its own).
bool IsStandardHeader(std::string_view name);

}  // namespace layers
