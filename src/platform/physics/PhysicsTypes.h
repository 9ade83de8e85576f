// Shared physics vocabulary: layers and masks, force modes, ray hits, and the records that
// trigger and collision reports carry.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace ak {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

namespace layers {
constexpr int kCount = 32;
constexpr int kDefault = 0;
constexpr int kIgnoreRaycast = 2;
constexpr int kWater = 4;
constexpr uint32_t kAll = 0xffffffffu;
// What rays hit unless told otherwise: everything but "Ignore Raycast".
constexpr uint32_t kDefaultRaycast = ~(1u << kIgnoreRaycast);
constexpr uint32_t bit(int layer) {
    return layer >= 0 && layer < kCount ? 1u << layer : 0u;
}
// The named layers; -1 for a name we do not know.
int fromName(std::string_view name);
// "" for a layer without a name.
std::string_view name(int layer);
// Unknown names are logged and left out.
uint32_t mask(std::initializer_list<std::string_view> names);
}  // namespace layers

enum class ForceMode : uint8_t {
    Force,           // newtons, over the step, through the mass
    Acceleration,    // m/s², over the step, whatever the mass
    Impulse,         // N·s, at once, through the mass
    VelocityChange,  // m/s, at once, whatever the mass
};

enum class RigidbodyInterpolation : uint8_t { None, Interpolate };

// Whether a query sees trigger colliders; UseGlobal follows PhysicsSystem::queriesHitTriggers.
enum class QueryTriggerInteraction : uint8_t { UseGlobal, Ignore, Collide };

// Rigidbody constraints, in world axes.
namespace freeze {
constexpr uint32_t kPositionX = 1u << 0, kPositionY = 1u << 1, kPositionZ = 1u << 2;
constexpr uint32_t kRotationX = 1u << 3, kRotationY = 1u << 4, kRotationZ = 1u << 5;
constexpr uint32_t kPosition = kPositionX | kPositionY | kPositionZ;
constexpr uint32_t kRotation = kRotationX | kRotationY | kRotationZ;
}  // namespace freeze

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached body, if any
    int triangleIndex = -1;          // mesh and terrain hits
    Transform* transform() const;    // the collider's transform
};

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // points away from the other collider, toward this one
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// One side's view of a touching pair of colliders.
struct Collision {
    Collider* collider = nullptr;       // the other collider
    Rigidbody* rigidbody = nullptr;     // the other collider's body, if any
    SceneObject* gameObject = nullptr;  // the other body's object, else the other collider's
    // This side's velocity minus the other's at the first contact, as it was before the step.
    Vector3 relativeVelocity;
    // Impulse the solver applied to this side in the step (N·s).
    Vector3 impulse;
    std::vector<ContactPoint> contacts;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    Transform* transform() const;
};

}  // namespace ak
