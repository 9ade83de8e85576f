// A small walled world for navigation tests: flat ground, boxes for buildings, a mesh built
// from their colliders, agents and obstacles on it; frames at 50 Hz.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/World.h"

namespace ak::test {

class NavigationWorld : public ::testing::Test {
protected:
    static constexpr double kStep = 0.02;
    World world;
    PhysicsSystem& physics = physicsOf(world);
    NavigationSystem& nav = navigationOf(world);
    SceneObject* root = world.createObject("Level");

    SceneObject* box(const std::string& name, const Vector3& centre, const Vector3& size,
                     const Quaternion& rotation = Quaternion::identity()) {
        SceneObject* o = world.createObject(name, &root->transform());
        o->transform().setPositionAndRotation(centre, rotation);
        o->addComponent<BoxCollider>()->setSize(size);
        return o;
    }
    // Flat ground with its top at y = 0.
    SceneObject* ground(float half = 50.0f) { return box("Ground", {0, -0.5f, 0}, {2 * half, 1, 2 * half}); }

    // Builds the mesh around the areas and puts it in use.
    NavBuildStats bake(const std::vector<Bounds>& areas = {{{0, 0, 0}, {40, 10, 40}}}) {
        NavGeometry g;
        Bounds region = areas.front();
        for (const Bounds& a : areas) region.encapsulate(a);
        g.addColliders(*root, region);
        NavBuildStats stats;
        auto data = NavMeshData::build(g, areas, {}, &stats);
        EXPECT_TRUE(data) << "no mesh";
        // Filled in before it wakes, as a scene's loading stage does.
        SceneObject* s = world.createObject("Surface");
        s->setActive(false);
        s->addComponent<NavMeshSurface>()->data = data;
        s->setActive(true);
        return stats;
    }

    NavMeshAgent* agent(const Vector3& at, float speed = 2.0f) {
        SceneObject* o = world.createObject("Agent");
        o->transform().setPosition(at);
        auto* a = o->addComponent<NavMeshAgent>();
        a->setSpeed(speed);
        return a;
    }

    NavMeshObstacle* walker(const Vector3& feet, float radius = 0.4f) {
        SceneObject* o = world.createObject("Walker");
        o->transform().setPosition(feet);
        auto* ob = o->addComponent<NavMeshObstacle>();
        ob->radius = radius;
        return ob;
    }

    void frames(int n) { world.runFrames(n, kStep); }
};

}  // namespace ak::test
