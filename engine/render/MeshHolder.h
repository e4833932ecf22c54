#pragma once
// MeshHolder: the component that gives a scene object its mesh. Main thread only.
// The mesh is shared: the holder keeps it alive together with any renderer-side user
// that holds the same pointer.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshHolder : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
