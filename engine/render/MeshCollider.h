#pragma once
// MeshCollider: a collider shaped by a mesh. For now it only holds the mesh; the physics
// world picks it up once it exists. Main thread only.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshCollider : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
