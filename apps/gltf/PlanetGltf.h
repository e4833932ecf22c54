#pragma once
// PlanetGltf: encodes patch meshes of a planet as a glTF binary (.glb), one mesh and one node
// per patch, with positions, normals, texture coordinates, the colours a viewer should show
// (COLOR_0, linear RGBA, from the caller's colouring of each vertex's height value and polarity)
// and the height value and polarity themselves as the custom attributes _HEIGHT and _POLARITY
// (the red and green channels of the patch's vertex colours).
//
// The planet's space is left-handed (+y up, +z forward) and glTF's right-handed (+y up, +z
// toward the viewer): positions and normals are written with z negated and every triangle
// with its winding reversed, so the mesh looks the same and faces outward in a glTF viewer.
// Main thread (reads meshes).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace gltf {

struct NamedMesh {
    std::string name;
    const engine::Mesh* mesh = nullptr;
};

// The linear RGBA colour shown at a vertex of height value `height` and polarity `polarity`.
using VertexColoring = std::function<std::array<float, 4>(float height, float polarity)>;

// The .glb bytes of `meshes` in `out`. False with `why` set when a mesh is malformed (arrays of
// different lengths, an index outside the vertices) or the encoder fails.
bool EncodePlanetGlb(const std::vector<NamedMesh>& meshes, const VertexColoring& coloring,
                     std::vector<std::uint8_t>& out, std::string& why);

}  // namespace gltf
