#pragma once
// Renderer: draws the mesh of its object's MeshHolder with a material. Main thread only.
// Whether it draws is the component's enabled flag (SetEnabled / enabled()).
//
//   castShadows / receiveShadows   shadow flags (default true)
//   sharedMaterial / SetSharedMaterial   the material, shared with every renderer that holds it:
//                                        a parameter set on it is seen by all of them

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Component {
public:
    bool castShadows = true;
    bool receiveShadows = true;

    const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { sharedMaterial_ = std::move(material); }

private:
    std::shared_ptr<Material> sharedMaterial_;
};

}  // namespace engine
