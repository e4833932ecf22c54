/*
 * Moves the registered agents by keeping a Detour crowd in step with them. A physics step first
 * places agents that have no crowd slot and passes on changed parameters and new destinations,
 * then updates the crowd once, then copies positions, velocities and headings back to the objects.
 * crowdIndex_ ties an agent to its slot (-1: none) and is valid only for the crowd that gave it
 * out. Changing the mesh therefore rebuilds the crowd, and the following step places the agents
 * and requests their destinations anew.
 */
#include "engine/navigation/NavigationSystem.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"

namespace engine::navigation {
namespace {

NavigationSystem* g_current = nullptr;

// Closer than this to the destination counts as there (and the agent is put exactly on it).
constexpr float kArrive = 0.05f;
// An agent that has arrived sets off again when pushed this much beyond its stopping distance.
constexpr float kRearm = 0.25f;
// A position write by anything but this system that moves the object further than this is a warp.
constexpr float kMovedElsewhere = 1e-3f;
// Passed to the crowd's init, which sizes its neighbour grid and its search box from it.
constexpr float kMaxAgentRadius = 4.0f;
constexpr int kMaxStraightPath = 256;
// Longest corridor the crowd keeps.
constexpr int kMaxCorridor = 256;
// A new destination this close (across) to the old one moves the end of the path along.
constexpr float kNudge = 1.0f;

Vec3 ToVec(const float* p) { return Vec3(p[0], p[1], p[2]); }

float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

Vec3 PlacementExtents(const NavMeshAgent& a) {
    const float across = std::max(2.0f * a.radius, 0.5f);
    return Vec3(across, std::max(0.75f * a.height, 1.0f), across);
}

// A stopping distance of 0 would demand an exact hit, so kArrive is the least tolerance.
float ArriveDistance(const NavMeshAgent& a) { return std::max(a.stoppingDistance, kArrive); }

}  // namespace

NavigationSystem::NavigationSystem(Engine& engine) : engine_(engine) {
    engine_.AddModule(*this);
    previous_ = g_current;
    g_current = this;
}

NavigationSystem::~NavigationSystem() {
    // Agents can outlive the system; with these cleared their later calls no longer reach it.
    for (NavMeshAgent* a : agents_) {
        a->system_ = nullptr;
        a->crowdIndex_ = -1;
    }
    dtFreeCrowd(crowd_);
    engine_.RemoveModule(*this);
    if (g_current == this) g_current = previous_;
}

NavigationSystem* NavigationSystem::Current() { return g_current; }

bool NavigationSystem::Bake() {
    // Set before the result is known, so that a failed bake is not repeated in every step.
    bakeTried_ = true;
    std::unique_ptr<NavMesh> mesh = NavMesh::Bake(engine_.scene(), settings);
    const bool ok = mesh != nullptr;
    // A failed bake passes null on, which drops the former mesh and empties the crowd.
    SetNavMesh(std::move(mesh));
    return ok;
}

void NavigationSystem::SetNavMesh(std::unique_ptr<NavMesh> mesh) {
    mesh_ = std::move(mesh);
    ResetCrowd();
}

void NavigationSystem::ResetCrowd() {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
        // The new crowd knows no targets, so an existing destination counts as not yet requested.
        a->destinationDirty_ = a->hasDestination_;
        a->appliedSpeed_ = -1.0f;
    }
    if (!mesh_) return;
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(maxAgents, kMaxAgentRadius, mesh_->detourMesh())) {
        Log::Error("NavigationSystem: the agent crowd could not be set up");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
    }
}

// Registering twice changes nothing. The agent gets its crowd slot in the next step, not here.
void NavigationSystem::Register(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) != agents_.end()) return;
    agents_.push_back(&agent);
    agent.system_ = this;
    agent.crowdIndex_ = -1;
    agent.destinationDirty_ = agent.hasDestination_;
    agent.offMeshLogged_ = false;
    agent.written_ = agent.transform().position();
}

void NavigationSystem::Unregister(NavMeshAgent& agent) {
    RemoveFromCrowd(agent);
    std::erase(agents_, &agent);
    agent.system_ = nullptr;
}

void NavigationSystem::RemoveFromCrowd(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdIndex_ >= 0) crowd_->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.velocity_ = Vec3(0.0f);
}

