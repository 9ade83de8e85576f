// A flat field with a navigation mesh, a bus (a box on a body, its seat inside) tagged "Player"
// and wandering figures from the group builder; frames at 50 Hz.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "career/CarManager.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "world/AI.h"
#include "world/Wanderers.h"

namespace ak::test {

class AIWorld : public ::testing::Test {
protected:
    static constexpr double kStep = 0.02;
    World world;
    PhysicsSystem& physics = physicsOf(world);
    NavigationSystem& nav = navigationOf(world);
    SceneObject* bus = nullptr;
    SceneObject* seat = nullptr;

    void SetUp() override {
        AnimationSystem::install(world);
        SceneObject* level = world.createObject("Level");
        SceneObject* ground = world.createObject("Ground", &level->transform());
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->setSize({120, 1, 120});
        NavGeometry g;
        const Bounds area{{0, 0, 0}, {30, 5, 30}};
        g.addColliders(*level, area);
        SceneObject* surface = world.createObject("Surface");
        surface->setActive(false);
        surface->addComponent<NavMeshSurface>()->data = NavMeshData::build(g, {area});
        surface->setActive(true);
    }

    // The bus stands with its side to the NPC's view; its seat sits in the box, a metre up.
    SceneObject* makeBus(const Vector3& at, bool record = true) {
        bus = world.createObject("Bus");
        bus->setTag("Player");
        bus->transform().setPositionAndRotation(at, Quaternion::euler(0, 90, 0));
        auto* box = bus->addComponent<BoxCollider>();
        box->setSize({2.5f, 2.6f, 10.0f});
        box->setCenter({0, 1.6f, 0});
        bus->addComponent<Rigidbody>()->setKinematic(true);
        seat = world.createObject("Interior", &bus->transform());
        seat->transform().setLocalPosition({0, 1.0f, 0});
        if (record) bus->addComponent<CarManager>()->Kursi1 = seat;
        return bus;
    }

    AI* npc(const Vector3& at, float heading = 0.0f) {
        wanderers::GroupLook look;
        look.count = 1;
        look.spread = 0.0f;
        look.body = false;
        SceneObject* o = wanderers::buildGroup(world, "Npc", at, heading, look).front();
        return o->getComponent<AI>();
    }

    static int animState(AI* ai) { return ai->AnimatorComponent->getInteger("AnimState"); }
    void frames(int n) { world.runFrames(n, kStep); }
    void seconds(double s) { frames(static_cast<int>(s / kStep + 0.5)); }
    // Past the spawn guard with the loops stopped, so a test calls the sight test itself.
    void quiet(AI* ai) {
        seconds(1.1);
        ai->stopAllSequences();
    }
    float flat(const Vector3& a, const Vector3& b) const { return std::hypot(a.x - b.x, a.z - b.z); }
};

}  // namespace ak::test
