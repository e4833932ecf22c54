/*
 * Turns in-memory patch meshes into one binary glTF byte string. EncodePlanetGlb checks each mesh,
 * rebuilds its arrays in glTF's handedness, then stores each array through AddView (raw bytes) and
 * AddAccessor (their element type), whose returned indices tie the primitive together. All arrays
 * share buffer 0 of the model, which has to exist before the first AddView. The finished model is
 * serialised to a string stream and copied out, so a failure part way leaves the caller's bytes as
 * they were.
 */
#include "apps/gltf/PlanetGltf.h"

#include <cstring>
#include <limits>
#include <sstream>

#include <tiny_gltf.h>

namespace gltf {

namespace {

// Appends `count` elements of `bytes` each to the buffer (4-byte aligned) and returns the view.
int AddView(tinygltf::Model& model, const void* data, std::size_t size, int target) {
    // Takes a reference to buffer 0, so the model needs at least one buffer by now. The padding
    // puts the view on a 4-byte boundary, as float and 32-bit index data require: a 10-byte buffer
    // grows to 12 and the view starts at 12.
    auto& buffer = model.buffers[0].data;
    while (buffer.size() % 4 != 0) buffer.push_back(0);
    const std::size_t offset = buffer.size();
    buffer.resize(offset + size);
    // With size 0 the data pointer may be null, and memcpy must not be given a null pointer even
    // for zero bytes.
    if (size) std::memcpy(buffer.data() + offset, data, size);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = size;
    view.target = target;
    model.bufferViews.push_back(view);
    return static_cast<int>(model.bufferViews.size() - 1);
}

// Describes one whole view as `count` typed elements and returns the accessor's index. Since every
// array gets a view of its own, the offset inside it stays 0. Bounds left empty are simply not
// given.
int AddAccessor(tinygltf::Model& model, int view, int componentType, int type, std::size_t count,
                std::vector<double> min = {}, std::vector<double> max = {}) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.byteOffset = 0;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    a.minValues = std::move(min);
    a.maxValues = std::move(max);
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size() - 1);
}

}  // namespace

