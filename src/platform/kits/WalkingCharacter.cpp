// Building the walking character, and its parts' names for scene files.
#include "platform/kits/WalkingCharacter.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/animation/HumanFigure.h"
#include "platform/kits/CharacterMotor.h"
#include "platform/kits/CharacterUserControl.h"
#include "platform/kits/NavMeshObstacle.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace ak::walking {

namespace {

// Builds a player figure in code: a jointed skeleton, optional box-shaped body parts hung on its
// joints, and the physics, control, obstacle and animation components on its root. createCharacter
// runs the whole build; addBody goes through the part table and has findJoint turn each joint name
// into a transform under the figure. The collision shape is one capsule on the root, so the boxes
// are only for show. Registration is separate and ties three of the component types to their scene
// names.
struct BodyPart {
    const char* joint;
    Vector3 size;    // box, m
    Vector3 centre;  // in the joint's frame
    bool skin;
};

// Each part hangs from its joint toward the next one, so the animated joints move it.
constexpr BodyPart kParts[] = {
    {"Hips", {0.34f, 0.20f, 0.22f}, {0, 0.0f, 0}, false},
    {"Spine", {0.38f, 0.50f, 0.22f}, {0, 0.25f, 0}, false},
    {"Head", {0.20f, 0.24f, 0.22f}, {0, 0.12f, 0}, true},
    {"LeftArm", {0.10f, 0.28f, 0.10f}, {0, -0.14f, 0}, false},
    {"LeftForeArm", {0.09f, 0.25f, 0.09f}, {0, -0.125f, 0}, true},
    {"LeftHand", {0.07f, 0.10f, 0.05f}, {0, -0.05f, 0}, true},
    {"RightArm", {0.10f, 0.28f, 0.10f}, {0, -0.14f, 0}, false},
    {"RightForeArm", {0.09f, 0.25f, 0.09f}, {0, -0.125f, 0}, true},
    {"RightHand", {0.07f, 0.10f, 0.05f}, {0, -0.05f, 0}, true},
    {"LeftUpLeg", {0.15f, 0.42f, 0.15f}, {0, -0.21f, 0}, false},
    {"LeftLeg", {0.12f, 0.42f, 0.12f}, {0, -0.21f, 0}, false},
    {"LeftFoot", {0.10f, 0.06f, 0.24f}, {0, -0.03f, 0.06f}, false},
    {"RightUpLeg", {0.15f, 0.42f, 0.15f}, {0, -0.21f, 0}, false},
    {"RightLeg", {0.12f, 0.42f, 0.12f}, {0, -0.21f, 0}, false},
    {"RightFoot", {0.10f, 0.06f, 0.24f}, {0, -0.03f, 0.06f}, false},
};

// Compares the text of the names, then follows the joint's path down from root, so root must be
// the figure those paths start at. An unknown name gives null.
Transform* findJoint(Transform& root, const char* name) {
    for (int i = 0; i < human::kJointCount; ++i) {
        HumanJoint j = static_cast<HumanJoint>(i);
        if (std::string(human::info(j).name) == name) return root.find(human::path(j));
    }
    return nullptr;
}

}  // namespace

void addBody(World& world, SceneObject& figure, const CharacterOptions& options) {
    auto clothes = Material::create("Lit", options.clothes, "Clothes");
    auto skin = Material::create("Lit", options.skin, "Skin");
    for (const BodyPart& p : kParts) {
        Transform* joint = findJoint(figure.transform(), p.joint);
        // A joint that isn't found costs only its own box; the rest of the body is still built.
        if (!joint) continue;
        SceneObject* part = world.createObject(std::string(p.joint) + "Body", joint);
        // The part is a child of its joint, so this offset is in the joint's frame: an upper leg
        // 0.42 m long, centred at -0.21, reaches from the joint to 0.42 below it.
        part->transform().setLocalPosition(p.centre);
        part->addComponent<MeshRenderer>(MeshBuilder::box(p.size), p.skin ? skin : clothes);
    }
}

SceneObject* createCharacter(World& world, std::string name, const Vector3& feet, float heading,
                             const CharacterOptions& options) {
    World::Batch batch(world);
    SceneObject* figure = human::buildFigure(world, std::move(name));
    figure->setTag("Player");
    figure->transform().setPositionAndRotation(feet, Quaternion::euler(0, heading, 0));
    if (options.body) addBody(world, *figure, options);

    auto* rb = figure->addComponent<Rigidbody>();
    rb->setMass(options.mass);
    // Contacts can't tip the figure over, while turning about the vertical stays free.
    rb->setConstraints(freeze::kRotationX | freeze::kRotationZ);
    rb->setInterpolation(RigidbodyInterpolation::Interpolate);

    // Added before the capsule, whose size and centre are worked out from this motor's stepHeight.
    auto* motor = figure->addComponent<CharacterMotor>();
    // The capsule floats over the feet by the step height; the motor holds the feet down.
    const float height = std::max(options.height - motor->stepHeight, 2.0f * options.radius);
    auto* capsule = figure->addComponent<CapsuleCollider>();
    capsule->setRadius(options.radius);
    capsule->setHeight(height);
    // With height 1.8, step 0.3 and radius 0.3, the capsule is 1.5 tall, centred at 1.05, and
    // spans 0.3 to 1.8 above the feet.
    capsule->setCenter({0, motor->stepHeight + height * 0.5f, 0});
    // Sliding along walls rather than sticking to them.
    capsule->setFriction(0.0f);

    figure->addComponent<CharacterUserControl>();
    auto* obstacle = figure->addComponent<NavMeshObstacle>();
    // Slightly wider than the capsule and, unlike it, reaching down to the ground.
    obstacle->radius = options.radius + 0.05f;
    obstacle->height = options.height;
    obstacle->center = {0, options.height * 0.5f, 0};
    // Without a controller no Animator is added, and the motor's animator is left as it was.
    if (options.controller) {
        auto* animator = figure->addComponent<Animator>();
        animator->controller = options.controller;
        motor->animator = animator;
    }
    return figure;
}

void registerWalkingCharacterTypes() {
    registerComponent<CharacterMotor>("CharacterMotor");
    registerComponent<CharacterUserControl>("CharacterUserControl");
    registerComponent<NavMeshObstacle>("NavMeshObstacle");
}

}  // namespace ak::walking
