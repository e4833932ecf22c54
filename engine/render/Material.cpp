/*
 * Keeps a material's shader and a flat list of named values, each holding one type at a time. The
 * typed setters go through Set, which overwrites or appends, and the getters go through Lookup and
 * fall back to a default when the name is absent or holds another type.
 */
#include "engine/render/Material.h"

namespace engine {

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    // Reads the member because the parameter has already been moved from; a null shader leaves the
    // name untouched.
    if (shader_) name = shader_->name();
}

// Linear search; the pointer it returns is invalidated once Set appends and the vector
// reallocates.
const Material::Property* Material::Lookup(std::string_view n) const {
    for (const Property& p : properties_)
        if (p.name == n) return &p;
    return nullptr;
}

template <class T>
void Material::Set(std::string_view n, T value) {
    for (Property& p : properties_) {
        if (p.name == n) {
            // Replaces the type too: after SetFloat("a", 2) and SetColor("a", c), GetFloat("a")
            // gives 0.
            p.value = std::move(value);
            return;
        }
    }
    properties_.push_back(Property{std::string(n), std::move(value)});
}

void Material::SetFloat(std::string_view n, float v) { Set(n, v); }
void Material::SetColor(std::string_view n, const Color& v) { Set(n, v); }
void Material::SetVector(std::string_view n, const Vec4& v) { Set(n, v); }
void Material::SetTexture(std::string_view n, std::shared_ptr<Texture> v) { Set(n, std::move(v)); }

float Material::GetFloat(std::string_view n) const {
    const Property* p = Lookup(n);
    const float* v = p ? std::get_if<float>(&p->value) : nullptr;
    return v ? *v : 0.0f;
}

Color Material::GetColor(std::string_view n) const {
    const Property* p = Lookup(n);
    const Color* v = p ? std::get_if<Color>(&p->value) : nullptr;
    return v ? *v : Color::Clear();
}

Vec4 Material::GetVector(std::string_view n) const {
    const Property* p = Lookup(n);
    const Vec4* v = p ? std::get_if<Vec4>(&p->value) : nullptr;
    return v ? *v : Vec4(0.0f);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view n) const {
    const Property* p = Lookup(n);
    const auto* v = p ? std::get_if<std::shared_ptr<Texture>>(&p->value) : nullptr;
    // A stored null texture and a missing name look the same to the caller.
    return v ? *v : nullptr;
}

}  // namespace engine
