/*
 * Turns the scene tree and the global settings into one draw list per enabled camera and passes
 * the lists to a backend. Collect walks the active objects once for cameras, a light and mesh
 * candidates, then culls, measures and sorts those candidates for each camera. OnRender and
 * Capture both begin with it, so each overwrites the shared lists_. The lists hold raw pointers to
 * meshes and materials and must be used before the scene drops those objects.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// An object still to visit, with its parent's finished world matrix, so no step has to climb back
// up the tree.
struct Walk {
    const SceneObject* object;
    Mat4 parentWorld;
};

enum class Kind : unsigned char { Other, Renderer, MeshHolder, Camera, Light };

// The kind of a component, with the verdict cached per dynamic type (a scene has few types).
Kind KindOf(const Component& c) {
    struct Entry {
        const std::type_info* type;
        Kind kind;
    };
    // Grows by one entry per new dynamic type and is searched linearly; the casts below run only
    // on the first sight of a type.
    static std::vector<Entry> cache;
    const std::type_info& t = typeid(c);
    for (const Entry& e : cache)
        if (*e.type == t) return e.kind;
    Kind k = Kind::Other;
    // dynamic_cast also accepts derived classes, so a subclass of Renderer is treated as a
    // Renderer.
    if (dynamic_cast<const Renderer*>(&c))
        k = Kind::Renderer;
    else if (dynamic_cast<const MeshHolder*>(&c))
        k = Kind::MeshHolder;
    else if (dynamic_cast<const Camera*>(&c))
        k = Kind::Camera;
    else if (dynamic_cast<const Light*>(&c))
        k = Kind::Light;
    cache.push_back({&t, k});
    return k;
}

// The part of a draw item that does not depend on the camera, gathered once and tested against
// each camera's frustum.
struct Candidate {
    const Mesh* mesh;
    const Material* material;
    Mat4 model;
    Bounds world;
    bool castShadows, receiveShadows;
};

// Materials with "_Queue" >= 3000 are drawn blended, after the opaque ones.
bool Blended(const Material* m) { return m && m->GetFloat("_Queue") >= 3000.0f; }

}  // namespace

RenderSystem::RenderSystem(Engine& engine, RenderBackend* backend)
    : engine_(engine), backend_(backend ? backend : &headless_) {
    engine_.AddModule(*this);
}

RenderSystem::~RenderSystem() { engine_.RemoveModule(*this); }

const std::vector<RenderList>& RenderSystem::Collect() {
    // Kept between calls to reuse their capacity. They are cleared first because the old entries
    // point at objects that may be gone.
    static thread_local std::vector<Candidate> candidates;
    static thread_local std::vector<Walk> stack;
    candidates.clear();
    stack.clear();
    std::vector<const Camera*> cameras;
    const Light* light = nullptr;
    Mat4 lightWorld(1.0f);

    for (const auto& root : engine_.scene().roots()) stack.push_back({root.get(), Mat4(1.0f)});
    while (!stack.empty()) {
        const Walk w = stack.back();
        stack.pop_back();
        const SceneObject& o = *w.object;
        // Skipping here also skips the whole subtree, since the children are pushed only at the
        // end of the loop body.
        if (!o.activeInHierarchy()) continue;
        const Mat4 world = w.parentWorld * o.transform().localMatrix();
        const Renderer* renderer = nullptr;
        const MeshHolder* holder = nullptr;
        for (const auto& c : o.components()) {
            switch (KindOf(*c)) {
                case Kind::Renderer:
                    if (!renderer && c->enabled()) renderer = static_cast<const Renderer*>(c.get());
                    break;
                case Kind::MeshHolder:
                    // Unlike the other kinds, a holder is taken without checking its enabled flag.
                    if (!holder) holder = static_cast<const MeshHolder*>(c.get());
                    break;
                case Kind::Camera:
                    if (c->enabled()) cameras.push_back(static_cast<const Camera*>(c.get()));
                    break;
                case Kind::Light:
                    if (!light && c->enabled()) {
                        light = static_cast<const Light*>(c.get());
                        lightWorld = world;
                    }
                    break;
                case Kind::Other:
                    break;
            }
        }
        // Decided after the component loop because renderer and holder may come in either order. A
        // null material is let through and reaches the backend as a null pointer.
        if (renderer && holder && holder->mesh && !holder->mesh->triangles.empty()) {
            const Mesh* mesh = holder->mesh.get();
            candidates.push_back({mesh, renderer->sharedMaterial().get(), world,
                                  Frustum::Transform(mesh->bounds(), world), renderer->castShadows,
                                  renderer->receiveShadows});
        }
        const auto& children = o.children();
        // Pushed in reverse so that the first child is popped, and so visited, first.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({it->get(), world});
    }

    // Stable, so cameras of equal depth keep the order in which the walk found them.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    lists_.resize(cameras.size());
    const bool shadowsAllowed = Screen::qualityLevel() > 0;
    for (std::size_t ci = 0; ci < cameras.size(); ++ci) {
        const Camera& cam = *cameras[ci];
        RenderList& l = lists_[ci];
        // Lists are reused from the last call to keep their item storage, so a field not assigned
        // below would carry an old value.
        l.items.clear();
        l.view = cam.worldToCameraMatrix();
        l.projection = cam.projectionMatrix();
        l.cameraPosition = cam.transform().position();
        l.nearPlane = cam.nearClipPlane;
        l.farPlane = cam.farClipPlane;
        l.fieldOfView = cam.fieldOfView;
        l.width = cam.pixelWidth();
        l.height = cam.pixelHeight();
        l.clear = cam.clearFlags;
        l.background = cam.backgroundColor;
        l.skybox = RenderSettings::skybox.get();
        l.firstOfFrame = ci == 0;
        // Without a light, the direction, colour and strength keep earlier values; readers must
        // check lightOn first.
        l.lightOn = light != nullptr;
        if (light) {
            // The light shines along its local +Z axis. A w of 0 leaves out the translation, and
            // normalizing removes the scale.
            l.lightDirection = glm::normalize(Vec3(lightWorld * Vec4(0, 0, 1, 0)));
            l.lightColor = Color(light->color.r * light->intensity, light->color.g * light->intensity,
                                 light->color.b * light->intensity, 1.0f);
            l.shadows = light->shadows && shadowsAllowed;
            l.shadowStrength = light->shadowStrength;
        } else {
            l.shadows = false;
        }
        l.shadowDistance = RenderSettings::shadowDistance;
        l.ambient = RenderSettings::ambientLight;
        l.fog = RenderSettings::fog;
        l.fogMode = RenderSettings::fogMode;
        l.fogColor = RenderSettings::fogColor;
        l.fogDensity = RenderSettings::fogDensity;
        l.fogStart = RenderSettings::fogStartDistance;
        l.fogEnd = RenderSettings::fogEndDistance;
        l.time = engine_.time().realtimeSinceStartup();

        // Projection times view gives planes in world space, matching the world-space bounds of
        // the candidates.
        const Frustum frustum = Frustum::FromMatrix(l.projection * l.view);
        // GLM stores columns, so the transpose exposes the row. Its dot product with the centre
        // plus forwardW is the centre's view-space z without a full matrix product: a third row of
        // (0,0,1,10) and a centre of (0,0,5) give 15.
        const Vec3 forward = Vec3(glm::transpose(l.view)[2]);  // the view matrix's third row
        const float forwardW = l.view[3][2];
        std::size_t culled = 0;
        for (const Candidate& c : candidates) {
            if (!frustum.Intersects(c.world)) {
                ++culled;
                continue;
            }
            l.items.push_back({c.mesh, c.material, c.model, glm::dot(forward, c.world.center) + forwardW, c.castShadows,
                               c.receiveShadows});
        }
        l.culled = culled;
        // Opaque by material, then front to back; blended after them, back to front.
        const Material* lastMaterial = nullptr;
        bool lastBlended = false;
        // Remembers the last answer, so a run of items sharing a material does one lookup by name.
        // The initial null and false agree with Blended(nullptr); a material without "_Queue"
        // reads 0 and is opaque.
        auto blended = [&](const Material* m) {
            if (m != lastMaterial) {
                lastMaterial = m;
                lastBlended = Blended(m);
            }
            return lastBlended;
        };
        // Stability keeps the blended items in walk order, which the last sort falls back on for
        // equal depths.
        const auto firstBlended = std::stable_partition(l.items.begin(), l.items.end(),
                                                        [&](const DrawItem& d) { return !blended(d.material); });
        // Groups opaque items by material address, so depth orders them only within one material:
        // depths 5 and 2 become 2 and 5. The order of the groups can differ between runs.
        std::sort(l.items.begin(), firstBlended, [](const DrawItem& a, const DrawItem& b) {
            return a.material != b.material ? a.material < b.material : a.viewDepth < b.viewDepth;
        });
        // Blending mixes with what is already drawn, so farther items must come first, whatever
        // their material.
        std::stable_sort(firstBlended, l.items.end(),
                         [](const DrawItem& a, const DrawItem& b) { return a.viewDepth > b.viewDepth; });
    }
    return lists_;
}

// Present runs once after the last camera, and also when there are no cameras.
void RenderSystem::OnRender() {
    Collect();
    for (const RenderList& l : lists_) backend_->Draw(l);
    backend_->Present();
}

bool RenderSystem::Capture(const std::filesystem::path& file, int superSize) {
    // A scale of 0 or less becomes 1.
    return backend_->Capture(Collect(), file, superSize < 1 ? 1 : superSize);
}

// --- HeadlessRenderBackend ---

void HeadlessRenderBackend::Draw(const RenderList& list) { building_.push_back(list); }

// A moved-from vector has no guaranteed content, so clear() makes sure the next frame starts
// empty.
void HeadlessRenderBackend::Present() {
    last_ = std::move(building_);
    building_.clear();
    ++frames_;
}

bool HeadlessRenderBackend::Capture(const std::vector<RenderList>&, const std::filesystem::path& file, int) {
    captures.push_back(file);
    return false;  // nothing is written without a GPU renderer
}

}  // namespace engine
