/*
 * Creates object trees in a scene by running a stored builder, and can then place the new tree at
 * a world pose.
 */
#include "engine/core/Template.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

SceneObject* Template::Instantiate(Scene& scene, SceneObject* parent) const {
    if (!build_) {
        Log::Error("template '" + name_ + "' is empty: nothing instantiated");
        return nullptr;
    }
    Scene::ActivationBatch batch(scene);
    return &build_(scene, parent);
}

SceneObject* Template::Instantiate(Scene& scene, const Vec3& position, const Quat& rotation,
                                   SceneObject* parent) const {
    // The empty case goes to the other overload, which logs it and returns nullptr.
    if (!build_) return Instantiate(scene, parent);
    // The batch spans both building and placing, so it closes after the pose is set.
    Scene::ActivationBatch batch(scene);
    SceneObject& o = build_(scene, parent);
    o.transform().SetPositionAndRotation(position, rotation);
    return &o;
}

}  // namespace engine
