/*
 * Gives each terrain test a private resources root on disk, a captured log and, on request, a
 * ready-made node document. SetUp points the process-wide TerrainResources root and NoiseLog sink
 * at the fixture, and TearDown puts both back before the folder and the log vector go away. Tests
 * save through ProjectPath or WriteBytes and read raw files back through ReadBytes, so all of
 * these work on the same root. MakeSample does not depend on the fixture: it builds its document
 * in memory and leaves saving to the caller.
 */
#pragma once
// Shared fixture of the terrain-module-file tests: a temporary resources root, a log capture and a
// sample document that uses every node kind.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "noise/NoiseLog.h"
#include "noise/TerrainModule.h"

namespace terrain_test {

namespace fs = std::filesystem;

class TerrainFixture : public ::testing::Test {
protected:
    fs::path base;
    fs::path root;  // .../Resources
    // Lines in the order they were logged, prefixed "info: " for Info and "error: " for any other
    // level.
    std::vector<std::string> log;

    void SetUp() override {
        // One folder per process and test; parameterised test names hold a '/'.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        base = fs::temp_directory_path() / ("tg-terrain-" + std::to_string(::getpid()) + "-" + name);
        // Process ids are reused, so a folder left by a run that never reached TearDown is cleared
        // first.
        fs::remove_all(base);
        root = base / "Assets" / "Resources";
        fs::create_directories(root / "Terrains");
        noise::TerrainResources::SetRoot(root);
        // The sink captures this and appends to log, so it must not outlive the fixture; TearDown
        // removes it.
        noise::NoiseLog::SetSink([this](noise::LogLevel level, std::string_view line) {
            log.push_back(std::string(level == noise::LogLevel::Info ? "info: " : "error: ") + std::string(line));
        });
    }
    void TearDown() override {
        noise::NoiseLog::SetSink({});
        noise::TerrainResources::SetRoot(".");
        fs::remove_all(base);
    }

    // Project path of a terrain resource ("Terrains/A" -> ".../Assets/Resources/Terrains/A.txt").
    std::string ProjectPath(const std::string& resource) const { return (root / (resource + ".txt")).string(); }
    void WriteBytes(const std::string& resource, const std::vector<std::uint8_t>& bytes) const {
        // An ofstream does not create missing folders; without this the write would be lost with
        // no error shown.
        fs::create_directories((root / resource).parent_path());
        std::ofstream(root / (resource + ".txt"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> ReadBytes(const std::string& resource) const {
        // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
        // vector.
        std::ifstream in(root / (resource + ".txt"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// Typed pointers to the nodes of doc, so a test can alter a node before saving without a cast.
// They share ownership with doc->nodes.
struct Sample {
    std::shared_ptr<noise::TerrainModule> doc;
    std::shared_ptr<noise::GeneratorNode> ridged, constant;
    std::shared_ptr<noise::OperatorNode> add, curve, blend, dangling;
    std::shared_ptr<noise::OutputNode> output;
    std::shared_ptr<noise::MacroNode> macro;
};

// Every node kind; `ridged` is shared by two inputs arrays; `dangling` has an empty port; a
// non-ASCII title; a curve with keyframes and one without.
inline Sample MakeSample(const std::string& macroPath = "") {
    using namespace noise;
    Sample s;
    s.doc = std::make_shared<TerrainModule>();
    s.ridged = std::make_shared<GeneratorNode>(10, 20);
    s.ridged->type = GeneratorNode::GENERATORTYPE::RIDGED;
    s.ridged->frequency = 1.5f;
    s.ridged->octaves = 6;
    s.ridged->title = "Berge \xC3\xBC \xE5\xB1\xB1";
    s.constant = std::make_shared<GeneratorNode>(10, 200);
    s.constant->type = GeneratorNode::GENERATORTYPE::CONST;
    s.constant->constValue = 0.25f;
    // Differs from type, so a mix-up of the two members would show.
    s.constant->lastType = GeneratorNode::GENERATORTYPE::BILLOW;
    s.add = std::make_shared<OperatorNode>(300, 20);
    s.add->type = OperatorNode::OPERATORTYPE::ADD;
    s.add->SetInputs();
    s.add->Connect(s.ridged, 0);
    s.add->Connect(s.constant, 1);
    s.curve = std::make_shared<OperatorNode>(500, 20);
    s.curve->type = OperatorNode::OPERATORTYPE::CURVE;
    s.curve->SetInputs();
    s.curve->Connect(s.add, 0);
    s.curve->keyframes = noise::KeyframeSlots({{0, 0, 0, -1}, {1, 1, 0.5f, 0.2f}, {0, 0, 1, 1}});
    s.blend = std::make_shared<OperatorNode>(700, 20);
    s.blend->type = OperatorNode::OPERATORTYPE::BLEND;
    s.blend->SetInputs();
    s.blend->Connect(s.curve, 0);
    s.blend->Connect(s.ridged, 1);
    s.blend->Connect(s.add, 2);
    s.blend->inverted = true;
    s.output = std::make_shared<OutputNode>(900, 20);
    s.output->Connect(s.blend, 0);
    s.output->color2 = SerializableColor(0.1f, 0.2f, 0.3f);
    s.output->color3Pos = 0.4f;
    s.macro = std::make_shared<MacroNode>(10, 400);
    s.macro->path = macroPath;
    s.dangling = std::make_shared<OperatorNode>(300, 400);
    s.dangling->type = OperatorNode::OPERATORTYPE::MIN;
    s.dangling->SetInputs();
    s.dangling->Connect(s.macro, 0);
    // Tests address nodes by this order, in loaded and encoded documents too: 0 ridged, 1
    // constant, 2 add, 3 curve, 4 blend, 5 output, 6 macro, 7 dangling.
    s.doc->nodes = {s.ridged, s.constant, s.add, s.curve, s.blend, s.output, s.macro, s.dangling};
    s.doc->alphaScale = 0.75f;
    s.doc->color3pos = -2.5f;
    return s;
}

}  // namespace terrain_test
