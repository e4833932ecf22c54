#pragma once
// PlanetGltf: writes patch meshes of a planet as a glTF binary (.glb) file, one mesh and one
// node per patch, with positions, normals, vertex colours (red = height value, green =
// polarity, blue 0, alpha 1) and texture coordinates.
//
// The planet's space is left-handed (+y up, +z forward) and glTF's right-handed (+y up, +z
// toward the viewer): positions and normals are written with z negated and every triangle
// with its winding reversed, so the mesh looks the same and faces outward in a glTF viewer.
// Main thread (reads meshes).

#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace gltf {

struct NamedMesh {
    std::string name;
    const engine::Mesh* mesh = nullptr;
};

// Writes `meshes` to `path`. False with `why` set when the file cannot be written or a mesh is
// malformed (arrays of different lengths, an index outside the vertices).
bool WritePlanetGlb(const std::vector<NamedMesh>& meshes, const std::string& path, std::string& why);

}  // namespace gltf
