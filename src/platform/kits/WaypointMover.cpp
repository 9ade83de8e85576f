// The follower moves straight at each goal (so it never overshoots or circles a point) and turns
// its heading towards the goal at a bounded rate, so corners read as a turn rather than a snap.
#include "platform/kits/WaypointMover.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace ak {

// The names given here are the ones scene files and other code reach the fields by, as
// effectiveSuspended() does with "suspended" on a manager. Renaming one breaks those that look it
// up.
void WaypointMover::reflect(TypeBuilder<WaypointMover>& t) {
    t.field("waypoints", &WaypointMover::waypoints)
        .field("speed", &WaypointMover::speed)
        .field("turnSpeed", &WaypointMover::turnSpeed)
        .field("arriveDistance", &WaypointMover::arriveDistance)
        .field("loop", &WaypointMover::loop)
        .field("target", &WaypointMover::target)
        .field("gameManager", &WaypointMover::gameManager)
        .field("suspended", &WaypointMover::suspended)
        .field("currentIndex", &WaypointMover::currentIndex)
        .op("restart", &WaypointMover::restart);
}

int WaypointMover::pointCount() const {
    SceneObject* holder = waypoints.get();
    return holder ? holder->transform().childCount() : 0;
}

// Starts from the mover's own position, so an index that has no goal returns where the mover
// stands.
Vector3 WaypointMover::pointAt(int i) const {
    Vector3 p = transform().position();
    goalAt(i, p);
    return p;
}

// Index n, one past the last child, stands for the target. With no waypoints n is 0, so the mover
// heads for the target at once. On false, `out` is left as it was, which pointAt() relies on.
bool WaypointMover::goalAt(int index, Vector3& out) const {
    const int n = pointCount();
    if (index >= 0 && index < n) {
        out = waypoints->transform().child(index)->position();
        return true;
    }
    if (index == n && target) {
        out = target->transform().position();
        return true;
    }
    return false;
}

// update() meets the same problem every frame, so each key is logged once and remembered in
// warned_. Nothing clears the list, so a problem that is cured and comes back stays silent.
void WaypointMover::warnOnce(const std::string& key, const std::string& text) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    log::warning("WaypointMover on \"{}\": {}", hasObject() ? object().name() : std::string("?"), text);
}

// The manager's class is unknown here, so its flag is found through the reflected fields. The type
// pointer and index are kept for the next call, and the name is checked again before the index is
// trusted. Without a link, or without a usable field, the mover's own flag decides.
bool WaypointMover::effectiveSuspended() const {
    Component* manager = gameManager.get();
    if (!manager) return suspended;
    const TypeInfo* type = manager->typeInfo();
    const FieldInfo* field = nullptr;
    if (type && type == managerType_ && managerField_ < type->fields.size() &&
        type->fields[managerField_].name == "suspended") {
        field = &type->fields[managerField_];
    } else if (type) {
        field = type->field("suspended");
        managerType_ = type;
        managerField_ = field ? static_cast<size_t>(field - type->fields.data()) : 0;
    }
    if (!field || field->kind != "bool") {
        warnOnce("field", std::string("the linked ") + manager->typeName() +
                              " has no boolean field \"suspended\"; the mover's own flag holds it");
        return suspended;
    }
    // The field is read by way of JSON because only the reflection data knows the manager's
    // concrete type.
    nlohmann::json value;
    field->write(*manager, value);
    return value.is_boolean() ? value.get<bool>() : suspended;
}

// With a target this can turn false again, since the distance is measured anew on each call and
// the target may walk off.
bool WaypointMover::hasArrived() const {
    const int n = pointCount();
    if (target) {
        if (currentIndex < n) return false;
        return Vector3::distance(transform().position(), target->transform().position()) <=
               std::max(arriveDistance, 0.0f);
    }
    return n > 0 && !loop && currentIndex >= n;
}

bool WaypointMover::isMoving() const {
    if (!isActiveAndEnabled() || effectiveSuspended()) return false;
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // speeds.
    if (!(speed > 0.0f) || !std::isfinite(speed)) return false;
    if (pointCount() == 0 && !target) return false;
    return !hasArrived();
}

// Only the index goes back. The object stays where it is and walks to the first point from there.
void WaypointMover::restart() {
    currentIndex = 0;
}

void WaypointMover::update() {
    // The manager's answer is copied into the mover's own flag, so if the link goes away the last
    // value stays in force.
    suspended = effectiveSuspended();
    if (!(speed > 0.0f) || !std::isfinite(speed)) {
        warnOnce("speed", "speed must be a positive number of metres per second; the mover stands still");
        return;
    }
    const int n = pointCount();
    if (n == 0 && !target) {
        warnOnce("path", "no points and no target; the mover stands still");
        return;
    }
    // currentIndex can be set from outside and children can leave the path, so it is brought back
    // into 0..n before hasArrived() and goalAt() use it.
    currentIndex = std::clamp(currentIndex, 0, n);
    if (suspended || hasArrived()) return;

    const float dt = world().clock().deltaTime();
    Transform& self = transform();
    Vector3 pos = self.position();
    Vector3 heading;  // the way the last goal lay, for turning
    // Metres left to walk this frame. At 1.3 m/s and 0.1 s that is 0.13 m; with a point 0.05 m
    // ahead, the mover reaches it and spends the other 0.08 m towards the next one.
    float budget = speed * dt;
    // The step carries on past each point it reaches; points on top of each other are passed once
    // per frame at most, so a degenerate loop cannot hang.
    for (int pass = 0; pass <= n + 1 && budget > 0.0f; ++pass) {
        Vector3 goal;
        if (!goalAt(currentIndex, goal)) break;
        const float d = Vector3::distance(pos, goal);
        // A goal already underfoot gives no direction, so the heading from the goal before it is
        // kept.
        if (d > 1e-6f) heading = goal - pos;
        const float stepLength = std::min(budget, d);
        pos = Vector3::moveTowards(pos, goal, stepLength);
        budget -= stepLength;
        // Leaving before the increment keeps currentIndex at n while the target is followed.
        if (currentIndex == n) break;  // the target: walk on to it and stay with it
        if (stepLength < d) break;     // the point is still ahead
        ++currentIndex;
        if (currentIndex == n && loop) currentIndex = 0;
    }
    self.setPosition(pos);

    // Height is dropped so that a slope does not tilt the object. With next to no flat direction
    // it keeps its rotation.
    const Vector3 flat{heading.x, 0.0f, heading.z};
    if (flat.sqrMagnitude() > 1e-8f) {
        const Quaternion want = Quaternion::lookRotation(flat);
        // At 360 degrees per second and 0.02 s a frame turns at most 7.2 degrees, so a square
        // corner takes 13 frames.
        self.setRotation(Quaternion::rotateTowards(self.rotation(), want, std::max(turnSpeed, 0.0f) * dt));
    }
}

}  // namespace ak
