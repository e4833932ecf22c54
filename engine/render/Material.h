#pragma once
// Material: a shader plus named parameters (floats, colours, 4-vectors, textures). Main thread
// only. Parameters exist once set; they are kept in the order they were first set (properties()).
// Setting a name again replaces its value (and its kind). Getters of an absent parameter, or of
// one of another kind, return the zero value (0, clear colour, zero vector, no texture).
// A texture parameter set to no texture still exists (HasProperty is true).

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
public:
    enum class PropertyKind { Float, Color, Vector, Texture };
    struct Property {
        std::string name;
        std::variant<float, Color, Vec4, std::shared_ptr<Texture>> value;
        PropertyKind kind() const { return static_cast<PropertyKind>(value.index()); }
    };

    explicit Material(std::shared_ptr<Shader> shader);
    static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader) {
        return std::make_shared<Material>(std::move(shader));
    }

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }
    std::string name;

    void SetFloat(std::string_view name, float value);
    void SetColor(std::string_view name, const Color& value);
    void SetVector(std::string_view name, const Vec4& value);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> value);

    float GetFloat(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    Vec4 GetVector(std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;

    bool HasProperty(std::string_view name) const { return Lookup(name) != nullptr; }
    const std::vector<Property>& properties() const { return properties_; }

private:
    const Property* Lookup(std::string_view name) const;
    template <class T>
    void Set(std::string_view name, T value);

    std::shared_ptr<Shader> shader_;
    std::vector<Property> properties_;
};

}  // namespace engine
