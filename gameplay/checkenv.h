#pragma once
// checkenv: when created, copies the resource template "env prefab" (the level's environment)
// into the scene once and keeps the copy in `go`; a missing template spawns nothing.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

class checkenv : public engine::Component {
public:
    static constexpr const char* kTemplate = "env prefab";

    engine::Handle<engine::SceneObject> go;

    void OnCreated() override;
};

}  // namespace gameplay
