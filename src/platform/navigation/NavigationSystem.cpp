// The crowd on Detour: agents placed by nearest polygon, moved by the crowd's own steering and
// avoidance; obstacles are agents that are put back where their object stands every step.
#include "platform/navigation/NavigationSystem.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace ak {

namespace {
// Runs one Detour crowd for a world, in which walking agents and obstacles both stand as crowd
// agents known by slot number. Setting a mesh frees the old crowd and query, builds new ones on it
// and places everything already listed; without a place a slot is -1 and calls on it have no
// effect. Each step puts obstacles back at their objects, calls the agents before the crowd update
// and again after it. The surface component at the end supplies the mesh and withdraws it.
constexpr int kMaxAgents = 256;
// The crowd is set up for radii up to this, so place and reshape clamp to it: a radius of 3 goes
// in as 2.
constexpr float kMaxAgentRadius = 2.0f;
constexpr int kAvoidance = 0;  // the crowd's avoidance settings in use

void put(float* out, const Vector3& v) {
    out[0] = v.x, out[1] = v.y, out[2] = v.z;
}
Vector3 get(const float* v) {
    return {v[0], v[1], v[2]};
}
}  // namespace

struct NavigationSystem::Impl {
    World& world;
    std::shared_ptr<NavMeshData> mesh;
    // Only compared, never dereferenced: it tells whose mesh is in use.
    const void* owner = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    std::vector<NavMeshAgent*> agents;
    struct Obstacle {
        NavMeshObstacle* component;
        // -1 while the obstacle has no place in the crowd; step then tries again.
        int slot;
    };
    std::vector<Obstacle> obstacles;

    explicit Impl(World& w) : world(w) {}
    ~Impl() { drop(); }

    // Crowd and query both point into the mesh, so they are freed before the reference to it is
    // let go. The pointers are nulled, which makes a second call harmless.
    void drop() {
        dtFreeCrowd(crowd);
        crowd = nullptr;
        dtFreeNavMeshQuery(query);
        query = nullptr;
        mesh.reset();
        owner = nullptr;
    }

    bool nearest(const Vector3& p, const Vector3& ext, dtPolyRef& ref, Vector3& out) const {
        if (!query) return false;
        float c[3], e[3], n[3];
        put(c, p);
        put(e, ext);
        ref = 0;
        // Detour reports success with a zero ref when no polygon lies in the box, so both are
        // checked. On false, out is left untouched.
        if (dtStatusFailed(query->findNearestPoly(c, e, &filter, &ref, n)) || !ref) return false;
        out = get(n);
        return true;
    }

    // Takes x and z from the transformed centre but y from the object itself, since the crowd
    // places agents by their feet. With the default centre 0.9 up, an object at y = 0 is looked up
    // at 0, not at 0.9, which would nearly use up the 1 m that place allows.
    static Vector3 obstacleCentre(const NavMeshObstacle& o) {
        Vector3 p = o.transform().transformPoint(o.center);
        p.y = o.transform().position().y;
        return p;
    }
    AgentShape obstacleShape(const NavMeshObstacle& o) const {
        // With no speed or acceleration it cannot walk by itself.
        return {o.radius, o.height, 0.0f, 0.0f, false};
    }
};

NavigationSystem::NavigationSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}
NavigationSystem::~NavigationSystem() {
    // Agents may outlive the system, so they are told that their slots are gone. Obstacles hold no
    // slot themselves.
    for (NavMeshAgent* a : impl_->agents) a->slot_ = -1, a->registered_ = false;
}

void NavigationSystem::setMesh(std::shared_ptr<NavMeshData> mesh, const void* owner) {
    Impl& m = *impl_;
    // Slots belong to the crowd about to be freed; they must be cleared first, so that none is
    // used against the new one, or left behind if setting up fails.
    for (NavMeshAgent* a : m.agents) a->slot_ = -1;
    for (auto& o : m.obstacles) o.slot = -1;
    m.drop();
    if (!mesh || !mesh->detour()) return;
    m.mesh = std::move(mesh);
    m.owner = owner;
    m.query = dtAllocNavMeshQuery();
    m.crowd = dtAllocCrowd();
    if (!m.query || dtStatusFailed(m.query->init(m.mesh->detour(), 2048)) || !m.crowd ||
        !m.crowd->init(kMaxAgents, kMaxAgentRadius, m.mesh->detour())) {
        log::error("Navigation: the crowd could not be set up; agents stay where they are");
        m.drop();
        return;
    }
    // Sampled round the wanted velocity, three rings deep. No bias for passing on one side: with
    // it an agent held to the wall side of a figure standing against a wall and never got by.
    dtObstacleAvoidanceParams avoid = *m.crowd->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 3;
    avoid.adaptiveDepth = 3;
    avoid.weightSide = 0.0f;
    m.crowd->setObstacleAvoidanceParams(kAvoidance, &avoid);
    // Needs the finished crowd, so it comes last. Whoever finds no mesh nearby gets -1 but stays
    // listed.
    for (NavMeshAgent* a : m.agents)
        a->placed(place(a->transform().position(), {a->radius, a->height, a->speed, a->acceleration, true}));
    for (auto& o : m.obstacles)
        o.slot = place(Impl::obstacleCentre(*o.component), m.obstacleShape(*o.component));
}

