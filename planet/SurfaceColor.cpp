/*
 * Writes the colour, texture, polar and equator settings into one material and hands it to patch
 * renderers. ApplyToSurface is reached in two ways: from the planet's SurfaceGenerated event,
 * hooked in OnEnabled, and from Apply, which walks the root patches. Because the material is
 * shared, values written while handling one patch show on every patch that holds it. OnEnabled
 * relies on OnCreated having resolved the planet.
 */
#include "planet/SurfaceColor.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "planet/Planet.h"
#include "planet/Surface.h"

namespace planet {

Planet* SurfaceColor::FindPlanet() {
    if (!planet) planet = engine::Handle<Planet>(object().GetComponent<Planet>());
    return planet.get();
}

void SurfaceColor::OnCreated() {
    FindPlanet();
    if (!shader) shader = engine::Shader::Register("TexturedPlanet");  // the planet library's own shader
    if (!material) material = engine::Material::Create(shader);
}

void SurfaceColor::OnEnabled() {
    // Uses the stored handle without a lookup, so nothing is subscribed if OnCreated found no
    // planet.
    Planet* p = planet.get();
    if (!p) return;
    // Captured in place of a raw this, which would dangle if the event outlived the component.
    engine::Handle<SurfaceColor> self(this);
    p->SurfaceGenerated.Subscribe([self](Surface& s) {
        if (SurfaceColor* c = self.get()) c->ApplyToSurface(&s);
    });
}

void SurfaceColor::ApplyToSurface(Surface* surface) {
    if (!surface) return;
    if (!material) material = engine::Material::Create(shader);
    engine::Renderer* renderer = surface->renderer();
    if (!renderer) {
        engine::Log::Error("SurfaceColor: surface " + surface->name() + " has no renderer");
        return;
    }
    renderer->SetSharedMaterial(material);
    engine::Material& m = *renderer->sharedMaterial();
    m.SetFloat("_Value1", value1);
    m.SetFloat("_Value2", value2);
    m.SetFloat("_Value3", value3);
    m.SetFloat("_Brightness", brightness);
    m.SetColor("_Color1", color1);
    m.SetColor("_Color2", color2);
    m.SetColor("_Color3", color3);
    m.SetColor("_Color4", color4);
    m.SetTexture("_Texture1", texture1);
    m.SetTexture("_Texture2", texture2);
    m.SetTexture("_Texture3", texture3);
    m.SetTexture("_Texture4", texture4);
    m.SetVector("_UvScale", textureScales);
    // With the flag off these parameters are left alone, so a material that already received
    // normal maps keeps them until Apply creates a new one.
    if (useBumpMaps) {
        m.SetTexture("_Normal1", normal1);
        m.SetTexture("_Normal2", normal2);
        m.SetTexture("_Normal3", normal3);
        m.SetTexture("_Normal4", normal4);
        m.SetVector("_NormalUvScale", normalScales);
    }
    m.SetColor("_PolarColor", polarColor);
    m.SetFloat("_Polarity", polarity);
    m.SetFloat("_PolarStrenght", polarStrenght);
    m.SetColor("_EquatorColor", equatorColor);
    // Packs three settings into one vector; the defaults give (0.2, 1, 0, 0).
    m.SetVector("_Equator", engine::Vec4(equatorWidth, equatorStrenght, equatorHeight, 0.0f));
}

void SurfaceColor::Apply() {
    Planet* p = FindPlanet();
    if (!p) return;
    material = engine::Material::Create(shader);
    // Copied first: colouring raises no events, but the list must not shift under the walk.
    const std::vector<engine::Handle<Surface>> roots = p->surfaces;
    for (const engine::Handle<Surface>& s : roots) ApplyToSurface(s.get());
}

}  // namespace planet
