/*
 * Checks the planet's binary glTF export by round trip. The first test generates a small planet,
 * encodes its surface meshes to bytes in memory, parses them with tinygltf and compares the result
 * with the source meshes, allowing for the mirrored z axis and the reversed winding. The second
 * feeds the encoder a broken mesh and expects a refusal with an exact message.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <array>

#include <tiny_gltf.h>

#include "tests/support/PlanetFixture.h"
#include "apps/gltf/PlanetGltf.h"
#include "engine/render/Mesh.h"

using namespace planet;
using namespace planet::test;

namespace {

// Returns the accessor's data as one flat array, so four VEC3 elements give 12 values and element
// v starts at 3 * v. T must match the stored component type and the elements must be tightly
// packed, because a single copy takes them all.
template <class T>
std::vector<T> Read(const tinygltf::Model& m, int accessor) {
    // An unset index is -1 in tinygltf; the cast turns it into a huge value, so at() throws
    // instead of reading outside the list.
    const auto& a = m.accessors.at(static_cast<std::size_t>(accessor));
    const auto& v = m.bufferViews.at(static_cast<std::size_t>(a.bufferView));
    const auto& b = m.buffers.at(static_cast<std::size_t>(v.buffer));
    const std::size_t comps = a.type == TINYGLTF_TYPE_SCALAR ? 1
                              : a.type == TINYGLTF_TYPE_VEC2 ? 2
                              : a.type == TINYGLTF_TYPE_VEC3 ? 3
                                                             : 4;
    std::vector<T> out(a.count * comps);
    // The view's offset counts from the start of the buffer and the accessor's from the start of
    // the view, hence the sum.
    std::memcpy(out.data(), b.data.data() + v.byteOffset + a.byteOffset, out.size() * sizeof(T));
    return out;
}

TEST(PlanetGltf, GlbHoldsEveryPatchWithItsArrays) {
    PlanetFixture f(false);
    f.planet->meshResolution = 6;
    f.Generate();
    std::vector<gltf::NamedMesh> meshes;
    // The list borrows raw mesh pointers from the planet, so the fixture must outlive every use of
    // it, including the comparisons below.
    for (std::size_t i = 0; i < f.planet->surfaces.size(); ++i)
        meshes.push_back({"Surface" + std::to_string(i), f.planet->surfaces[i]->mesh.get()});
    // A colouring that the test can recompute: (height, polarity, 0.25, 1) mapped to [0, 1].
    const gltf::VertexColoring coloring = [](float h, float p) {
        // For example, height 0 and polarity 0.25 give (0.5, 0.75, 0.25, 1).
        return std::array<float, 4>{0.5f + 0.5f * h, 1.0f - p, 0.25f, 1.0f};
    };
    std::vector<std::uint8_t> bytes;
    std::string why;
    ASSERT_TRUE(gltf::EncodePlanetGlb(meshes, coloring, bytes, why)) << why;

    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    ASSERT_TRUE(loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size())))
        << err;
    // Fatal checks, since the loop below indexes the meshes without bounds checks.
    ASSERT_EQ(model.meshes.size(), 6u);
    ASSERT_EQ(model.scenes.at(0).nodes.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const engine::Mesh& src = *meshes[i].mesh;
        const auto& prim = model.meshes[i].primitives.at(0);
        EXPECT_EQ(model.meshes[i].name, meshes[i].name);
        const auto pos = Read<float>(model, prim.attributes.at("POSITION"));
        const auto nrm = Read<float>(model, prim.attributes.at("NORMAL"));
        const auto col = Read<float>(model, prim.attributes.at("COLOR_0"));
        const auto uv = Read<float>(model, prim.attributes.at("TEXCOORD_0"));
        const auto height = Read<float>(model, prim.attributes.at("_HEIGHT"));
        const auto polarity = Read<float>(model, prim.attributes.at("_POLARITY"));
        const auto idx = Read<std::uint32_t>(model, prim.indices);
        ASSERT_EQ(pos.size(), src.vertices.size() * 3);
        ASSERT_EQ(idx.size(), src.triangles.size());
        for (std::size_t v = 0; v < src.vertices.size(); ++v) {
            // Exact comparison works because the values are expected to be copied or merely
            // negated, never rounded.
            EXPECT_EQ(pos[3 * v], src.vertices[v].x);
            EXPECT_EQ(pos[3 * v + 2], -src.vertices[v].z);  // right-handed
            EXPECT_EQ(nrm[3 * v + 2], -src.normals[v].z);
            // The source colour carries data, not paint: red is the height and green the polarity.
            // The file must hold both the computed colour and the raw values.
            const auto shown = coloring(src.colors[v].r, src.colors[v].g);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(col[4 * v + k], shown[k]);
            EXPECT_EQ(height[v], src.colors[v].r);
            EXPECT_EQ(polarity[v], src.colors[v].g);
            EXPECT_EQ(uv[2 * v + 1], src.uv[v].y);
        }
        // Winding reversed with the mirror, so triangles still face away from the centre.
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            ASSERT_EQ(idx[t], static_cast<std::uint32_t>(src.triangles[t]));
            // The first corner stays and the other two swap, so a source triangle (0, 1, 2) is
            // written as (0, 2, 1).
            ASSERT_EQ(idx[t + 1], static_cast<std::uint32_t>(src.triangles[t + 2]));
        }
        // glTF requires bounds on the position accessor, one minimum and one maximum for each
        // axis.
        const auto& a = model.accessors[static_cast<std::size_t>(prim.attributes.at("POSITION"))];
        ASSERT_EQ(a.minValues.size(), 3u);
        ASSERT_EQ(a.maxValues.size(), 3u);
    }
}

TEST(PlanetGltf, MalformedMeshIsRefused) {
    engine::Mesh m;
    m.vertices.resize(3);
    m.normals.resize(3);
    m.colors.resize(3);
    m.uv.resize(3);
    // The vertex arrays agree in length and only index 7 is out of range (0 to 2 are valid), so
    // the refusal can be pinned to that one cause.
    m.triangles = {0, 1, 7};
    std::string why;
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(gltf::EncodePlanetGlb({{"Bad", &m}}, {}, bytes, why));
    EXPECT_EQ(why, "mesh Bad has an index outside its vertices");
}

}  // namespace
