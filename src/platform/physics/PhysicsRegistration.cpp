// One place that names every physics component for scene files.
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Reflect.h"

namespace ak {

// Pairs each component class with the string that stands for it in scene files, so the strings
// belong to the saved format: a class can be renamed freely, but a changed string no longer
// matches scenes written with the old one, and a new component needs its own line.
void registerPhysicsTypes() {
    registerComponent<Rigidbody>("Rigidbody");
    registerComponent<BoxCollider>("BoxCollider");
    registerComponent<SphereCollider>("SphereCollider");
    registerComponent<CapsuleCollider>("CapsuleCollider");
    registerComponent<MeshCollider>("MeshCollider");
    registerComponent<TerrainCollider>("TerrainCollider");
    registerComponent<WheelCollider>("WheelCollider");
    registerComponent<HingeJoint>("HingeJoint");
}

}  // namespace ak
