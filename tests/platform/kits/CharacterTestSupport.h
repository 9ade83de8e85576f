// Small worlds for the walking character's tests: physics and animation at 50 Hz, boxes for
// ground, ramps, kerbs and walls, and the character from its builder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/ClipLibrary.h"
#include "platform/animation/HumanClips.h"
#include "platform/kits/CharacterMotor.h"
#include "platform/kits/CharacterUserControl.h"
#include "platform/kits/WalkingCharacter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

namespace ak::test {

// The shipped controller of the walking character, with the figure's clips.
inline std::shared_ptr<AnimatorController> characterController() {
    static ClipLibrary clips = [] {
        ClipLibrary c;
        human::addHumanClips(c);
        return c;
    }();
    ControllerLoad load =
        loadAnimatorController(std::string(AK_ASSET_DIR) + "/animation/character.json", &clips);
    for (const std::string& f : load.faults) ADD_FAILURE() << f;
    return load.controller;
}

class CharacterWorld : public ::testing::Test {
protected:
    static constexpr double kStep = 0.02;
    World world;
    PhysicsSystem& physics = physicsOf(world);

    void SetUp() override { AnimationSystem::install(world); }

    void frames(int n, double dt = kStep) { world.runFrames(n, dt); }

    SceneObject* box(const std::string& name, const Vector3& centre, const Vector3& size,
                     const Quaternion& rotation = Quaternion::identity()) {
        SceneObject* o = world.createObject(name);
        o->transform().setPositionAndRotation(centre, rotation);
        o->addComponent<BoxCollider>()->setSize(size);
        return o;
    }
    // Flat ground with its top at y = 0.
    SceneObject* ground(float half = 40.0f) { return box("Ground", {0, -0.5f, 0}, {2 * half, 1, 2 * half}); }
    // A ramp rising along +z by `grade`, its top surface through the origin.
    SceneObject* ramp(float grade, float length = 40.0f, float width = 10.0f) {
        Quaternion tilt = Quaternion::euler(-std::atan(grade) * kRad2Deg, 0, 0);
        return box("Ramp", tilt * Vector3{0, -0.5f, 0}, {width, 1, length}, tilt);
    }
    // The motor is driven by the test itself unless userControl is asked for.
    SceneObject* walker(const Vector3& feet, float heading = 0.0f,
                        std::shared_ptr<AnimatorController> controller = {}, bool userControl = false) {
        walking::CharacterOptions options;
        options.body = false;
        options.controller = std::move(controller);
        SceneObject* w = walking::createCharacter(world, "Walker", feet, heading, options);
        if (!userControl) w->getComponent<CharacterUserControl>()->setEnabled(false);
        return w;
    }
    static CharacterMotor& motorOf(SceneObject* o) { return *o->getComponent<CharacterMotor>(); }
    static Rigidbody& bodyOf(SceneObject* o) { return *o->getComponent<Rigidbody>(); }
};

}  // namespace ak::test
