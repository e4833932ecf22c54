// Replays the fuzzing corpus (seeds and every input that once failed) through the decoder, the
// encoder and the loader, and loads the shipped terrain files.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "noise/NoiseLog.h"
#include "noise/TerrainModule.h"
#include "noise/nrbf/Decoder.h"
#include "noise/nrbf/Encoder.h"

using namespace noise;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector, not
// an error.
std::vector<std::uint8_t> ReadCorpusFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects log messages for as long as it lives. The sink holds this object's address, so the
// object must stay where it was built; the destructor then replaces the sink with an empty one.
struct QuietLog {
    std::vector<std::string> lines;
    QuietLog() {
        NoiseLog::SetSink([this](LogLevel, std::string_view l) { lines.emplace_back(l); });
    }
    ~QuietLog() { NoiseLog::SetSink({}); }
};

}  // namespace

TEST(FuzzCorpus, EveryInputDecodesOrFailsCleanlyAndLoads) {
    QuietLog log;
    TerrainResources::SetRoot(TG_CONTENT_DIR);
    int seeds = 0;
    for (const char* dir : {"seeds", "regressions"}) {
        fs::path folder = fs::path(TG_SOURCE_DIR) / "fuzz/corpus" / dir;
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
            SCOPED_TRACE(entry.path().string());
            auto bytes = ReadCorpusFile(entry.path());
            auto decoded = nrbf::Decode(bytes);
            // A regression input may fail to decode, but a seed may not; a failure must carry an
            // error text.
            if (std::string(dir) == "seeds") {
                ++seeds;
                EXPECT_TRUE(decoded.ok) << decoded.error;  // seeds are valid files
            }
            // The decoded graph must survive encoding and a second decode. Success is checked
            // here, not equality of the two graphs.
            if (decoded.ok) {
                auto encoded = nrbf::Encode(decoded.graph);
                ASSERT_TRUE(encoded.ok) << encoded.error;
                auto again = nrbf::Decode(encoded.bytes);
                EXPECT_TRUE(again.ok) << again.error;
            } else {
                EXPECT_FALSE(decoded.error.empty());
            }
            // The loader gets the raw bytes whether or not the decoder accepted them. A returned
            // document may lack a module, hence the test before GetValue, whose result is dropped:
            // the call just has to return.
            TextAsset asset{"Corpus/" + entry.path().filename().string(), bytes};
            auto doc = TerrainModule::LoadTextAsset(&asset, false, 0.0f, 1.0f);
            if (doc && doc->module) (void)doc->module->GetValue(0.25f, -0.5f, 0.75f);
            if (!doc) {
                EXPECT_FALSE(log.lines.empty());
            }
        }
    }
    EXPECT_GE(seeds, 5);
    TerrainResources::SetRoot(".");
}

TEST(ShippedTerrains, LoadWithModulesAndNoMessages) {
    QuietLog log;
    TerrainResources::SetRoot(TG_CONTENT_DIR);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(TG_CONTENT_DIR) / "terrains")) {
        if (entry.path().extension() != ".txt") continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        auto doc =
            TerrainModule::Load(("Assets/Resources/terrains/" + entry.path().filename().string()), false, 0.0f, 1.0f);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(doc->module);
        // The point lies on the unit sphere: 0.36 + 0 + 0.64 = 1.
        float v = doc->module->GetValue(0.6f, 0.0f, 0.8f);
        EXPECT_TRUE(std::isfinite(v));
    }
    EXPECT_GE(files, 5);
    // The streamed operand is evaluated when the check fails, thus when there is a line, so
    // front() does not touch an empty vector.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    TerrainResources::SetRoot(".");
}
