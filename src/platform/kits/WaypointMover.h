// The waypoint follower: walks its object along a path of points at walking pace, turning towards
// the point ahead, optionally on to a target object at the end, and says whether it is moving.
// It stands still while disabled or suspended; a linked manager component's "suspended" field
// (read by name, so this kit needs no game header) overrides its own flag every frame.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class SceneObject;
struct FieldInfo;
struct TypeInfo;
template <typename T>
class TypeBuilder;

class WaypointMover : public Component {
public:
    // The path container: its children, in order, are the points (world positions).
    Ref<SceneObject> waypoints;
    float speed = 1.3f;            // m/s: an unhurried walk
    float turnSpeed = 360.0f;      // degrees per second about the vertical, towards the point ahead
    float arriveDistance = 0.05f;  // metres: this close to the target counts as there
    bool loop = false;             // after the last point, start again from the first
    // Walked to after the last point, and followed while it moves; empty: the path ends there.
    Ref<SceneObject> target;
    // The component whose "suspended" field holds this mover; empty: only `suspended` counts.
    Ref<Component> gameManager;
    bool suspended = false;
    int currentIndex = 0;  // the point walked to now; pointCount() means the target

    static void reflect(TypeBuilder<WaypointMover>& t);

    // Walking now: enabled in an active object, not suspended, and somewhere left to go.
    bool isMoving() const;
    // Reached the end of the path (and the target, when there is one); a looping path never ends.
    bool hasArrived() const;
    // Back to the first point, as if new.
    void restart();
    int pointCount() const;
    // The point at index i in world space; the target's position at pointCount().
    Vector3 pointAt(int i) const;

    void update() override;

private:
    bool effectiveSuspended() const;
    bool goalAt(int index, Vector3& out) const;
    void warnOnce(const std::string& key, const std::string& text) const;

    mutable std::vector<std::string> warned_;
    // Where the linked manager's type keeps "suspended": looked up by name once per type, since a
    // manager lists a hundred fields and movers ask every frame.
    mutable const TypeInfo* managerType_ = nullptr;
    mutable size_t managerField_ = 0;
};

}  // namespace ak
