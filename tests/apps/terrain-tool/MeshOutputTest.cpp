// terrain-tool mesh as a user runs it: the .glb it writes, read back with tinygltf, against what
// render and eval of the same file show.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <tiny_gltf.h>

namespace {

namespace fs = std::filesystem;

const std::string kTool = TG_TERRAIN_TOOL;
const std::string kTerrains = std::string(TG_CONTENT_DIR) + "/terrains/";

// Owns a fresh folder for one test. mkdtemp fills in the XXXXXX in place, so it needs the writable
// string t and not a temporary's c_str().
struct TempDir {
    fs::path path;
    TempDir() {
        std::string t = (fs::temp_directory_path() / "terrain_tool_mesh_XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~TempDir() {
        // The error_code overload keeps remove_all from throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Returns the raw std::system status, where 0 means success. In a pipeline that is the status of
// the last command, so the tool must come last, as in the eval call below.
int Shell(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }

// Copies an accessor's values into one flat array, so element i of a VEC3 starts at 3 * i. T must
// match the stored component type and the data must be tightly packed, because neither the
// component type nor byteStride is looked at. A negative index turns into a huge size_t and makes
// at() throw.
template <class T>
std::vector<T> Read(const tinygltf::Model& m, int accessor) {
    const auto& a = m.accessors.at(static_cast<std::size_t>(accessor));
    const auto& v = m.bufferViews.at(static_cast<std::size_t>(a.bufferView));
    const auto& b = m.buffers.at(static_cast<std::size_t>(v.buffer));
    const std::size_t comps = a.type == TINYGLTF_TYPE_SCALAR ? 1
                              : a.type == TINYGLTF_TYPE_VEC2 ? 2
                              : a.type == TINYGLTF_TYPE_VEC3 ? 3
                                                             : 4;
    std::vector<T> out(a.count * comps);
    std::memcpy(out.data(), b.data.data() + v.byteOffset + a.byteOffset, out.size() * sizeof(T));
    return out;
}

tinygltf::Model Load(const fs::path& file) {
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    // EXPECT, since ASSERT macros cannot be used in a function that returns a value. After a
    // failed load the callers' checks on the mesh count or on found still stop an empty model from
    // passing.
    EXPECT_TRUE(loader.LoadBinaryFromFile(&model, &err, &warn, file.string())) << err;
    return model;
}

// Applies the sRGB transfer curve and rounds: 0.5 becomes about 0.735, then byte 188. Negative
// input takes the linear branch, so pow gets no negative base, and the clamp keeps the cast to a
// byte from wrapping.
std::uint8_t ToSrgbByte(float linear) {
    const float c = linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
    return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

// The coarse ridged planet once gave NaN normals (points beyond the face edge, degenerate
// cross products): every normal is now unit length or zero.
TEST(TerrainToolMesh, NormalsOfACoarseRidgedPlanetAreUnitOrZero) {
    TempDir dir;
    const fs::path out = dir.path / "coarse.glb";
    ASSERT_EQ(Shell(kTool + " mesh " + kTerrains +
                    "Continents.txt --subdivisions 3 --resolution 2 --radius 10 "
                    "--height-variation 0.0075 --out " +
                    out.string()),
              0);
    const tinygltf::Model model = Load(out);
    // Also keeps the loops below from passing on a model without meshes.
    ASSERT_EQ(model.meshes.size(), 54u);
    for (const auto& mesh : model.meshes) {
        const auto n = Read<float>(model, mesh.primitives.at(0).attributes.at("NORMAL"));
        for (std::size_t v = 0; v + 2 < n.size(); v += 3) {
            ASSERT_TRUE(std::isfinite(n[v]) && std::isfinite(n[v + 1]) && std::isfinite(n[v + 2])) << mesh.name;
            const float len = std::sqrt(n[v] * n[v] + n[v + 1] * n[v + 1] + n[v + 2] * n[v + 2]);
            // Exactly zero is accepted as the mark of a degenerate normal; a merely short one
            // fails.
            EXPECT_TRUE(len == 0.0f || std::fabs(len - 1.0f) < 1e-5f) << mesh.name << " " << len;
        }
    }
}

// The vertex straight ahead of the planet (+z, glTF -z) shows what the render pixel straight
// ahead shows, and carries the height value eval gives there.
TEST(TerrainToolMesh, ColourIsWhatRenderShowsAndHeightIsWhatEvalGives) {
    TempDir dir;
    for (const char* terrain : {"Islands.txt", "Canyons.txt", "Continents.txt"}) {
        SCOPED_TRACE(terrain);
        const std::string file = kTerrains + terrain;
        const fs::path glb = dir.path / "m.glb", png = dir.path / "r.png", values = dir.path / "v.txt";
        ASSERT_EQ(Shell(kTool + " mesh " + file + " --resolution 5 --out " + glb.string()), 0);
        ASSERT_EQ(Shell(kTool + " render " + file + " --size 3x3 --out " + png.string()), 0);
        ASSERT_EQ(Shell("echo 0 0 1 | " + kTool + " eval " + file + " > " + values.string()), 0);

        png_image image{};
        // libpng's simplified reader wants a zeroed struct with the version set before the read
        // begins. The format must be chosen before PNG_IMAGE_SIZE, which depends on it: 3 x 3 RGB
        // gives 27 bytes.
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, png.string().c_str()));
        image.format = PNG_FORMAT_RGB;
        std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
        const std::uint8_t* ahead = rgb.data() + (1 * 3 + 1) * 3;  // pixel (1, 1): longitude 0, latitude 0

        float evalValue = 0;
        std::ifstream(values) >> evalValue;

        const tinygltf::Model model = Load(glb);
        int found = 0;
        for (const auto& mesh : model.meshes) {
            const auto& attrs = mesh.primitives.at(0).attributes;
            const auto pos = Read<float>(model, attrs.at("POSITION"));
            const auto col = Read<float>(model, attrs.at("COLOR_0"));
            const auto height = Read<float>(model, attrs.at("_HEIGHT"));
            const auto polarity = Read<float>(model, attrs.at("_POLARITY"));
            for (std::size_t v = 0; 3 * v + 2 < pos.size(); ++v) {
                // Exact comparison picks only vertices right on the axis; a negative zero still
                // matches. The sign of z leaves out the vertex on the far side of the planet.
                if (!(pos[3 * v] == 0.0f && pos[3 * v + 1] == 0.0f && pos[3 * v + 2] < 0.0f)) continue;
                ++found;
                // No tolerance: the number eval prints must carry enough digits to read back as
                // the very float stored in the mesh.
                EXPECT_EQ(height[v], evalValue);
                EXPECT_EQ(polarity[v], 0.0f);
                // Vertex colours are linear and the PNG holds sRGB bytes, so they are converted
                // first; one level is left for rounding.
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(ToSrgbByte(col[4 * v + k]), ahead[k], 1) << k;
                EXPECT_EQ(col[4 * v + 3], 1.0f);
            }
        }
        // Several vertices may share this position, and each one is checked. None at all would
        // mean nothing was compared.
        EXPECT_GE(found, 1);
    }
}

}  // namespace
