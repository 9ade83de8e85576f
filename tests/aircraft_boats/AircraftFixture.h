// A world for the aircraft tests: physics and input, a throttle slider, and either a bare body with
// the flight rules on it or the airfield's light aircraft on a long flat runway.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "aircraft_boats/AircraftBoatsTypes.h"
#include "aircraft_boats/AviationControl.h"
#include "aircraft_boats/LightAircraft.h"
#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiTypes.h"

namespace ak::test {

struct AircraftScene {
    World world;
    InputSystem& input;
    PhysicsSystem& physics;
    Slider* throttle = nullptr;

    AircraftScene() : input(world.addSystem(std::make_unique<InputSystem>())), physics(physicsOf(world)) {
        registerInputTypes();
        registerUiTypes();
        registerPhysicsTypes();
        registerAircraftBoatsTypes();
        throttle = world.createObject("Throttle")->addComponent<Slider>();
        throttle->minValue = -1.0f;
        throttle->maxValue = 1.0f;
    }

    // A 1 m box of the given mass in the air with the flight rules on it, nose along +z.
    AviationControl* bareAircraft(float mass = 200.0f, bool gravity = true) {
        SceneObject* o = world.createObject("Aircraft");
        o->transform().setPosition({0, 100, 0});
        o->addComponent<BoxCollider>()->setSize({1, 1, 1});
        auto* rb = o->addComponent<Rigidbody>();
        rb->setMass(mass);
        rb->setUseGravity(gravity);
        auto* c = o->addComponent<AviationControl>();
        c->mainSlider = throttle;
        return c;
    }

    // A flat runway 4 km long whose top is y = 0, along +z from z = -100.
    void runway() {
        SceneObject* g = world.createObject("Runway");
        g->transform().setPosition({0, -0.5f, 1900});
        g->addComponent<BoxCollider>()->setSize({200, 1, 4000});
    }

    // The body's angular velocity in its own axes (x right, y up, z forward), rad/s.
    static Vector3 localSpin(const Rigidbody& rb) { return rb.rotation().inverse() * rb.angularVelocity(); }
};

struct AircraftWorld : ::testing::Test, AircraftScene {};

}  // namespace ak::test
