// A world with the animation system and helpers to make controllers from JSON text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace ak::test {

// A controller that must load without a single fault.
inline std::shared_ptr<AnimatorController> controllerFrom(const std::string& json,
                                                          const ClipLibrary* clips = nullptr) {
    ControllerLoad load = parseAnimatorController(json, "test.json", clips);
    // Each fault becomes a failure of its own without ending the test, so one run lists them all.
    // The controller is returned even when it is null.
    for (const std::string& f : load.faults) ADD_FAILURE() << f;
    EXPECT_NE(load.controller, nullptr);
    return load.controller;
}

class AnimationWorld : public ::testing::Test {
protected:
    void SetUp() override {
        registerAnimationTypes();
        // SetUp runs before each test body, so the system is in the world before the first
        // animator is added.
        AnimationSystem::install(world);
    }

    Animator* animatorOn(SceneObject* o, std::shared_ptr<AnimatorController> c) {
        Animator* a = o->addComponent<Animator>();
        // The controller is set only after the component exists, so an animator has to cope with
        // having none at first.
        a->controller = std::move(c);
        return a;
    }
    Animator* makeAnimator(const std::string& json, const ClipLibrary* clips = nullptr) {
        // The object's name matters: log checks look for "Figure" in the messages.
        return animatorOn(world.createObject("Figure"), controllerFrom(json, clips));
    }
    void frames(int n, double dt = 0.1) { world.runFrames(n, dt); }

    World world;
};

}  // namespace ak::test