// Snaps the agent to the mesh and gives it a crowd slot. On failure the object is not moved and
// Step tries again each time, while offMeshLogged_ keeps the log to one line.
bool NavigationSystem::Place(NavMeshAgent& a) {
    const Vec3 at = a.transform().position();
    std::optional<Vec3> onMesh;
    if (mesh_ && crowd_) onMesh = mesh_->NearestPoint(at, PlacementExtents(a));
    if (!onMesh) {
        if (!a.offMeshLogged_) {
            Log::Error("NavMeshAgent: " + a.object().name() + " is not on a navigation mesh and stays where it is");
            a.offMeshLogged_ = true;
        }
        a.written_ = at;
        return false;
    }
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.acceleration;
    p.maxSpeed = a.speed;
    // Both ranges grow with the radius: 0.5 gives 6 m and 15 m. The floor of 0.1 keeps them at 1.2
    // m and 3 m or more.
    p.collisionQueryRange = std::max(a.radius, 0.1f) * 12.0f;
    p.pathOptimizationRange = std::max(a.radius, 0.1f) * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    // The crowd answers -1 when all its maxAgents slots are taken.
    const int idx = crowd_->addAgent(&onMesh->x, &p);
    if (idx < 0) {
        if (!a.offMeshLogged_) {
            Log::Error("NavMeshAgent: " + a.object().name() + " finds no room in the crowd and stays where it is");
            a.offMeshLogged_ = true;
        }
        return false;
    }
    a.crowdIndex_ = idx;
    a.offMeshLogged_ = false;
    a.appliedSpeed_ = a.speed;
    a.appliedAcceleration_ = a.acceleration;
    a.appliedRadius_ = a.radius;
    a.appliedHeight_ = a.height;
    a.destinationDirty_ = a.hasDestination_;
    a.transform().SetPosition(*onMesh);
    // Read back from the transform, so that Step compares like with like when it looks for outside
    // moves.
    a.written_ = a.transform().position();
    return true;
}

