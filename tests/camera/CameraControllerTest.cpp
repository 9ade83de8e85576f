// The camera's mode switching, mirrors, view records, and the torque-driven wheel.
#include <gtest/gtest.h>

#include "controls/CameraController.h"
#include "controls/CameraTypes.h"
#include "controls/Drive_Wheel.h"
#include "controls/VehicleViewConfig.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

using namespace ak;

namespace {
struct CameraFixture : ::testing::Test {
    World w;
    InputSystem& input;
    SceneObject* bus;
    SceneObject* eye;
    SceneObject* mirrors;
    SceneObject* looks;
    CameraController* cam = nullptr;

    CameraFixture() : input(w.addSystem(std::make_unique<InputSystem>())) {
        registerInputTypes();
        registerCameraTypes();
        physicsOf(w);
        bus = w.createObject("Bus");
        bus->setTag("Player");
        bus->transform().setPosition({0, 0, 0});
        eye = w.createObject("Eye", &bus->transform());
        eye->transform().setLocalPosition({-0.8f, 2.2f, 5.0f});
        auto* view = bus->addComponent<VehicleViewConfig>();
        view->driverView = eye;
        view->viewDistance = 14.0f;
        mirrors = w.createObject("Mirrors", &bus->transform());
        mirrors->setTag("Spion");
        looks = w.createObject("CabLooks");
        SceneObject* camera = w.createObject("MainCamera");
        cam = camera->addComponent<CameraController>();
        cam->CameraLooks = looks;
    }
    void pressC() {
        input.play(InputScript::parse("0 key down c\n1 key up c\n"));
        w.runFrames(2, 0.02);
    }
};
}  // namespace

TEST_F(CameraFixture, CSwitchesModesAndTheMirrorsFollowTheDriversView) {
    w.frame(0.02);
    EXPECT_EQ(cam->mode, CameraController::Mode::Follow);
    EXPECT_FALSE(mirrors->activeSelf());  // hidden when the camera first takes them
    pressC();
    EXPECT_EQ(cam->mode, CameraController::Mode::Orbit);
    EXPECT_FALSE(mirrors->activeSelf());
    pressC();
    EXPECT_EQ(cam->mode, CameraController::Mode::Supir);
    EXPECT_TRUE(mirrors->activeSelf());
    EXPECT_TRUE(looks->activeSelf());
    // The driver's view sits exactly on the eye anchor.
    EXPECT_TRUE(Vector3::samePosition(cam->transform().position(), eye->transform().position()));
    pressC();
    EXPECT_EQ(cam->mode, CameraController::Mode::Follow);
    EXPECT_FALSE(mirrors->activeSelf());
    EXPECT_FALSE(looks->activeSelf());
    // The chase view stays behind the bus.
    w.runFrames(60, 0.02);
    EXPECT_LT(cam->transform().position().z, bus->transform().position().z - 3.0f);
}

TEST_F(CameraFixture, TheViewButtonsShowTheMirrorsExactlyInTheDriversView) {
    w.frame(0.02);
    cam->CameraSopir();
    w.frame(0.02);
    EXPECT_TRUE(mirrors->activeSelf());
    EXPECT_TRUE(looks->activeSelf());
    cam->CameraFollow();
    w.frame(0.02);
    EXPECT_FALSE(mirrors->activeSelf());
    EXPECT_FALSE(looks->activeSelf());
    // From the orbit view by the button, then on with "C" out of the driver's view.
    pressC();
    ASSERT_EQ(cam->mode, CameraController::Mode::Orbit);
    cam->CameraSopir();
    w.frame(0.02);
    EXPECT_TRUE(mirrors->activeSelf());
    pressC();
    EXPECT_FALSE(mirrors->activeSelf());
    EXPECT_FALSE(looks->activeSelf());
    // A camera switched off in the driver's view shows them again when it comes back.
    cam->CameraSopir();
    cam->setEnabled(false);
    w.frame(0.02);
    cam->setEnabled(true);
    w.frame(0.02);
    EXPECT_TRUE(mirrors->activeSelf());
}

TEST_F(CameraFixture, ATargetWithoutAViewRecordKeepsThePreviousAnchors) {
    w.frame(0.02);
    cam->CameraSopir();
    w.frame(0.02);
    ASSERT_TRUE(Vector3::samePosition(cam->transform().position(), eye->transform().position()));
    // The tag moves to a walker with no record: the driver's view keeps the bus's eye.
    SceneObject* walker = w.createObject("Walker");
    walker->transform().setPosition({20, 0, 0});
    bus->setTag("Untagged");
    walker->setTag("Player");
    w.runFrames(2, 0.02);
    EXPECT_EQ(cam->target.get(), walker);
    EXPECT_TRUE(Vector3::samePosition(cam->transform().position(), eye->transform().position()));
    EXPECT_FLOAT_EQ(cam->Orbit.viewConfig().viewDistance, 14.0f);
}

TEST(DriveWheel, TorqueDropsAtOnceAndRisesAtItsRate) {
    World w;
    physicsOf(w);
    SceneObject* o = w.createObject("Wheel");
    auto* body = o->addComponent<Rigidbody>();
    auto* dw = o->addComponent<Drive_Wheel>();
    w.frame(0.02);
    EXPECT_EQ(o->layer(), 8);
    EXPECT_FLOAT_EQ(body->maxAngularVelocity(), 50.0f);
    // From 0 to full: 200 a second, so 4 s to the top.
    for (int i = 0; i < 100; ++i) dw->applyAxis(1.0f, 0.02f);
    EXPECT_NEAR(dw->Current_Torque, 400.0f, 0.01f);
    for (int i = 0; i < 150; ++i) dw->applyAxis(1.0f, 0.02f);
    EXPECT_FLOAT_EQ(dw->Current_Torque, 800.0f);
    // Half the pedal: straight down to 400.
    dw->applyAxis(0.5f, 0.02f);
    EXPECT_FLOAT_EQ(dw->Current_Torque, 400.0f);
    // Braking: no torque, drag by the pedal.
    dw->applyAxis(-0.4f, 0.02f);
    EXPECT_FLOAT_EQ(dw->Current_Torque, 0.0f);
    EXPECT_NEAR(body->angularDrag(), 2.0f, 1e-5);
    dw->applyAxis(0.0f, 0.02f);
    EXPECT_NEAR(body->angularDrag(), 0.1f, 1e-5);
}
