/*
 * Drops physical balls in front of the viewer and bounds how many are alive. Attach prepares the
 * planet's collider settings, OnStarted makes sure that the scene has a physics world, and OnFrame
 * turns a key press into Drop. Drop forgets balls that are gone, makes room if the limit is
 * reached, then assembles a new object from collider, body, gravity and mesh. The list of handles,
 * kept oldest first, is what both the limit and ballCount work from.
 */
#include "apps/planet-viewer/BallDropper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "planet/Gravity.h"
#include "planet/Planet.h"

namespace planet_viewer {

namespace {

// Builds a latitude-longitude sphere of 11 rows of 17 vertices. The seventeenth column repeats the
// first in place, so that u can run to 1 at the seam instead of jumping back to 0.
std::shared_ptr<engine::Mesh> BallMesh(float radius) {
    const int segments = 16, rings = 10;
    std::vector<engine::Vec3> v, n;
    std::vector<engine::Color> c;
    std::vector<engine::Vec2> uv;
    std::vector<std::int32_t> t;
    for (int r = 0; r <= rings; ++r) {
        // Rows run from the south pole (-90 degrees) to the north pole (+90), where each row
        // collapses to a point.
        const float lat = engine::kPi * (static_cast<float>(r) / rings - 0.5f);
        for (int s = 0; s <= segments; ++s) {
            const float lon = 2.0f * engine::kPi * static_cast<float>(s) / segments;
            const engine::Vec3 d(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
            v.push_back(d * radius);
            n.push_back(d);
            // Two colours, so that the rolling shows.
            c.push_back(s < segments / 2 ? engine::Color(0.9f, 0.2f, 0.15f, 1) : engine::Color(0.95f, 0.95f, 0.9f, 1));
            uv.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and b are neighbours on one row, d and e lie above them on the next. For r = 1, s
            // = 2 that is 19, 20, 36 and 37.
            const int a = r * (segments + 1) + s, b = a + 1, d = a + segments + 1, e = d + 1;
            t.insert(t.end(), {a, d, b, b, d, e});
        }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetColors(std::move(c));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(t));
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

BallDropper::BallDropper() = default;
// Defined here, where PhysicsWorld is a complete type, which the unique_ptr member needs to delete
// it.
BallDropper::~BallDropper() = default;

void BallDropper::Attach(planet::Planet& p) {
    planet_ = &p;
    // Sizes both lists for one level more than there are distances, and for at least 16: 5
    // distances give 16 entries, 20 give 21.
    const std::size_t levels = std::max<std::size_t>(p.lodDistances.size() + 1, 16);
    p.generateColliders.assign(levels, true);
    p.disableCollidersOnSubdivision.assign(levels, false);
}

void BallDropper::OnStarted() {
    if (!engine::PhysicsWorld::Of(scene())) ownWorld_ = std::make_unique<engine::PhysicsWorld>(scene().engine());
}

void BallDropper::OnFrame() {
    if (scene().engine().input().GetKeyDown("g")) Drop();
}

engine::SceneObject* BallDropper::Drop() {
    planet::Planet* p = planet_.get();
    engine::SceneObject* eye = viewer.get();
    if (!p || !eye) return nullptr;
    // Dead handles go first; otherwise balls destroyed elsewhere would count towards the limit and
    // cost a live ball its place.
    balls_.erase(std::remove_if(balls_.begin(), balls_.end(), [](const auto& h) { return !h; }), balls_.end());
    // The empty test keeps front() valid when maxBalls is 0.
    if (balls_.size() >= maxBalls && !balls_.empty()) {
        scene().DestroyImmediate(*balls_.front());
        balls_.erase(balls_.begin());
    }
    engine::SceneObject& ball = scene().CreateObject("Ball");
    ball.transform().SetPosition(eye->transform().position() + eye->transform().forward() * ahead);
    // The collider and the mesh take the same radius, so the visible ball touches the ground where
    // the physical one does.
    ball.AddComponent<engine::SphereCollider>().radius = radius;
    auto& body = ball.AddComponent<engine::Rigidbody>();
    body.mass = 1.0f;
    body.useGravity = false;  // the planet pulls it instead
    body.angularDrag = 0.2f;
    body.drag = 0.05f;
    body.continuousCollision = true;
    ball.AddComponent<planet::Gravity>().planet = &p->object();
    ball.AddComponent<engine::MeshHolder>().mesh = BallMesh(radius);
    auto material = engine::Material::Create(engine::Shader::Find("Standard"));
    material->SetColor("_Color", engine::Color(1, 1, 1, 1));
    ball.AddComponent<engine::Renderer>().SetSharedMaterial(std::move(material));
    balls_.emplace_back(&ball);
    return &ball;
}

// Counts live handles only, as dead ones stay in the list until the next Drop.
std::size_t BallDropper::ballCount() const {
    return static_cast<std::size_t>(std::count_if(balls_.begin(), balls_.end(), [](const auto& h) { return bool(h); }));
}

}  // namespace planet_viewer
