#pragma once
// Shader: a named surface program, found by name. The GPU programs behind the names belong to
// the renderer backend; here a shader is its identity. Main thread only.
//
//   Shader::Find(name)      the registered shader, or nullptr (the miss is logged)
//   Shader::Register(name)  registers a shader (or returns the one already registered)
//   Shader::IsRegistered(name)
// Built in: "Standard" (plain lit), "Unlit", "UI", "Skybox". Libraries above the engine register their
// own shaders by name; the backend finds each one's program in content/shaders.

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Shader {
public:
    explicit Shader(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    static std::shared_ptr<Shader> Find(std::string_view name);
    static std::shared_ptr<Shader> Register(std::string_view name);
    static bool IsRegistered(std::string_view name);

private:
    std::string name_;
};

}  // namespace engine