void NavigationSystem::clearMesh(const void* owner) {
    // When a second surface has set its mesh, disabling the first must not take that mesh away.
    if (impl_->owner != owner) return;
    setMesh(nullptr, nullptr);
}

const NavMeshData* NavigationSystem::mesh() const {
    return impl_->mesh.get();
}

bool NavigationSystem::nearestPoint(const Vector3& p, const Vector3& halfExtents, Vector3& out) const {
    dtPolyRef ref;
    return impl_->nearest(p, halfExtents, ref, out);
}

void NavigationSystem::addAgent(NavMeshAgent& a) {
    auto& list = impl_->agents;
    if (std::find(list.begin(), list.end(), &a) == list.end()) list.push_back(&a);
    a.registered_ = true;
    // Without a crowd the agent is still listed, and setMesh places it once a mesh arrives.
    a.placed(impl_->crowd
                 ? place(a.transform().position(), {a.radius, a.height, a.speed, a.acceleration, true})
                 : -1);
}

void NavigationSystem::removeAgent(NavMeshAgent& a) {
    auto& list = impl_->agents;
    list.erase(std::remove(list.begin(), list.end(), &a), list.end());
    release(a.slot_);
    a.slot_ = -1;
    a.registered_ = false;
}

void NavigationSystem::addObstacle(NavMeshObstacle& o) {
    // Adding the same obstacle again replaces its entry instead of leaving two bodies in the
    // crowd.
    removeObstacle(o);
    impl_->obstacles.push_back(
        {&o, impl_->crowd ? place(Impl::obstacleCentre(o), impl_->obstacleShape(o)) : -1});
}

void NavigationSystem::removeObstacle(NavMeshObstacle& o) {
    auto& list = impl_->obstacles;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->component == &o) {
            release(it->slot);
            list.erase(it);
            return;
        }
}

size_t NavigationSystem::agentCount() const {
    return impl_->agents.size();
}

// Returns the slot, or -1 when there is no crowd, no mesh close enough or no free slot among the
// 256 that agents and obstacles share.
int NavigationSystem::place(const Vector3& position, const AgentShape& shape) {
    Impl& m = *impl_;
    if (!m.crowd) return -1;
    dtPolyRef ref;
    Vector3 onMesh;
    // As far off as a metre up or down and a body's width across counts as standing on the mesh.
    const float across = std::max(shape.radius * 2.0f, 0.5f);
    // A radius of 0.35 searches 0.7 m across, one of 0.2 the minimum of 0.5. The height is checked
    // again because a polygon that merely touches the box can have its nearest point outside it.
    if (!m.nearest(position, {across, 1.0f, across}, ref, onMesh) || std::fabs(onMesh.y - position.y) > 1.0f)
        return -1;
    dtCrowdAgentParams p{};
    p.radius = std::min(shape.radius, kMaxAgentRadius);
    p.height = shape.height;
    p.maxSpeed = shape.speed;
    p.maxAcceleration = shape.acceleration;
    // Ranges grow with the body: at radius 0.35 neighbours and walls count within 4.2 m, and path
    // shortcuts are sought within 10.5 m.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = shape.avoids ? (DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                                    DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE)
                                 : 0;
    p.obstacleAvoidanceType = kAvoidance;
    float pos[3];
    put(pos, onMesh);
    const int slot = m.crowd->addAgent(pos, &p);
    return slot;
}

void NavigationSystem::release(int slot) {
    if (slot >= 0 && impl_->crowd) impl_->crowd->removeAgent(slot);
}

void NavigationSystem::reshape(int slot, const AgentShape& shape) {
    if (slot < 0 || !impl_->crowd) return;
    const dtCrowdAgent* ag = impl_->crowd->getAgent(slot);
    if (!ag) return;
    // Starts from the present parameters, so flags, ranges and avoidance type stay as place set
    // them.
    dtCrowdAgentParams p = ag->params;
    p.radius = std::min(shape.radius, kMaxAgentRadius);
    p.height = shape.height;
    p.maxSpeed = shape.speed;
    p.maxAcceleration = shape.acceleration;
    impl_->crowd->updateAgentParameters(slot, &p);
}