// Every NamedMesh must carry a non-null mesh, as the pointer is dereferenced at once. `why` is
// written only on failure and `out` only on success.
bool EncodePlanetGlb(const std::vector<NamedMesh>& meshes, const VertexColoring& coloring,
                     std::vector<std::uint8_t>& out, std::string& why) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "terrain-tool mesh";
    model.buffers.emplace_back();
    tinygltf::Scene scene;
    scene.name = "Planet";

    for (const NamedMesh& named : meshes) {
        const engine::Mesh& m = *named.mesh;
        const std::size_t n = m.vertices.size();
        // The loops below index every array with the same i and read triangles in threes, so these
        // lengths have to agree before anything is read.
        if (m.normals.size() != n || m.colors.size() != n || m.uv.size() != n || m.triangles.size() % 3 != 0) {
            why = "mesh " + named.name + " has arrays of different lengths";
            return false;
        }
        std::vector<float> positions, normals, colors, uvs, heights, polarities;
        positions.reserve(n * 3);
        normals.reserve(n * 3);
        colors.reserve(n * 4);
        uvs.reserve(n * 2);
        heights.reserve(n);
        polarities.reserve(n);
        // Starting from reversed infinities lets the first vertex set both bounds without a
        // special case.
        std::vector<double> lo(3, std::numeric_limits<double>::infinity()),
            hi(3, -std::numeric_limits<double>::infinity());
        for (std::size_t i = 0; i < n; ++i) {
            // Bounds are taken from the negated z, so they match the stored data: source z from 1
            // to 5 gives lo -5 and hi -1.
            const float p[3] = {m.vertices[i].x, m.vertices[i].y, -m.vertices[i].z};
            for (int k = 0; k < 3; ++k) {
                positions.push_back(p[k]);
                lo[k] = std::min(lo[k], static_cast<double>(p[k]));
                hi[k] = std::max(hi[k], static_cast<double>(p[k]));
            }
            normals.insert(normals.end(), {m.normals[i].x, m.normals[i].y, -m.normals[i].z});
            const float height = m.colors[i].r, polarity = m.colors[i].g;
            // An empty coloring function gives opaque white at every vertex.
            const std::array<float, 4> shown =
                coloring ? coloring(height, polarity) : std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f};
            colors.insert(colors.end(), shown.begin(), shown.end());
            heights.push_back(height);
            polarities.push_back(polarity);
            uvs.insert(uvs.end(), {m.uv[i].x, m.uv[i].y});
        }
        std::vector<std::uint32_t> indices;
        indices.reserve(m.triangles.size());
        for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
            // Swapping the last two corners reverses the winding, which mirroring z would
            // otherwise turn inside out: (7, 8, 9) is stored as (7, 9, 8).
            for (std::size_t k : {0u, 2u, 1u}) {
                const std::int32_t v = m.triangles[t + k];
                // The sign is tested before the cast, since a negative index would become a huge
                // unsigned one.
                if (v < 0 || static_cast<std::size_t>(v) >= n) {
                    why = "mesh " + named.name + " has an index outside its vertices";
                    return false;
                }
                indices.push_back(static_cast<std::uint32_t>(v));
            }
        }
        // Empty meshes get no mesh or node, but only after the checks: a mesh without vertices
        // that still has triangles is reported as an error.
        if (n == 0 || indices.empty()) continue;

        tinygltf::Primitive prim;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        constexpr int kArray = TINYGLTF_TARGET_ARRAY_BUFFER;
        constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
        // Only positions carry bounds, because glTF requires min and max on the POSITION accessor.
        // Each float takes 4 bytes, hence the sizes.
        prim.attributes["POSITION"] = AddAccessor(model, AddView(model, positions.data(), positions.size() * 4, kArray),
                                                  kFloat, TINYGLTF_TYPE_VEC3, n, lo, hi);
        prim.attributes["NORMAL"] = AddAccessor(model, AddView(model, normals.data(), normals.size() * 4, kArray),
                                                kFloat, TINYGLTF_TYPE_VEC3, n);
        prim.attributes["COLOR_0"] =
            AddAccessor(model, AddView(model, colors.data(), colors.size() * 4, kArray), kFloat, TINYGLTF_TYPE_VEC4, n);
        prim.attributes["TEXCOORD_0"] =
            AddAccessor(model, AddView(model, uvs.data(), uvs.size() * 4, kArray), kFloat, TINYGLTF_TYPE_VEC2, n);
        // glTF reserves names with a leading underscore for application-specific attributes.
        prim.attributes["_HEIGHT"] = AddAccessor(model, AddView(model, heights.data(), heights.size() * 4, kArray),
                                                 kFloat, TINYGLTF_TYPE_SCALAR, n);
        prim.attributes["_POLARITY"] = AddAccessor(
            model, AddView(model, polarities.data(), polarities.size() * 4, kArray), kFloat, TINYGLTF_TYPE_SCALAR, n);
        prim.indices =
            AddAccessor(model, AddView(model, indices.data(), indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                        TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, indices.size());
        tinygltf::Mesh mesh;
        mesh.name = named.name;
        mesh.primitives.push_back(prim);
        model.meshes.push_back(mesh);
        tinygltf::Node node;
        node.name = named.name;
        // The index comes from the model's own list, not from the position in `meshes`, since
        // skipped meshes make the two differ.
        node.mesh = static_cast<int>(model.meshes.size() - 1);
        model.nodes.push_back(node);
        scene.nodes.push_back(static_cast<int>(model.nodes.size() - 1));
    }
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    // Encoded in memory: the caller writes the file (and checks that write).
    tinygltf::TinyGLTF writer;
    std::ostringstream stream;
    // The two flags ask for compact JSON and for the binary container. The stream's state is
    // tested too, so a failed write is not taken for success.
    if (!writer.WriteGltfSceneToStream(&model, stream, false, true) || !stream) {
        why = "the glTF encoder failed";
        return false;
    }
    const std::string bytes = stream.str();
    out.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace gltf
