#pragma once
// SurfaceColor: gives a planet's surface patches their look. Owns one material on the
// "TexturedPlanet" shader, fills its parameters from the fields below and makes it the shared
// material of every patch whose mesh has just been applied (the planet's SurfaceGenerated).
// All patches share the one material. Main thread only.
//
//   OnCreated        planet (default: the Planet on this object), shader ("TexturedPlanet"),
//                    material (new, on shader)
//   OnEnabled        subscribes ApplyToSurface to planet->SurfaceGenerated (each enabling adds
//                    one more subscription; none is removed, so a disabled component still
//                    colours new patches). The handler does nothing once this component is gone.
//   ApplyToSurface   gives one patch the material and sets every parameter on it
//   Apply            a fresh material for the planet's root patches

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace planet {

class Planet;
class Surface;

class SurfaceColor : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Handle<Planet> planet;
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Shader> shader;
    float value1 = 0.33f;
    float value2 = 0.66f;
    float value3 = 1.0f;
    float brightness = 1.0f;
    engine::Color color1{97 / 255.0f, 94 / 255.0f, 66 / 255.0f, 1};
    engine::Color color2{194 / 255.0f, 188 / 255.0f, 132 / 255.0f, 1};
    engine::Color color3{115 / 255.0f, 183 / 255.0f, 101 / 255.0f, 1};
    engine::Color color4{255 / 255.0f, 244 / 255.0f, 215 / 255.0f, 1};
    std::shared_ptr<engine::Texture> texture1, texture2, texture3, texture4;
    engine::Vec4 textureScales{1, 1, 1, 1};
    bool useBumpMaps = false;
    std::shared_ptr<engine::Texture> normal1, normal2, normal3, normal4;
    engine::Vec4 normalScales{1, 1, 1, 1};
    float polarity = 0.8f;
    float polarStrenght = 1.0f;
    engine::Color polarColor{1, 1, 1, 1};
    float equatorWidth = 0.2f;
    float equatorStrenght = 1.0f;
    float equatorHeight = 0.0f;
    engine::Color equatorColor{200 / 255.0f, 85 / 255.0f, 0, 1};

    // --- hooks ---
    void OnCreated() override;
    void OnEnabled() override;

    // --- operations ---
    // Gives `surface` the material and sets every parameter (nothing for a null surface).
    void ApplyToSurface(Surface* surface);
    // A new material on `shader` replaces `material`; the planet's root patches get it.
    void Apply();

private:
    Planet* FindPlanet();
};

}  // namespace planet
