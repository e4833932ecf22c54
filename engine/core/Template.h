#pragma once
// Template: an object tree kept as a resource or built by code, copied into the scene on
// Instantiate. A template is a builder that creates a fresh tree (with its components and the
// references between them) each time. An empty template instantiates nothing and logs it.
// Main thread only.

#include <functional>
#include <string>

#include "engine/math/Math.h"

namespace engine {

class Scene;
class SceneObject;

class Template {
public:
    using Builder = std::function<SceneObject&(Scene& scene, SceneObject* parent)>;

    Template() = default;
    Template(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}

    const std::string& name() const { return name_; }
    bool empty() const { return !build_; }
    explicit operator bool() const { return !empty(); }

    // A new copy under `parent` (nullptr: a root), or nullptr for an empty template.
    SceneObject* Instantiate(Scene& scene, SceneObject* parent = nullptr) const;
    // The same, placed at a world position and rotation.
    SceneObject* Instantiate(Scene& scene, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr) const;

private:
    std::string name_;
    Builder build_;
};

}  // namespace engine
