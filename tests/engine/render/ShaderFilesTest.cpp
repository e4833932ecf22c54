// Every shader of content/shaders compiles as GLSL 3.30 core and as GLSL ES 3.00, in the form
// the renderer compiles it (ShaderSource::Assemble), checked by the reference compiler.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/render/ShaderSource.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Stage {
    fs::path file;
    ShaderStage stage;
};

// The .vert and .frag files under content/shaders, by shader name ("Standard", "Custom/Water").
std::vector<Stage> ShaderFiles(std::set<std::string>& vertNames, std::set<std::string>& fragNames) {
    const fs::path root = fs::path(TG_CONTENT_DIR) / "shaders";
    std::vector<Stage> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".vert" && ext != ".frag") continue;
        std::string name = fs::relative(e.path(), root).replace_extension().generic_string();
        (ext == ".vert" ? vertNames : fragNames).insert(name);
        out.push_back({e.path(), ext == ".vert" ? ShaderStage::Vertex : ShaderStage::Fragment});
    }
    return out;
}

// Runs the reference compiler once over these files; empty when it accepts them all, else its
// output (which names each failing file).
std::string ValidateAll(const std::vector<fs::path>& files, const fs::path& log) {
    std::string cmd = "glslangValidator";
    for (const fs::path& f : files) cmd += " '" + f.string() + "'";
    cmd += " > '" + log.string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    return rc == 0 ? std::string() : "exit " + std::to_string(rc) + ":\n" + Read(log);
}

std::string Validate(const std::string& source, const fs::path& file) {
    {
        std::ofstream f(file, std::ios::binary);
        f << source;
    }
    return ValidateAll({file}, file.string() + ".log");
}

TEST(ShaderFiles, EveryShaderCompilesForDesktopAndEmbeddedTargets) {
    ASSERT_EQ(std::system("command -v glslangValidator > /dev/null"), 0)
        << "glslangValidator (glslang-tools) is missing";
    const std::string prelude = Read(fs::path(TG_CONTENT_DIR) / "shaders" / "Engine.glsl");
    ASSERT_FALSE(prelude.empty());
    std::set<std::string> verts, frags;
    const auto files = ShaderFiles(verts, frags);
    for (const char* builtIn : {"Standard", "Unlit", "ShadowDepth", "Skybox"})
        EXPECT_TRUE(verts.count(builtIn)) << builtIn;
    // A shader is a pair of stages.
    EXPECT_EQ(verts, frags);
    // The assembled files keep the shader's name (below one folder per target), so the
    // compiler's messages say which shader failed.
    // One folder per process and test: CTest runs the tests of this file side by side.
    const fs::path dir = fs::path(::testing::TempDir()) / ("shader_check_all_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    int n = 0;
    for (GlslTarget target : {GlslTarget::Core330, GlslTarget::Es300}) {
        const fs::path out = dir / (target == GlslTarget::Core330 ? "glsl330core" : "glsl300es");
        std::vector<fs::path> assembled;
        for (const Stage& st : files) {
            const fs::path f = out / fs::relative(st.file, fs::path(TG_CONTENT_DIR) / "shaders");
            fs::create_directories(f.parent_path());
            std::ofstream(f, std::ios::binary) << ShaderSource::Assemble(target, st.stage, prelude, Read(st.file));
            assembled.push_back(f);
            ++n;
        }
        EXPECT_EQ(ValidateAll(assembled, out / "log.txt"), "") << out.filename();
    }
    EXPECT_GE(n, 8);
}

TEST(ShaderFiles, TheCheckRejectsWhatOneTargetLacks) {
    // The same text that is fine on the desktop fails on GLSL ES when it uses a desktop-only
    // feature: the check really compiles for both targets.
    const std::string body = "uniform sampler1D ramp;\nvoid main() { o_color = texture(ramp, 0.5); }\n";
    const std::string prelude = "layout(location = 0) out vec4 o_color;\n";
    const fs::path dir = fs::path(::testing::TempDir()) / ("shader_check_targets_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    EXPECT_EQ(
        Validate(ShaderSource::Assemble(GlslTarget::Core330, ShaderStage::Fragment, prelude, body), dir / "d.frag"),
        "");
    EXPECT_NE(Validate(ShaderSource::Assemble(GlslTarget::Es300, ShaderStage::Fragment, prelude, body), dir / "e.frag"),
              "");
}

}  // namespace
