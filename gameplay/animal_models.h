#pragma once
// animal_models: the animal picker. Tags one of its six animals "Player" (the rest
// "notselected") and steps to the next one, wrapping after the sixth, when the GUI button
// "Next Animal" is pressed. Main thread only.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

class animal_models : public engine::Component {
public:
    static constexpr int kCount = 6;
    static constexpr const char* kButton = "Next Animal";

    std::vector<engine::Handle<engine::SceneObject>> animals;  // indices 0..5
    int counter = 0;

    animal_models();

    void OnStarted() override;
    void OnGui() override;

    // Untags the previously picked animal, tags animal `counter` "Player" and logs `counter`.
    void select();

private:
    void Tag(int index, const char* tag) const;
};

}  // namespace gameplay
