// Small scenes for the physics tests: a world stepped at 50 Hz, ground, boxes and spheres, and a
// component that writes down every report it is given.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"

namespace ak::test {

// Writes "kind:other" for every report, e.g. "trigger-enter:Ball" or "collision-stay:Ground".
class ReportLog : public Component {
public:
    std::vector<std::string> lines;
    std::vector<Collision> collisions;
    void onTriggerEnter(Collider& o) override { add("trigger-enter", o); }
    void onTriggerStay(Collider& o) override { add("trigger-stay", o); }
    void onTriggerExit(Collider& o) override { add("trigger-exit", o); }
    void onCollisionEnter(const Collision& c) override { addCol("collision-enter", c); }
    void onCollisionStay(const Collision& c) override { addCol("collision-stay", c); }
    void onCollisionExit(const Collision& c) override { addCol("collision-exit", c); }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
    void clear() {
        lines.clear();
        collisions.clear();
    }

private:
    void add(const char* kind, Collider& o) { lines.push_back(std::string(kind) + ":" + o.name()); }
    void addCol(const char* kind, const Collision& c) {
        lines.push_back(std::string(kind) + ":" + (c.collider ? c.collider->name() : "?"));
        collisions.push_back(c);
    }
};

// "b3" from ("b", 3); spelled out because g++ 12 warns falsely on "b" + std::to_string(3).
inline std::string indexed(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr double kStep = 0.02;
    World world;
    PhysicsSystem& physics = physicsOf(world);

    // One frame of exactly one physics step.
    void step(int n = 1) { world.runFrames(n, kStep); }

    SceneObject* box(const std::string& name, const Vector3& pos, const Vector3& size, float mass = 0.0f,
                     Transform* parent = nullptr) {
        SceneObject* o = world.createObject(name, parent);
        o->transform().setPosition(pos);
        o->addComponent<BoxCollider>()->setSize(size);
        if (mass > 0.0f) o->addComponent<Rigidbody>()->setMass(mass);
        return o;
    }
    SceneObject* ball(const std::string& name, const Vector3& pos, float radius, float mass = 0.0f) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(pos);
        o->addComponent<SphereCollider>()->setRadius(radius);
        if (mass > 0.0f) o->addComponent<Rigidbody>()->setMass(mass);
        return o;
    }
    SceneObject* ground(float half = 50.0f) { return box("Ground", {0, -0.5f, 0}, {2 * half, 1, 2 * half}); }
};

}  // namespace ak::test
