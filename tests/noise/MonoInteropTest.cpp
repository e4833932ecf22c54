// Interop with the platform's own binary formatter (Mono): files it writes load here to the same
// graph, and files Save writes deserialize there to the same fields. Without Mono these tests
// fail under CI (CI=true) and are skipped loudly elsewhere.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "noise/Fbm.h"
#include "noise/NodeSerialization.h"
#include "noise/TerrainModuleSerializer.h"
#include "tests/noise/TerrainFixture.h"

using namespace noise;
namespace fs = std::filesystem;

namespace {

// The status stays -1 if the shell cannot be started, so a caller that tests for a status other
// than 0 sees that case as a failure too.
struct CommandResult {
    int status = -1;
    std::string out;
};

// Runs the command through the shell, so redirections and quotes in it take effect. Only standard
// output is captured; callers append 2>&1 when they want the error text in the result as well. The
// output is read to its end before the process is closed, so a talkative child never stays blocked
// on a full pipe.
CommandResult RunCommand(const std::string& command) {
    CommandResult r;
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // This is a wait status, not a plain exit code: on Linux an exit code of 1 arrives as 256.
    // Compare it with 0 and nothing else.
    r.status = ::pclose(p);
    return r;
}

// Single quotes make the shell take spaces and dollar signs in a path literally.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// The compiled peer and the files it wrote, made once per test program.
struct Peer {
    // Becomes true only after the peer was compiled and has written its files; on the failure
    // paths the reason is in the next field.
    bool ok = false;
    std::string why;
    fs::path dir;
    fs::path exe;
};

// Removes the peer's folder when the test program ends.
struct PeerFolder {
    // Empty until the folder has been created, so without the Mono tools there is nothing to
    // remove.
    fs::path dir;
    ~PeerFolder() {
        // The overload with an error code reports a failed removal there instead of throwing, and
        // an exception leaving a destructor would end the program.
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

// Checks the tools, compiles the peer and lets it write its files, all inside the initializer of a
// static, so it happens on the first call only. A failure is kept as well: later tests get the
// same reason without running the compiler again.
const Peer& GetPeer() {
    // Declared before the peer because the initializer below stores the path in it, so it must
    // already exist by then.
    static PeerFolder folder;
    static const Peer peer = [] {
        Peer p;
        // The exit status of command -v is not 0 when the shell cannot find the name.
        if (RunCommand("command -v mcs >/dev/null 2>&1").status != 0 ||
            RunCommand("command -v mono >/dev/null 2>&1").status != 0) {
            p.why =
                "mcs or mono is not installed (Debian packages mono-mcs and mono-runtime; ./scripts/setup.sh installs "
                "them)";
            return p;
        }
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        p.dir = fs::temp_directory_path() / ("tg-mono-peer-" + std::to_string(::getpid()));
        fs::create_directories(p.dir);
        // Set before compiling, so the folder is also removed when one of the later steps fails.
        folder.dir = p.dir;
        p.exe = p.dir / "TerrainNoise.exe";
        fs::path src = fs::path(TG_SOURCE_DIR) / "tests/noise/TerrainNoise.cs";
        auto c = RunCommand("mcs -nologo -out:" + Quote(p.exe) + " " + Quote(src) + " 2>&1");
        if (c.status != 0) {
            p.why = "mcs failed: " + c.out;
            return p;
        }
        // With the argument write, the peer fills the folder with the .txt documents and the .desc
        // descriptions that the tests compare.
        auto w = RunCommand("mono " + Quote(p.exe) + " write " + Quote(p.dir) + " 2>&1");
        if (w.status != 0) {
            p.why = "mono cannot run the peer: " + w.out;
            return p;
        }
        p.ok = true;
        return p;
    }();
    return peer;
}

// This has to be a macro: FAIL and GTEST_SKIP return from the function they stand in, so inside a
// helper they would leave only the helper and the test would go on without a peer. Use it as the
// first statement of a test, before GetPeer().dir is read.
#define REQUIRE_PEER()                                                                               \
    do {                                                                                             \
        const Peer& peer_ = GetPeer();                                                               \
        if (!peer_.ok) {                                                                             \
            const char* ci = std::getenv("CI");                                                      \
            if (ci && std::string(ci) == "true") FAIL() << "Mono interop cannot run: " << peer_.why; \
            std::fprintf(stderr, "\n*** MONO INTEROP NOT TESTED: %s ***\n\n", peer_.why.c_str());    \
            GTEST_SKIP() << "MONO INTEROP NOT TESTED: " << peer_.why;                                \
        }                                                                                            \
    } while (0)

// Writes the bits of the float, so the comparison is exact and does not depend on how either side
// prints decimals. 1.0f becomes 3f800000, and 0.0f and -0.0f give different texts.
std::string Hex(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    // Eight digits and the terminating null.
    char b[9];
    std::snprintf(b, sizeof b, "%08x", u);
    return b;
}
std::string B(bool b) { return b ? "1" : "0"; }
// Each byte becomes two hex digits, so a quote, space or line break in a title cannot disturb the
// line format: Ab is written as "4162".
std::string S(const std::string& s) {
    std::string out = "\"";
    char b[3];
    // The unsigned type matters: as a negative signed char, the byte E9 would be widened to
    // FFFFFFE9 and no longer fit two digits.
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X", c);
        out += b;
    }
    return out + "\"";
}

// The peer's description of a document (see TerrainNoise.cs), made from our objects.
std::string Describe(const TerrainModule& doc) {
    // A node's position in this list is its number in the text, so the nodes must be added in the
    // same order as the peer uses: the serialized array, then the output, then inputs as they are
    // found.
    std::vector<const Node*> all;
    std::unordered_set<const Node*> seen;
    // Nodes are told apart by address. A shared node is listed once, at its first place, while two
    // nodes with equal fields stay two entries.
    auto add = [&](const Node* n) {
        if (n && seen.insert(n).second) all.push_back(n);
    };
    if (doc.serializedNodes)
        for (const auto& n : *doc.serializedNodes) add(n.get());
    add(doc.output.get());
    // The list grows while this loop runs, so the size is read again on every pass and the element
    // is reached by index; an iterator could be invalidated by the push. A cycle ends the search
    // because a node already seen is not added again.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i]->Inputs())
            for (const auto& n : *all[i]->Inputs()) add(n.get());
    std::unordered_map<const Node*, std::size_t> index;
    // The numbers can be given only now that the list is complete.
    for (std::size_t i = 0; i < all.size(); ++i) index[all[i]] = i;
    auto ref = [&](const Node* n) { return n ? std::to_string(index.at(n)) : std::string("-"); };
    // Keeps three cases apart: no array is null, an empty array is [], and an empty slot is a
    // dash, as in [-,0].
    auto refs = [&](const std::optional<std::vector<NodePtr>>& a) {
        if (!a) return std::string("null");
        std::string s = "[";
        for (std::size_t i = 0; i < a->size(); ++i) s += (i ? "," : "") + ref((*a)[i].get());
        return s + "]";
    };
    std::ostringstream o;
    o << "doc serializedNodes=" << refs(doc.serializedNodes) << " output=" << ref(doc.output.get())
      << " randomizeSeeds=" << B(doc.randomizeSeeds) << " seed=" << Hex(doc.seed) << " seeds=";
    if (!doc.seeds) {
        o << "null";
    } else {
        o << "[";
        for (std::size_t i = 0; i < doc.seeds->size(); ++i) o << (i ? "," : "") << (*doc.seeds)[i];
        o << "]";
    }
    o << " frequencyScale=" << Hex(doc.frequencyScale) << " alphaScale=" << Hex(doc.alphaScale)
      << " color1pos=" << Hex(doc.color1pos) << " color2pos=" << Hex(doc.color2pos)
      << " color3pos=" << Hex(doc.color3pos) << " color4pos=" << Hex(doc.color4pos) << "\n";
    auto color = [](const SerializableColor& c) { return Hex(c.r) + "," + Hex(c.g) + "," + Hex(c.b); };
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The description assigns nothing through this reference.
        Node& n = const_cast<Node&>(*all[i]);
        o << "node " << i << " ";
        // Enumerations are written as integers, so a value outside the enumeration can be compared
        // too. An object of none of the four derived classes is described as a plain Node.
        if (auto* g = dynamic_cast<GeneratorNode*>(&n)) {
            o << "GeneratorNode type=" << static_cast<int>(g->type) << " lastType=" << static_cast<int>(g->lastType)
              << " frequency=" << Hex(g->frequency) << " lacunarity=" << Hex(g->lacunarity)
              << " persistence=" << Hex(g->persistence) << " gain=" << Hex(g->gain)
              << " constValue=" << Hex(g->constValue) << " octaves=" << g->octaves << " distance=" << B(g->distance)
              << " hasSeed=" << B(g->hasSeed) << " seed=" << Hex(g->seed);
        } else if (auto* p = dynamic_cast<OperatorNode*>(&n)) {
            o << "OperatorNode type=" << static_cast<int>(p->type) << " lastType=" << static_cast<int>(p->lastType)
              << " min=" << Hex(p->min) << " max=" << Hex(p->max) << " exponent=" << Hex(p->exponent)
              << " x=" << Hex(p->x) << " y=" << Hex(p->y) << " z=" << Hex(p->z) << " scale=" << Hex(p->scale)
              << " scaleBias=" << Hex(p->scaleBias) << " fallOff=" << Hex(p->fallOff) << " power=" << Hex(p->power)
              << " inverted=" << B(p->inverted) << " in1=" << Hex(p->in1) << " out1=" << Hex(p->out1)
              << " in2=" << Hex(p->in2) << " out2=" << Hex(p->out2) << " keyframes=";
            // A missing array, an empty array and a null element inside an array each get their
            // own text, so a mix-up of them shows in the comparison.
            if (!p->keyframes) {
                o << "null";
            } else {
                o << "[";
                for (std::size_t k = 0; k < p->keyframes->size(); ++k) {
                    const auto& f = (*p->keyframes)[k];
                    o << (k ? "," : "");
                    if (f)
                        o << "(" << Hex(f->inTangent) << "," << Hex(f->outTangent) << "," << Hex(f->time) << ","
                          << Hex(f->value) << ")";
                    else
                        o << "null";
                }
                o << "]";
            }
        } else if (auto* u = dynamic_cast<OutputNode*>(&n)) {
            o << "OutputNode type=" << static_cast<int>(u->type) << " lastType=" << static_cast<int>(u->lastType)
              << " normalize=" << B(u->normalize) << " seamless=" << B(u->seamless) << " spherical=" << B(u->spherical)
              << " scale=" << Hex(u->scale) << " color1=" << color(u->color1) << " color2=" << color(u->color2)
              << " color3=" << color(u->color3) << " color4=" << color(u->color4) << " color1Pos=" << Hex(u->color1Pos)
              << " color2Pos=" << Hex(u->color2Pos) << " color3Pos=" << Hex(u->color3Pos)
              << " color4Pos=" << Hex(u->color4Pos);
        } else if (auto* m = dynamic_cast<MacroNode*>(&n)) {
            o << "MacroNode path=" << S(m->path) << " frequencyScale=" << Hex(m->frequencyScale);
        } else {
            o << "Node";
        }
        // The base fields follow for every class, after the fields of its own.
        o << " title=" << S(n.title) << " rect=" << Hex(n.rect.x) << "," << Hex(n.rect.y) << "," << Hex(n.rect.width)
          << "," << Hex(n.rect.height) << " previewSize=" << n.previewSize
          << " inputs=" << refs(NodeSerialization::Inputs(n))
          << " lastInputCount=" << NodeSerialization::LastInputCount(n)
          << " hasOutput=" << B(NodeSerialization::HasOutput(n)) << "\n";
    }
    return o.str();
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty vector, not
// an error, so the failure appears in the caller's check.
std::vector<std::uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
std::string ReadText(const fs::path& p) {
    auto b = ReadAll(p);
    return {b.begin(), b.end()};
}

class MonoInterop : public terrain_test::TerrainFixture {};

}  // namespace

// For each name the peer wrote a document and its own description of it. Our description of the
// document as read here must equal that text byte for byte.
TEST_F(MonoInterop, PeerFilesReadToTheSameGraph) {
    REQUIRE_PEER();
    for (const char* name : {"AllKinds", "Small", "Empty", "NullKeys"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto doc = TerrainModuleSerializer::Read(ReadAll(GetPeer().dir / (std::string(name) + ".txt")), error);
        ASSERT_TRUE(doc) << error;
        EXPECT_EQ(Describe(*doc), ReadText(GetPeer().dir / (std::string(name) + ".desc")));
    }
}

// Goes through Load instead of Read, so the modules are built too and the messages are checked.
TEST_F(MonoInterop, PeerFilesLoad) {
    REQUIRE_PEER();
    fs::copy_file(GetPeer().dir / "Small.txt", root / "Terrains/Small.txt");
    auto doc = TerrainModule::Load(ProjectPath("Terrains/Small"), false, 4.0f, 0.5f);
    ASSERT_TRUE(doc && doc->module);
    // The expected noise is made by hand, with the 4.0f that was given to Load in the place of the
    // seed.
    auto expected = std::make_shared<Fbm>(1.0f, 2.0f, 0.5f, 4, 4.0f, false, false);
    EXPECT_EQ(doc->module->GetValue(0.2f, -0.4f, 0.8f), expected->GetValue(0.2f, -0.4f, 0.8f));

    fs::copy_file(GetPeer().dir / "AllKinds.txt", root / "Terrains/AllKinds.txt");
    doc = TerrainModule::Load(ProjectPath("Terrains/AllKinds"), false, 0.0f, 1.0f);
    ASSERT_TRUE(doc && doc->module);
    // The document loads even though the file its macro refers to is missing; that shows only in
    // these two messages, in this order.
    EXPECT_EQ(
        log, (std::vector<std::string>{
                 "info: Terrain Module file could not be loaded. no text resource Terrains/Elsewhere",
                 "error: MacroNode: Terrain module could not be loaded from Assets/Resources/Terrains/Elsewhere.txt"}));

    // The next check compares the whole log, so the earlier messages have to go.
    log.clear();
    fs::copy_file(GetPeer().dir / "Empty.txt", root / "Terrains/Empty.txt");
    // Read accepts this same file in the first test; Load refuses it because it has no node array.
    EXPECT_FALSE(TerrainModule::Load(ProjectPath("Terrains/Empty"), false, 0.0f, 1.0f));
    EXPECT_EQ(log, std::vector<std::string>{
                       "info: Terrain Module file could not be loaded. Terrains/Empty: document has no node array"});
}

// The opposite direction: documents are saved here, and the peer reads each file and prints its
// description.
TEST_F(MonoInterop, FilesWeSaveReadThereWithEveryField) {
    REQUIRE_PEER();
    // Our sample, and the peer's richest document read and saved again by us.
    auto sample = terrain_test::MakeSample("Assets/Resources/Terrains/Other.txt");
    std::string error;
    auto peerDoc = TerrainModuleSerializer::Read(ReadAll(GetPeer().dir / "AllKinds.txt"), error);
    ASSERT_TRUE(peerDoc) << error;
    // The dereference needs a document with a node array, which Empty, for one, does not have.
    peerDoc->nodes = *peerDoc->serializedNodes;
    auto nullKeys = TerrainModuleSerializer::Read(ReadAll(GetPeer().dir / "NullKeys.txt"), error);
    ASSERT_TRUE(nullKeys) << error;
    nullKeys->nodes = *nullKeys->serializedNodes;
    for (auto& [name, doc] : std::vector<std::pair<std::string, std::shared_ptr<TerrainModule>>>{
             {"Ours", sample.doc}, {"Again", peerDoc}, {"NullKeysAgain", nullKeys}}) {
        SCOPED_TRACE(name);
        fs::path file = base / (name + ".txt");
        ASSERT_TRUE(doc->Save(file.string()));
        // Error text goes into the same output, so a failing peer explains itself in the message
        // below. It also means that anything extra the peer prints makes the comparison fail.
        auto r = RunCommand("mono " + Quote(GetPeer().exe) + " describe " + Quote(file) + " 2>&1");
        ASSERT_EQ(r.status, 0) << r.out;
        // Our side is described after Save, so the file is compared with the document in the state
        // Save left it in.
        EXPECT_EQ(r.out, Describe(*doc));
    }
}
