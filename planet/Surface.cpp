/*
 * Turns patch frames into meshes and keeps the quadtree of patches in step with the sweep target's
 * distance. GenerateMesh numbers each build and runs it inline or on a pool thread; both routes
 * end in ApplyMesh, which swaps the arrays in and raises GenerationComplete. A parent counts those
 * events from its children and hides itself once they all show. UpdateLOD measures a patch first
 * and its children after, because a child's cached matrix version builds on its parent's. Event
 * handlers may destroy the patch that raised them, so code that continues after an event checks a
 * handle to itself first.
 */
#include "planet/Surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/Renderer.h"
#include "planet/Planet.h"
#include "planet/PlayMode.h"
#include "planet/SweepMath.h"
#include "planet/ThreadScheduler.h"

namespace planet {

using engine::Vec3;

namespace {

// Per-level lists may be shorter than the number of levels: with three entries, level 3 or level
// -1 gives the fallback instead of reading outside the vector.
template <class T>
T LevelEntry(const std::vector<T>& values, std::int32_t level, T fallback) {
    if (level < 0 || static_cast<std::size_t>(level) >= values.size()) return fallback;
    return values[static_cast<std::size_t>(level)];
}
bool LevelFlag(const std::vector<bool>& values, std::int32_t level) {
    if (level < 0 || static_cast<std::size_t>(level) >= values.size()) return false;
    return values[static_cast<std::size_t>(level)];
}

}  // namespace

// A build handed to the pool: inputs copied on the main thread, outputs filled by the job, then
// carried back to the apply step. Owned by the job until posted, then by the main thread.
struct Surface::Build {
    // Every input is a copy, so the job reads nothing that the main thread may be changing.
    std::int32_t detail = 0;
    SurfaceFrame frame;
    PlanetShape shape;
    SurfaceGeometry geometry;
    engine::Bounds bounds;  // of geometry.vertices, computed by the job
    std::uint64_t generation = 0;
    Surface* target = nullptr;   // read on the main thread only, after checking life
    std::shared_ptr<bool> life;  // the flag itself is read and written on the main thread only
    std::string failure;         // why the job built nothing; empty when it built
};

// The flag is allocated apart from the patch so that a build still in flight can read it after the
// patch is gone.
Surface::Surface() : life_(std::make_shared<bool>(true)) {}

// Queued results look at this flag before they touch `target`; without the write they would call
// into a destroyed patch.
Surface::~Surface() { *life_ = false; }

// Slow route of renderer(), taken when the cached handle is empty.
engine::Renderer* Surface::FindRenderer() const { return object().GetComponent<engine::Renderer>(); }

engine::Mat4 Surface::LocalToWorld() const {
    // Patch objects sit at the identity below their parent once their mesh is applied, so the
    // chain up to the planet usually adds nothing to the planet's own matrix.
    Planet* p = planet.get();
    const engine::Transform* planetTransform = p ? &p->transform() : nullptr;
    engine::Mat4 chain(1.0f);
    bool identity = true;
    for (const engine::Transform* t = &transform(); t != planetTransform; t = t->parent()) {
        if (!t) return transform().localToWorld();  // not below its planet
        if (t->localPosition() != Vec3(0.0f) || t->localRotation() != engine::Quat(1, 0, 0, 0) ||
            t->localScale() != Vec3(1.0f)) {
            // The walk goes upwards, so each ancestor multiplies from the left: for a patch C
            // under a patch B the chain ends as B * C, which applies C's transform first.
            chain = t->localMatrix() * chain;
            identity = false;
        }
    }
    return identity ? p->SweepPlanetMatrix() : p->SweepPlanetMatrix() * chain;
}

SurfaceFrame Surface::Frame() const {
    SurfaceFrame f;
    f.topleft = topleft;
    f.bottomright = bottomright;
    f.surfacePosition = surfacePosition;
    f.modifierStartX = modifierStartX;
    f.modifierStartY = modifierStartY;
    f.modifierMultiplier = modifierMultiplier;
    f.uvStartX = uvStartX;
    f.uvStartY = uvStartY;
    f.uvResolution = uvResolution;
    return f;
}

// Sets the patch's place in the quadtree and its share of the modifier grid and the UV square. The
// parent must be initialized first, since a child derives its ranges from the parent's. Without an
// owner only the identifying fields are set, and no mesh or renderer is added.
void Surface::Initialize(std::int32_t level, const Vec3& start, const Vec3& end, const Vec3& topRight,
                         const Vec3& bottomLeft, Planet* owner, SurfacePosition sp, Surface* parentSurface,
                         std::int32_t sx, std::int32_t sy) {
    planet = owner;
    parent = parentSurface;
    surfacePosition = sp;
    subX = sx;
    subY = sy;
    topleft = start;
    bottomright = end;
    lodLevel = level;
    if (!owner) {
        engine::Log::Error("Surface: Initialize without a planet");
        return;
    }
    if (!IsValidFace(sp))
        engine::Log::Error("Surface: face outside the six: " + std::to_string(static_cast<std::int32_t>(sp)));

    const float meshRes = static_cast<float>(owner->meshResolution);
    if (level == 0 || !parentSurface) {
        // Cells of the grids as they are (the size ClearModifiers made), as painting and sampling read them.
        const std::int32_t cells =
            owner->modifiers.initialized() ? owner->modifiers.resolution() : owner->modifierResolution;
        // With 256 cells and 2 subdivisions a root covers 128 cells, and sx = 1 starts at cell 128
        // and at u = 0.5. Its child with sx = 1 covers 64 cells, starting at 128 + 64 = 192 and at
        // u = 0.5 + 0.25 = 0.75.
        modifierResolution = static_cast<float>(cells) / static_cast<float>(owner->subdivisions);
        modifierStartX = modifierResolution * static_cast<float>(sx);
        modifierStartY = modifierResolution * static_cast<float>(sy);
        uvResolution = 1.0f / static_cast<float>(owner->subdivisions);
        uvStartX = uvResolution * static_cast<float>(sx);
        uvStartY = uvResolution * static_cast<float>(sy);
    } else {
        modifierResolution = parentSurface->modifierResolution * 0.5f;
        modifierStartX = parentSurface->modifierStartX + modifierResolution * static_cast<float>(sx);
        modifierStartY = parentSurface->modifierStartY + modifierResolution * static_cast<float>(sy);
        uvResolution = parentSurface->uvResolution * 0.5f;
        uvStartX = parentSurface->uvStartX + uvResolution * static_cast<float>(sx);
        uvStartY = parentSurface->uvStartY + uvResolution * static_cast<float>(sy);
    }
    modifierMultiplier = modifierResolution / meshRes;

    subSurfaces.clear();

    if (owner->useLod()) {
        const float r = owner->radius;
        topLeftCorner = SperifyPoint(start) * r;
        bottomRightCorner = SperifyPoint(end) * r;
        // The middle is averaged on the cube and projected afterwards; averaging two projected
        // corners would give a point inside the sphere.
        middlePoint = SperifyPoint((start + end) / 2.0f) * r;
        topRightCorner = SperifyPoint(topRight) * r;
        bottomLeftCorner = SperifyPoint(bottomLeft) * r;
    }

    // A second Initialize keeps the existing mesh, holder and renderer instead of adding the
    // components twice.
    if (!mesh) {
        auto& holder = object().AddComponent<engine::MeshHolder>();
        mesh = std::make_shared<engine::Mesh>();
        holder.mesh = mesh;
        auto& r = object().AddComponent<engine::Renderer>();
        renderer_ = &r;
        r.castShadows = true;
        r.receiveShadows = true;
        r.SetEnabled(true);
    }
}

void Surface::CalculateGeometry(std::int32_t detail, SurfaceGeometry& out) const {
    Planet* p = planet.get();
    if (!p) return;
    planet::CalculateGeometry(detail, Frame(), p->Shape(), out);
}

// Starts a build of this patch's mesh. On the inline route ApplyMesh runs before this returns, so
// GenerationComplete handlers run inside the call and may destroy the patch; callers need a handle
// if they go on using it.
void Surface::GenerateMesh(std::int32_t detail) {
    Planet* p = planet.get();
    if (!p) {
        engine::Log::Error("Surface: GenerateMesh without a planet");
        return;
    }
    {
        auto t = p->Terrain();
        if (t && !t->module) p->LoadModule();
    }
    // Fetched again because LoadModule may have run since the first look.
    auto t = p->Terrain();
    if (!t || !t->module) {
        engine::Log::Error("Surface: no terrain module, mesh not built");
        return;
    }
    if (detail < 2) {
        engine::Log::Error("Surface: mesh detail below 2, mesh not built");
        return;
    }
    // Taken only after the checks pass, so a refused request uses up no number. If builds 1 and 2
    // are in flight and 2 arrives first, the applied number becomes 2 and build 1 is dropped on
    // arrival.
    const std::uint64_t generation = ++requestedGeneration_;

    if (p->useLod() && IsPlayMode()) {
        // Both closures share this one object, so the arrays filled by the job reach ApplyMesh
        // without being copied.
        auto build = std::make_shared<Build>();
        build->geometry = p->TakeRecycledGeometry();
        build->detail = detail;
        build->frame = Frame();
        build->shape = p->Shape();
        build->generation = generation;
        build->target = this;
        build->life = life_;
        ThreadScheduler::RunOnThread([build] {
            // Exceptions are caught here and carried as text, because logging the failure and
            // undoing the split belong to the main thread.
            try {
                planet::CalculateGeometry(build->detail, build->frame, build->shape, build->geometry);
                build->bounds = engine::Mesh::CalculateBounds(build->geometry.vertices);
            } catch (const std::exception& e) {
                build->geometry = SurfaceGeometry{};  // what was built so far goes first
                build->failure = e.what();
                // An empty `failure` means success, so an exception with an empty message still
                // needs some text.
                if (build->failure.empty()) build->failure = "unknown exception";
            } catch (...) {
                build->geometry = SurfaceGeometry{};
                build->failure = "unknown exception";
            }
            build->shape = PlanetShape{};  // the snapshot is not needed past the job
            ThreadScheduler::RunOnMainThread([build] {
                // The patch is also destroyed on the main thread, so it cannot vanish between this
                // check and the call below.
                if (!*build->life) return;
                if (build->failure.empty())
                    build->target->ApplyMesh(build->geometry, build->bounds, build->generation);
                else
                    build->target->BuildFailed(build->generation, build->failure);
            });
        });
        return;
    }
    SurfaceGeometry geometry = p->TakeRecycledGeometry();
    CalculateGeometry(detail, geometry);
    ApplyMesh(geometry, engine::Mesh::CalculateBounds(geometry.vertices), generation);
}

// Takes the arrays out of `g` and leaves it moved-from; the caller must not read it afterwards.
void Surface::ApplyMesh(SurfaceGeometry& g, const engine::Bounds& bounds, std::uint64_t generation) {
    if (generation <= appliedGeneration_) return;  // a newer build is already showing
    appliedGeneration_ = generation;
    Planet* p = planet.get();

    if (mesh) {
        // The arrays being replaced go back to the planet for the next build.
        SurfaceGeometry old;
        old.vertices = std::move(mesh->vertices);
        old.vertexColors = std::move(mesh->colors);
        old.indexbuffer = std::move(mesh->triangles);
        old.uvs = std::move(mesh->uv);
        old.normals = std::move(mesh->normals);
        mesh->SetArrays(std::move(g.vertices), std::move(g.normals), std::move(g.vertexColors), std::move(g.uvs),
                        std::move(g.indexbuffer), bounds);
        if (p) p->RecycleGeometry(std::move(old));
    }

    // The patch gets no offset of its own, as its corners are already measured from the planet's
    // centre. The local scale is not reset, which is why LocalToWorld still tests it.
    engine::Transform& t = transform();
    t.SetLocalPosition(Vec3(0.0f));
    t.SetLocalRotation(engine::Quat(1, 0, 0, 0));
    if (engine::Transform* up = t.parent()) {
        t.SetPosition(up->position());
        t.SetRotation(up->rotation());
    }

    // Runs after the swap because the collider is given the arrays now held by the mesh; those in
    // `g` have been moved out.
    if (p && LevelFlag(p->generateColliders, lodLevel)) {
        auto* collider = object().GetComponent<engine::MeshCollider>();
        if (!collider) collider = &object().AddComponent<engine::MeshCollider>();
        if (mesh)
            collider->SetMesh(mesh->vertices, mesh->triangles);
        else
            collider->ClearMesh();
    }

    // ReportGeneration can lead to this patch being destroyed, so the handle is tested before the
    // patch's own event is touched.
    engine::Handle<Surface> self(this);
    if (p) p->ReportGeneration(*this);
    if (self && GenerationComplete.HasSubscribers()) GenerationComplete.Raise(*this);
}

namespace {
// Bitwise equality: 0 and -0 differ, a NaN equals itself.
template <class T>
bool SameBits(const T& a, const T& b) {
    // Used to decide whether cached values still hold. Taking -0 for a change costs only a
    // recomputation, while a NaN compared with == would never match and would defeat the cache in
    // each sweep.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Surface::PrefetchForSweep() const {
    // The fields UpdateLOD reads and writes, then the transform it checks.
    SweepPrefetch(this);
    SweepPrefetch(&planet);
    SweepPrefetch(&lodLevel);
    // This range and the two other multi-field ones rely on the declaration order in the class: a
    // field inserted between them shifts what is fetched, though never a result.
    SweepPrefetch(&distance, sizeof distance + sizeof angle + sizeof closestCorner);
    SweepPrefetch(&topLeftCorner, 5 * sizeof(Vec3));
    SweepPrefetch(&hasSubsurfaces);
    SweepPrefetch(&matrixVersion_, sizeof matrixVersion_ + sizeof probes_);
    SweepPrefetch(&object(), sizeof(engine::SceneObject));
}

std::uint64_t Surface::SweepMatrixVersion(const Planet& p) {
    static const Vec3 kZero(0.0f), kOne(1.0f);
    static const engine::Quat kNoTurn(1, 0, 0, 0);
    const std::uint64_t planetVersion = p.SweepMatrixVersion();
    if (planetVersion == 0) return 0;  // outside a sweep
    const engine::SceneObject& o = object();
    const engine::SceneObject* up = o.parent();
    std::uint64_t upVersion = 0;
    // The parent's number is current only because UpdateLOD measures the parent before it visits
    // the children.
    if (up == &p.object())
        upVersion = planetVersion;
    else if (const Surface* ps = parent.get(); ps && up == &ps->object())
        upVersion = ps->matrixVersion_;
    if (upVersion == 0) return 0;  // off the planet's tree
    const engine::Transform& t = o.transform();
    if (SameBits(t.localPosition(), kZero) && SameBits(t.localRotation(), kNoTurn) && SameBits(t.localScale(), kOne))
        return upVersion;
    // Say the version above is 7 and the patch has an offset: it gets a new number, perhaps 8, and
    // keeps it while 7 and the offset's bits stay the same. When the version above changes, a new
    // number is drawn and the world probes are recomputed.
    LocalKey& k = localKey_;
    if (k.version == 0 || upVersion != k.upVersion || !SameBits(t.localPosition(), k.position) ||
        !SameBits(t.localRotation(), k.rotation) || !SameBits(t.localScale(), k.scale)) {
        k.upVersion = upVersion;
        k.position = t.localPosition();
        k.rotation = t.localRotation();
        k.scale = t.localScale();
        k.version = Planet::NewMatrixVersion();
    }
    return k.version;
}

void Surface::ComputeWorldProbes() {
    // GetClosestDistance compares its cached corners in this same order and settles ties by it, so
    // both places must change together.
    const Vec3* local[5] = {&topLeftCorner, &topRightCorner, &middlePoint, &bottomLeftCorner, &bottomRightCorner};
    const engine::Mat4 toWorld = LocalToWorld();
    for (int i = 0; i < 5; ++i) {
        const Vec3 w(toWorld * engine::Vec4(*local[i], 1.0f));
        probes_.x[i] = w.x;
        probes_.y[i] = w.y;
        probes_.z[i] = w.z;
        probes_.local[i] = *local[i];
    }
}

float Surface::GetClosestDistance(const Planet& p) {
    float best = std::numeric_limits<float>::infinity();
    Vec3 targetPos;
    // Without a target the distance is infinite: a leaf is not queued, and closestCorner keeps its
    // last value.
    if (!p.SweepTargetPosition(targetPos)) return best;
    // The world probes are kept while the matrix and the probes are the same.
    const std::uint64_t version = SweepMatrixVersion(p);
    // A reference, so the values ComputeWorldProbes writes below are seen through it.
    const ProbeCache& w = probes_;
    if (version == 0 || version != matrixVersion_ || !SameBits(topLeftCorner, w.local[0]) ||
        !SameBits(topRightCorner, w.local[1]) || !SameBits(middlePoint, w.local[2]) ||
        !SameBits(bottomLeftCorner, w.local[3]) || !SameBits(bottomRightCorner, w.local[4]))
        ComputeWorldProbes();
    matrixVersion_ = version;  // outside a sweep 0: what was computed then is not kept
    float d[5];
    ProbeDistances4(w.x, w.y, w.z, targetPos, d);
    d[4] = ProbeDistance(Vec3(w.x[4], w.y[4], w.z[4]), targetPos);
    // The first minimum in probe order; a NaN distance never wins.
    int closest = -1;
    // The strict comparison keeps the earlier probe on a tie: distances 5, 3, 3, 7, 9 choose index
    // 1, the top right corner. If no distance is below infinity, `closest` stays -1 and
    // closestCorner is left alone.
    for (int i = 0; i < 5; ++i)
        if (d[i] < best) {
            best = d[i];
            closest = i;
        }
    if (closest >= 0) closestCorner = Vec3(w.x[closest], w.y[closest], w.z[closest]);
    return best;
}

void Surface::UpdateLOD() {
    Planet* p = planet.get();
    if (!p) return;
    // Patches at the deepest level stop here, so they are neither measured nor culled.
    if (lodLevel >= p->maxLodLevel()) return;
    distance = GetClosestDistance(*p);
    // While a split is pending the patch is measured but not merged, culled or queued again, and
    // its children are not visited.
    if (queuedForSubdivision) return;
    const float D = LevelEntry(p->lodDistances, lodLevel, 0.0f);
    if (hasSubsurfaces) {
        // Merging needs twice the splitting distance, so a target hovering at the limit does not
        // make the patch flip back and forth. With D = 100 a leaf splits below 100 and merges only
        // beyond 200.
        if (distance > 2.0f * D) {
            p->FlushCulling();  // the leaves culled so far go first, as they were measured
            UnloadSubsurfaces();
            if (auto* r = renderer()) r->SetEnabled(true);
        } else {
            // Walked in place: a child's update changes its own children only.
            for (const auto& c : subSurfaces)
                if (const Surface* s = c.get()) s->PrefetchForSweep();
            for (std::size_t i = 0; i < subSurfaces.size(); ++i)
                if (Surface* s = subSurfaces[i].get()) s->UpdateLOD();
        }
        return;
    }
    if (p->useAngleCulling) {
        SweepPrefetch(renderer_.get());  // culled a few leaves later, in the sweep's batch
        Vec3 view, planetPos;
        // When the planet does not take the leaf into its batch, it is culled at once as a batch
        // of one. Either way the split test below still runs.
        if (!p->DeferCulling(*this) && p->SweepViewDirection(view) && p->SweepPlanetPosition(planetPos)) {
            Surface* self = this;
            CullLeaves(&self, 1, view, planetPos, p->rendererCullingAngle);
        }
    }
    if (distance < D) {
        p->QueueForSubdivision(*this);
        queuedForSubdivision = true;
    }
}

void Surface::CullLeaves(Surface* const* leaves, int count, const Vec3& view, const Vec3& planetPosition,
                         float maxAngle) {
    // All angles first, four leaves at a time, so that their long dependency chains (square
    // roots, divisions, the arc cosine) overlap; then the renderers, in order.
    constexpr int kChunk = 16;
    // 37 leaves make chunks of 16, 16 and 5; in the last, four angles are computed together and
    // the fifth alone.
    for (int start = 0; start < count; start += kChunk) {
        const int n = std::min(kChunk, count - start);
        Surface* const* chunk = leaves + start;
        float angles[kChunk];
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            float x[4], y[4], z[4];
            for (int k = 0; k < 4; ++k) {
                const Vec3& c = chunk[i + k]->closestCorner;
                x[k] = c.x;
                y[k] = c.y;
                z[k] = c.z;
            }
            CullingAngles4(view, planetPosition, x, y, z, angles + i);
        }
        for (; i < n; ++i) angles[i] = CullingAngle(view, planetPosition, chunk[i]->closestCorner);
        for (i = 0; i < n; ++i) {
            Surface& s = *chunk[i];
            s.angle = angles[i];
            // A NaN angle fails this comparison, so such a leaf is hidden.
            const bool visible = s.angle <= maxAngle;
            engine::Renderer* r = s.renderer();
            if (r && r->enabled() != visible) r->SetEnabled(visible);
        }
    }
}

// Creates the four children and starts their builds. This patch stays visible until they have
// meshes, so no hole shows in between.
void Surface::CreateSubsurfaces() {
    if (hasSubsurfaces) return;
    hasSubsurfaces = true;
    generatedCount_ = 0;
    Planet* p = planet.get();
    if (!p) return;
    if (LevelFlag(p->disableCollidersOnSubdivision, lodLevel))
        if (auto* c = object().GetComponent<engine::MeshCollider>()) c->SetEnabled(false);

    // `h` is half the patch's diagonal, and its zero component tells which axis the face is
    // perpendicular to. For corners (-1,1,-1) and (1,1,1), h is (1,0,1), and child (1,0) runs from
    // (0,1,-1) to (1,1,0).
    const Vec3 h = (bottomright - topleft) / 2.0f;
    const Vec3 tl = topleft;
    engine::Handle<Surface> self(this);
    for (std::int32_t sy = 0; sy < 2; ++sy)
        for (std::int32_t sx = 0; sx < 2; ++sx) {
            const float fx = static_cast<float>(sx), fy = static_cast<float>(sy);
            Vec3 start(0.0f), end(0.0f), topRight(0.0f), bottomLeft(0.0f);
            // On this face columns run along z and rows along y; on the two other kinds columns
            // run along x.
            if (h.x == 0.0f) {
                start = tl + Vec3(0, h.y * fy, h.z * fx);
                end = tl + Vec3(0, h.y * (fy + 1), h.z * (fx + 1));
                topRight = tl + Vec3(0, h.y * fy, h.z * (fx + 1));
                bottomLeft = tl + Vec3(0, h.y * (fy + 1), h.z * fx);
            }
            if (h.y == 0.0f) {
                start = tl + Vec3(h.x * fx, 0, h.z * fy);
                end = tl + Vec3(h.x * (fx + 1), 0, h.z * (fy + 1));
                topRight = tl + Vec3(h.x * (fx + 1), 0, h.z * fy);
                bottomLeft = tl + Vec3(h.x * fx, 0, h.z * (fy + 1));
            }
            if (h.z == 0.0f) {
                start = tl + Vec3(h.x * fx, h.y * fy, 0);
                end = tl + Vec3(h.x * (fx + 1), h.y * (fy + 1), 0);
                topRight = tl + Vec3(h.x * (fx + 1), h.y * fy, 0);
                bottomLeft = tl + Vec3(h.x * fx, h.y * (fy + 1), 0);
            }
            engine::SceneObject& obj = scene().CreateObject("Subsurface", &object());
            Surface& child = obj.AddComponent<Surface>();
            child.Initialize(lodLevel + 1, start, end, topRight, bottomLeft, p, surfacePosition, this, sx, sy);
            // Subscribed before GenerateMesh, because an inline build raises the event during that
            // call.
            child.GenerationComplete.Subscribe([self](Surface& s) {
                if (Surface* me = self.get()) me->SubsurfaceGenerationComplete(s);
            });
            engine::Handle<Surface> childHandle(&child);
            child.GenerateMesh(p->meshResolution);
            // A handler run by an inline build may have destroyed this patch, so no member is
            // touched before this test.
            if (!self) return;
            if (childHandle) subSurfaces.push_back(childHandle);
        }
    // Inline builds report before the child is listed, so the count runs ahead of the list (1
    // against 0, up to 4 against 3) and the completion handler does not hide this patch. It is
    // hidden here instead.
    if (!IsPlayMode())
        if (auto* r = renderer()) r->SetEnabled(false);
}

void Surface::SubsurfaceGenerationComplete(Surface&) {
    if (!alive()) return;
    ++generatedCount_;
    // With four children listed, only the fourth report passes. A later rebuild of one child makes
    // the count 5 and does not complete the split a second time.
    if (generatedCount_ != static_cast<std::int32_t>(subSurfaces.size())) return;
    if (auto* r = renderer()) r->SetEnabled(false);
    engine::Handle<Surface> self(this);
    if (SubdivisionComplete.HasSubscribers()) SubdivisionComplete.Raise(*this);
    if (self) queuedForSubdivision = false;
}

void Surface::BuildFailed(std::uint64_t generation, const std::string& reason) {
    if (generation <= appliedGeneration_) return;  // a newer mesh is already showing
    engine::Log::Error("Surface: mesh build failed: " + reason);
    if (Planet* p = planet.get()) p->ReportBuildFailure(reason);
    // A child without a mesh would hold its parent's split open for good: the split is undone
    // (this patch goes with it) and the parent may split again on a later sweep.
    Surface* up = parent.get();
    // With 2 of 4 children applied the split is released; with 4 of 4 a failed rebuild leaves it
    // standing. The release destroys this patch too, so nothing may follow it here.
    if (up && up->hasSubsurfaces && up->generatedCount_ < static_cast<std::int32_t>(up->subSurfaces.size()))
        up->ReleaseSplit();
}

// Siblings still building are destroyed as well, and their results are dropped on arrival because
// their life flags are then false.
void Surface::ReleaseSplit() {
    if (Planet* p = planet.get()) p->RemoveWhenSubdivided(*this);
    UnloadSubsurfaces();
    generatedCount_ = 0;
    queuedForSubdivision = false;
    if (auto* r = renderer()) r->SetEnabled(true);
}

void Surface::UnloadSubsurfaces() {
    if (subSurfaces.empty()) return;
    // The loop walks a copy, so it does not depend on the member list staying unchanged while
    // children are destroyed.
    const std::vector<engine::Handle<Surface>> children = subSurfaces;
    for (const auto& c : children)
        if (Surface* s = c.get()) s->CleanAndDestroy();
    subSurfaces.clear();
    hasSubsurfaces = false;
    Planet* p = planet.get();
    if (p && LevelFlag(p->disableCollidersOnSubdivision, lodLevel))
        if (auto* c = object().GetComponent<engine::MeshCollider>()) c->SetEnabled(true);
}

// Descendants go first and are visited even when this patch has no mesh or has to keep its own.
void Surface::RecycleMeshArrays(Planet& p) {
    for (const auto& c : subSurfaces)
        if (Surface* s = c.get()) s->RecycleMeshArrays(p);
    if (!mesh) return;
    // Only a mesh that nothing outside this patch still holds gives its arrays away.
    long owners = 1;
    if (auto* h = object().GetComponent<engine::MeshHolder>(); h && h->mesh == mesh) ++owners;
    // This patch and its holder make 2 owners; a count of 3 means someone else still uses the
    // mesh, and moving its arrays out would empty it under them.
    if (mesh.use_count() != owners) return;
    SurfaceGeometry g;
    g.vertices = std::move(mesh->vertices);
    g.vertexColors = std::move(mesh->colors);
    g.indexbuffer = std::move(mesh->triangles);
    g.uvs = std::move(mesh->uv);
    g.normals = std::move(mesh->normals);
    mesh->Clear();
    p.RecycleGeometry(std::move(g));
}

// A second call does nothing once the patch is no longer alive. The arrays must be recycled before
// the reset, while the mesh can still be reached.
void Surface::CleanAndDestroy() {
    if (!alive()) return;
    // The meshes of this patch and its descendants are about to go; their arrays serve the
    // next builds.
    if (Planet* p = planet.get()) RecycleMeshArrays(*p);
    // The mesh is shared by this patch, its mesh holder and its collider; it goes with them.
    mesh.reset();
    // Destroys the object this component belongs to, so it has to stay the last statement.
    scene().DestroyImmediate(object());
}

}  // namespace planet
