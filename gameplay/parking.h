#pragma once
// parking: the parking bay at the destination. Red from the level start, green within 0.2 s
// (scaled) of arrival (destination::done), on a material instance of its own so other objects
// sharing the material keep their colour. Main thread only.

#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {
class Material;
}

namespace gameplay {

class parking : public engine::Component {
public:
    static constexpr float kInterval = 0.2f;
    static constexpr const char* kColor = "_Color";
    static constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

    parking();

    void OnStarted() override;

    void check();

private:
    void SetColor(const engine::Color& c);
    std::shared_ptr<engine::Material> material_;
};

}  // namespace gameplay
