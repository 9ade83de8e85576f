// The agent's side of the crowd: its requests, and carrying its object after each crowd step.
#include "platform/navigation/NavMeshAgent.h"

#include <cmath>

#include "platform/navigation/NavigationSystem.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace ak {

namespace {
// Height is ignored, so a point straight above or below is at distance zero.
float flatDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
// Closer than this to the destination counts as arrived when no stopping distance is set.
constexpr float kArrived = 0.05f;
}  // namespace

void NavMeshAgent::reflect(TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height);
}

// The flags are cleared before registering, because placed() would otherwise send the agent to a
// destination from before it was disabled.
void NavMeshAgent::onEnable() {
    hasPath_ = hasDestination_ = stopped_ = false;
    navigationOf(world()).addAgent(*this);
}

void NavMeshAgent::onDisable() {
    // The system is looked up rather than created, and may be absent.
    if (auto* nav = world().system<NavigationSystem>(); nav && registered_) nav->removeAgent(*this);
    hasPath_ = false;
}

void NavMeshAgent::onDestroy() {
    onDisable();
}

// Takes the crowd slot, where a negative one means off the mesh. The object is moved first, since
// setDestination() measures from its position when it renews a destination kept from an earlier
// placing.
void NavMeshAgent::placed(int slot) {
    slot_ = slot;
    if (slot_ < 0) return;
    auto& nav = *world().system<NavigationSystem>();
    written_ = nav.position(slot_);
    transform().setPosition(written_);
    if (hasDestination_ && !stopped_) setDestination(destination_);
}

// A stopped agent has speed 0 in the crowd while the `speed` field keeps its value for resume().
void NavMeshAgent::pushParams() {
    if (slot_ >= 0)
        world().system<NavigationSystem>()->reshape(
            slot_, {radius, height, stopped_ ? 0.0f : speed, acceleration, true});
}

// destination_ holds the point found on the mesh, not the one asked for. A refused request clears
// hasPath_ but leaves the earlier destination_ in place.
bool NavMeshAgent::setDestination(const Vector3& target) {
    if (slot_ < 0) return false;
    Vector3 onMesh;
    auto& nav = *world().system<NavigationSystem>();
    if (!nav.moveTo(slot_, target, onMesh)) {
        hasPath_ = false;
        return false;
    }
    destination_ = onMesh;
    hasDestination_ = true;
    hasPath_ = flatDistance(transform().position(), onMesh) > std::max(stoppingDistance, kArrived);
    // moveTo() has just given the crowd a target, so a stopped agent is halted again; resume()
    // sends destination_ anew.
    if (stopped_) nav.halt(slot_);
    return true;
}

void NavMeshAgent::stop() {
    stopped_ = true;
    if (slot_ >= 0) world().system<NavigationSystem>()->halt(slot_);
    pushParams();
}

// The speed is restored first, then the walk is requested again, because stop() halted it.
void NavMeshAgent::resume() {
    if (!stopped_) return;
    stopped_ = false;
    pushParams();
    if (hasDestination_ && hasPath_ && slot_ >= 0) {
        Vector3 onMesh;
        world().system<NavigationSystem>()->moveTo(slot_, destination_, onMesh);
    }
}

// While stopped the new speed is only stored, and takes effect on resume().
void NavMeshAgent::setSpeed(float metresPerSecond) {
    speed = metresPerSecond < 0 ? 0 : metresPerSecond;
    pushParams();
}

// The straight line over the ground, not the length of the route. Zero also means that there is no
// path.
float NavMeshAgent::remainingDistance() const {
    return hasPath_ ? flatDistance(transform().position(), destination_) : 0.0f;
}

Vector3 NavMeshAgent::velocity() const {
    return slot_ >= 0 && !stopped_ ? world().system<NavigationSystem>()->velocity(slot_) : Vector3{};
}

bool NavMeshAgent::warp(const Vector3& position) {
    if (slot_ < 0) return false;
    auto& nav = *world().system<NavigationSystem>();
    nav.halt(slot_);
    nav.teleport(slot_, position);
    hasPath_ = hasDestination_ = false;
    // Read back because the mesh decides the final place. Updating written_ keeps beforeCrowd()
    // from taking the warp for an outside move.
    written_ = nav.position(slot_);
    transform().setPosition(written_);
    return true;
}

void NavMeshAgent::beforeCrowd(NavigationSystem& nav) {
    if (slot_ < 0) return;
    // Something else moved the object (a script, a scene change of pose): the agent goes with it.
    const Vector3 now = transform().position();
    // The limit is squared, so moves up to 1 cm are ignored as rounding. After a larger one the
    // walk is requested again from the new place.
    if ((now - written_).sqrMagnitude() > 1e-4f) {
        nav.teleport(slot_, now);
        if (hasPath_ && !stopped_) {
            Vector3 onMesh;
            nav.moveTo(slot_, destination_, onMesh);
        }
    }
}

void NavMeshAgent::afterCrowd(NavigationSystem& nav, float dt) {
    if (slot_ < 0) return;
    const Vector3 p = nav.position(slot_);
    transform().setPosition(p);
    // Read back from the transform rather than taken from p, so rounding in a parent's space is
    // not mistaken for a move.
    written_ = transform().position();
    if (hasPath_ && flatDistance(p, destination_) <= std::max(stoppingDistance, kArrived)) {
        hasPath_ = false;
        nav.halt(slot_);
    } else if (hasPath_ && nav.failed(slot_)) {
        hasPath_ = false;
    }
    // A stopped agent has still been carried above, but keeps its facing.
    if (stopped_) return;
    Vector3 v = nav.velocity(slot_);
    v.y = 0;
    // Squared again: below 0.1 m/s the direction is too unsteady to turn by.
    if (v.sqrMagnitude() > 0.01f && angularSpeed > 0) {
        const Quaternion want = Quaternion::lookRotation(v);
        transform().setRotation(Quaternion::rotateTowards(transform().rotation(), want, angularSpeed * dt));
    }
}

}  // namespace ak
