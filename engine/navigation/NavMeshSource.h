#pragma once
// NavMeshSource: static geometry that the navigation mesh is baked from. Main thread only.
//
// The shape is in the object's local space and follows its transform at bake time. A walkable
// source's faces that slope no more than the bake's maximum slope become floor the agents
// walk on; a source that is not walkable (a building, a wall) only blocks. A source also counts
// as walkable when its object carries the bake's walkable tag. Inactive objects and disabled
// sources are left out. Changing a source changes nothing until the next bake.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine::navigation {

class NavMeshSource : public Component {
public:
    enum class Shape { Box, Triangles };

    Shape shape = Shape::Box;
    Vec3 center{0.0f};            // Box: centre of the box
    Vec3 size{1.0f, 1.0f, 1.0f};  // Box: edge lengths
    std::vector<Vec3> vertices;   // Triangles: vertex positions
    std::vector<int> indices;     // Triangles: three vertex indices per triangle
    bool walkable = false;

    // Sets the shape to a box of `size` centred at `center`.
    NavMeshSource& SetBox(const Vec3& boxSize, const Vec3& boxCenter = Vec3(0.0f));
    // Sets the shape to the triangles (three indices each; the facing does not matter).
    NavMeshSource& SetTriangles(std::vector<Vec3> triangleVertices, std::vector<int> triangleIndices);
};

}  // namespace engine::navigation