void NavigationSystem::SyncParameters(NavMeshAgent& a) {
    if (a.speed == a.appliedSpeed_ && a.acceleration == a.appliedAcceleration_ && a.radius == a.appliedRadius_ &&
        a.height == a.appliedHeight_)
        return;
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
    // Starting from the current parameters keeps the flags and weights that Place has set.
    dtCrowdAgentParams p = ag->params;
    p.maxSpeed = std::max(a.speed, 0.0f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.radius = std::max(a.radius, 0.0f);
    p.height = std::max(a.height, 0.01f);
    p.collisionQueryRange = std::max(p.radius, 0.1f) * 12.0f;
    p.pathOptimizationRange = std::max(p.radius, 0.1f) * 30.0f;
    crowd_->updateAgentParameters(a.crowdIndex_, &p);
    // The unclamped values are remembered. With the clamped ones a speed of -2 would differ from
    // the stored 0 and be sent again every step.
    a.appliedSpeed_ = a.speed;
    a.appliedAcceleration_ = a.acceleration;
    a.appliedRadius_ = a.radius;
    a.appliedHeight_ = a.height;
}

void NavigationSystem::RequestTarget(NavMeshAgent& a) {
    // Cleared before the search, so a destination that finds no mesh point is logged once and not
    // retried each step.
    a.destinationDirty_ = false;
    a.reachChecked_ = false;
    NavMesh::PolyRef ref = 0;
    std::optional<Vec3> target = mesh_->NearestPointAnywhere(a.requested_);
    // The first search works at any distance but yields no polygon; this one, in a tiny box around
    // its result, supplies the reference the crowd needs.
    if (target) target = mesh_->NearestPoint(*target, Vec3(0.1f, 0.2f, 0.1f), &ref);
    if (!target || !ref) {
        Log::Error("NavMeshAgent: " + a.object().name() + " finds no point of the mesh near its destination");
        return;
    }
    // Stopped, and the new destination is still within reach: nothing to walk.
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
    if (a.arrived_ && a.stoppingDistance > kArrive && glm::distance(ToVec(ag->npos), *target) <= a.stoppingDistance) {
        a.destination_ = *target;
        return;
    }
    // A target that moved a little (a followed walker) slides the end of the path along instead of
    // planning a new one.
    if (!a.arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->targetReplan &&
        ag->corridor.getLastPoly() == ag->targetRef && FlatDistance(*target, a.destination_) < kNudge &&
        ag->corridor.moveTargetPosition(&target->x, mesh_->detourQuery(), &mesh_->filter()) &&
        FlatDistance(ToVec(ag->corridor.getTarget()), *target) < 0.01f) {
        const int n = std::min(ag->corridor.getPathCount(), kMaxCorridor);
        // setCorridor writes into the array that getPath() points to, so the path goes through a
        // separate buffer.
        dtPolyRef path[kMaxCorridor];
        std::copy(ag->corridor.getPath(), ag->corridor.getPath() + n, path);
        ag->corridor.setCorridor(&target->x, path, n);
        dtVcopy(ag->targetPos, &target->x);
        // Must match the end of the corridor, or AfterUpdate would take the path for one that
        // stopped short.
        ag->targetRef = ag->corridor.getLastPoly();
        a.destination_ = *target;
        return;
    }
    a.destination_ = *target;
    a.arrived_ = false;
    // Planning may take several updates; AfterUpdate waits for the target to become valid before
    // it judges the path.
    crowd_->requestMoveTarget(a.crowdIndex_, ref, &target->x);
}

float NavigationSystem::RemainingDistance(const NavMeshAgent& a) const {
    if (!a.hasDestination_) return 0.0f;
    const Vec3 at = a.transform().position();
    // In these cases there is no corridor to measure for the current destination, so the straight
    // line stands in.
    if (a.crowdIndex_ < 0 || !crowd_ || a.arrived_ || a.destinationDirty_) return glm::distance(at, a.destination_);
    // AfterUpdate marks the length stale, so the full path is measured at most once between
    // updates.
    if (!a.remainingStale_) return a.remaining_;
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
    float pts[3 * kMaxStraightPath];
    int n = 0;
    const dtPathCorridor& c = ag->corridor;
    mesh_->detourQuery()->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), pts, nullptr,
                                           nullptr, &n, kMaxStraightPath);
    float len = 0.0f;
    Vec3 prev = ToVec(ag->npos);
    // The first corner is the start and adds nothing. From (0,0,0) over (3,0,0) to (3,0,4) the sum
    // is 0 + 3 + 4 = 7.
    for (int i = 0; i < n; ++i) {
        len += glm::distance(prev, ToVec(&pts[3 * i]));
        prev = ToVec(&pts[3 * i]);
    }
    // Still being planned: the rest of the way is at least the straight line.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) len += glm::distance(prev, a.destination_);
    a.remaining_ = len;
    a.remainingStale_ = false;
    return len;
}