// True means only that the request was accepted: the crowd finds the path during later updates,
// and a failure then shows through failed. The target may be up to 2 m across or 4 m up or down
// from the mesh's polygons.
bool NavigationSystem::moveTo(int slot, const Vector3& target, Vector3& onMesh) {
    Impl& m = *impl_;
    if (slot < 0 || !m.crowd) return false;
    dtPolyRef ref;
    if (!m.nearest(target, {2.0f, 4.0f, 2.0f}, ref, onMesh)) return false;
    float t[3];
    put(t, onMesh);
    return m.crowd->requestMoveTarget(slot, ref, t);
}

void NavigationSystem::halt(int slot) {
    if (slot < 0 || !impl_->crowd) return;
    impl_->crowd->resetMoveTarget(slot);
    if (dtCrowdAgent* ag = impl_->crowd->getEditableAgent(slot)) {
        // Dropping the target alone would let the agent drift on while it brakes within its
        // acceleration limit.
        for (int i = 0; i < 3; ++i) ag->vel[i] = ag->dvel[i] = ag->nvel[i] = 0.0f;
    }
}

void NavigationSystem::teleport(int slot, const Vector3& position) {
    Impl& m = *impl_;
    if (slot < 0 || !m.crowd) return;
    dtCrowdAgent* ag = m.crowd->getEditableAgent(slot);
    if (!ag) return;
    dtPolyRef ref;
    Vector3 onMesh;
    // With no mesh near the new position the agent stays where it was.
    if (!m.nearest(position, {1.0f, 2.0f, 1.0f}, ref, onMesh)) return;
    put(ag->npos, onMesh);
    // The old corridor and wall segments belong to the place just left; both are reset so that
    // steering starts from the new polygon.
    ag->corridor.reset(ref, ag->npos);
    ag->boundary.reset();
    ag->state = DT_CROWDAGENT_STATE_WALKING;
}

bool NavigationSystem::failed(int slot) const {
    // An agent without a place counts as failed, so a caller need not wait for a path that cannot
    // come.
    if (slot < 0 || !impl_->crowd) return true;
    const dtCrowdAgent* ag = impl_->crowd->getAgent(slot);
    return !ag || ag->targetState == DT_CROWDAGENT_TARGET_FAILED;
}

Vector3 NavigationSystem::position(int slot) const {
    const dtCrowdAgent* ag = slot >= 0 && impl_->crowd ? impl_->crowd->getAgent(slot) : nullptr;
    // A missing agent gives the zero vector, which is also a valid position; check the slot where
    // that matters.
    return ag ? get(ag->npos) : Vector3{};
}

Vector3 NavigationSystem::velocity(int slot) const {
    const dtCrowdAgent* ag = slot >= 0 && impl_->crowd ? impl_->crowd->getAgent(slot) : nullptr;
    return ag ? get(ag->vel) : Vector3{};
}

void NavigationSystem::step(float dt) {
    Impl& m = *impl_;
    // A frame with no time passed leaves the crowd untouched.
    if (!m.crowd || dt <= 0) return;
    for (auto& o : m.obstacles) {
        const bool on = o.component->isActiveAndEnabled();
        // Catches obstacles that had no mesh under them when enabled and have since moved onto it.
        if (o.slot < 0 && on)
            o.slot = place(Impl::obstacleCentre(*o.component), m.obstacleShape(*o.component));
        if (o.slot >= 0) {
            reshape(o.slot, m.obstacleShape(*o.component));
            // Undoes any push from the last update and follows a moving object, before the others
            // steer round it.
            teleport(o.slot, Impl::obstacleCentre(*o.component));
        }
    }
    // These calls must not add or remove agents, since that would invalidate the loop over the
    // list.
    for (NavMeshAgent* a : m.agents) a->beforeCrowd(*this);
    m.crowd->update(dt, nullptr);
    for (NavMeshAgent* a : m.agents) a->afterCrowd(*this, dt);
}

void NavigationSystem::sampleInput(World& world) {
    step(world.clock().deltaTime());
}

NavigationSystem& navigationOf(World& world) {
    if (NavigationSystem* s = world.system<NavigationSystem>()) return *s;
    return world.addSystem(std::make_unique<NavigationSystem>(world));
}

void registerNavigationTypes() {
    registerComponent<NavMeshAgent>("NavMeshAgent");
    registerComponent<NavMeshSurface>("NavMeshSurface");
}

// ---- the surface ----

void NavMeshSurface::onEnable() {
    if (!data) {
        log::warning("NavMeshSurface on \"{}\" holds no mesh; agents have nowhere to walk", object().name());
        return;
    }
    navigationOf(world()).setMesh(data, this);
}

void NavMeshSurface::onDisable() {
    // Looks the system up without creating one, so disabling a surface never adds navigation to a
    // world.
    if (auto* nav = world().system<NavigationSystem>()) nav->clearMesh(this);
}

}  // namespace ak
