/*
 * Polls the static destination::done and repaints the bay to match, so neither object needs a
 * reference to the other. OnStarted has to create `material_` before its first SetColor call.
 */
#include "gameplay/parking.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "gameplay/destination.h"

namespace gameplay {

parking::parking() {
    RegisterOperation("check", [this] { check(); });
}

void parking::OnStarted() {
    if (auto* r = object().GetComponent<engine::Renderer>()) {
        // The bay's own instance: a copy of the shared material (or a plain one).
        material_ = r->sharedMaterial() ? std::make_shared<engine::Material>(*r->sharedMaterial())
                                        : engine::Material::Create(nullptr);
        r->SetSharedMaterial(material_);
    }
    SetColor(kRed);
    CallRepeating("check", kInterval, kInterval);
}

void parking::check() { SetColor(destination::done ? kGreen : kRed); }

void parking::SetColor(const engine::Color& c) {
    // Without a Renderer `material_` stays null, and the repeating check then changes nothing.
    if (material_) material_->SetColor(kColor, c);
}

}  // namespace gameplay