// Handles, in this order, a path that ended short, progress and arrival, and an agent pushed off
// after arriving; then writes the result to the object. A request still waiting skips all three
// cases.
void NavigationSystem::AfterUpdate(NavMeshAgent& a, float dt) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
    Vec3 pos = ToVec(ag->npos);
    a.velocity_ = ToVec(ag->vel);
    a.remainingStale_ = true;

    if (a.hasDestination_ && !a.destinationDirty_) {
        if (!a.arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID && !a.reachChecked_ &&
            ag->corridor.getLastPoly() != ag->targetRef) {
            // The path search stopped short: head for the reachable point nearest the request.
            a.reachChecked_ = true;
            // reachChecked_ allows this search once per request; otherwise a second short path
            // would start it again every step.
            NavMesh::PolyRef ref = 0;
            if (const auto reach = mesh_->NearestReachablePoint(pos, a.requested_, &ref); reach && ref) {
                a.destination_ = *reach;
                crowd_->requestMoveTarget(a.crowdIndex_, ref, &reach->x);
            }
        } else if (!a.arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            // The point actually headed for: the reachable one nearest the request.
            a.destination_ = ToVec(ag->corridor.getTarget());
            // Cheap estimate over the steering corners; the whole path only when that is short.
            float rem = -1.0f;
            // The crowd keeps only the next few corners. Their sum is the whole remaining path
            // only if the last one is the end; otherwise rem stays -1 and the length stays stale.
            if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
                rem = glm::distance(pos, ToVec(ag->cornerVerts));
                for (int i = 1; i < ag->ncorners; ++i)
                    rem += glm::distance(ToVec(&ag->cornerVerts[3 * (i - 1)]), ToVec(&ag->cornerVerts[3 * i]));
            } else if (ag->ncorners == 0) {
                rem = glm::distance(pos, a.destination_);
            }
            if (rem >= 0.0f) {
                a.remaining_ = rem;
                a.remainingStale_ = false;
            }
            if (rem >= 0.0f && rem <= ArriveDistance(a)) {
                // Without a real stopping distance the agent is set onto the point itself; with
                // one it halts where it is.
                if (a.stoppingDistance <= kArrive) {
                    ag->corridor.movePosition(&a.destination_.x, mesh_->detourQuery(), &mesh_->filter());
                    dtVcopy(ag->npos, ag->corridor.getPos());
                    pos = ToVec(ag->npos);
                    a.destination_ = pos;  // exactly there: no remaining distance
                }
                // With no target left the crowd stops steering there, and zeroed velocities keep
                // the agent from coasting on. The branches above need a valid target, so only the
                // push check remains.
                crowd_->resetMoveTarget(a.crowdIndex_);
                dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
                dtVset(ag->nvel, 0.0f, 0.0f, 0.0f);
                a.velocity_ = Vec3(0.0f);
                a.arrived_ = true;
                a.remaining_ = glm::distance(pos, a.destination_);
                a.remainingStale_ = false;
            }
        } else if (a.arrived_ && glm::distance(pos, a.destination_) > ArriveDistance(a) + kRearm) {
            // The margin prevents flicker between stopping and starting: with a stopping distance
            // of 2 the agent halts at 2 m and sets off again beyond 2.25 m.
            a.destinationDirty_ = true;  // pushed away: head back
        }
    }

    a.transform().SetPosition(pos);
    a.written_ = a.transform().position();
    if (a.updateRotation) {
        const Vec3 flat(a.velocity_.x, 0.0f, a.velocity_.z);
        // At very low speed the direction is mostly jitter, and a zero vector cannot be
        // normalized. Dropping y above keeps the object upright on slopes.
        if (glm::length(flat) > 0.1f) {
            const Quat goal = LookAlong(glm::normalize(flat));
            // At 120 degrees/s and a step of 0.02 s the turn is limited to 2.4 degrees.
            a.transform().SetRotation(RotateTowards(a.transform().rotation(), goal, a.angularSpeed * dt));
        }
    }
}

void NavigationSystem::Step(float dt) {
    if (agents_.empty()) return;
    if (!mesh_ && !bakeTried_) Bake();
    // Agents of this pass: a hook may enable or disable agents while it runs.
    const std::vector<NavMeshAgent*> agents = agents_;
    // All agents are brought up to date before the single crowd update, so they avoid each other
    // from current positions. A newly placed agent also gets its target in the same pass.
    for (NavMeshAgent* a : agents) {
        if (a->crowdIndex_ >= 0 && glm::distance(a->transform().position(), a->written_) > kMovedElsewhere)
            RemoveFromCrowd(*a);  // moved by something else: place it again where it is now
        if (a->crowdIndex_ < 0 && !Place(*a)) continue;
        SyncParameters(*a);
        if (a->destinationDirty_) RequestTarget(*a);
    }
    if (!crowd_) return;
    crowd_->update(dt, nullptr);
    // Agents that could not be placed have no slot and are passed over.
    for (NavMeshAgent* a : agents)
        if (a->crowdIndex_ >= 0) AfterUpdate(*a, dt);
}

void NavigationSystem::OnPhysicsSimulate(float step) { Step(step); }

void NavigationSystem::OnSceneUnloading(Scene&) {
    // The mesh belongs to the old scene. Agents still registered lose their slots but keep their
    // destinations.
    mesh_.reset();
    ResetCrowd();
    bakeTried_ = false;
}

// A bake tried between unloading and loading must not stop the new scene from getting its own. A
// mesh already set stays in use.
void NavigationSystem::OnSceneLoaded(Scene&) { bakeTried_ = false; }

}  // namespace engine::navigation
