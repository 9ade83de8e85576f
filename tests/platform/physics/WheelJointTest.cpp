// Wheels (suspension rest, load, drive, brake, grip) and hinge joints (motor, limits, removal).
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/WheelCollider.h"

namespace ak::test {
namespace {

class WheelTest : public PhysicsTest {
protected:
    // A 1000 kg cart, 2 m wheelbase and track, wheel tops 0.6 m above its origin.
    Rigidbody* cart(std::vector<WheelCollider*>& wheels, const Vector3& at = {0, 0.3f, 0}) {
        SceneObject* c = box("Cart", at, {2, 0.4f, 3}, 1000.0f);
        auto* rb = c->getComponent<Rigidbody>();
        c->getComponent<BoxCollider>()->setCenter({0, 0.8f, 0});
        rb->setCenterOfMass({0, 0.5f, 0});
        for (int i = 0; i < 4; ++i) {
            SceneObject* w = world.createObject(indexed("Wheel", i), &c->transform());
            w->transform().setLocalPosition({i & 1 ? 1.0f : -1.0f, 0.6f, i & 2 ? -1.0f : 1.0f});
            auto* wc = w->addComponent<WheelCollider>();
            wc->radius = 0.35f;
            wc->suspensionDistance = 0.2f;
            wc->spring = 30000;
            wc->damper = 3000;
            wheels.push_back(wc);
        }
        return rb;
    }
};

TEST_F(WheelTest, SuspensionRestsAtTheTargetAndCarriesTheWeight) {
    ground();
    std::vector<WheelCollider*> wheels;
    Rigidbody* rb = cart(wheels);
    step(200);
    for (WheelCollider* w : wheels) {
        ASSERT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->compression(), 0.1f, 0.005f) << "half way, where targetPosition puts it";
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_NEAR(hit.force, 1000.0f * 9.81f / 4.0f, 50.0f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        EXPECT_EQ(hit.collider->name(), "Ground");
        EXPECT_NEAR(w->sprungMass(), 250.0f, 1e-3f);
    }
    // Wheel tops 0.6 above the origin, 0.1 m of travel out, 0.35 radius: the origin sits 0.15 m
    // below the ground, the box above it.
    EXPECT_NEAR(rb->position().y, -0.15f, 0.01f);
    Vector3 p;
    Quaternion q;
    wheels[0]->getWorldPose(p, q);
    EXPECT_NEAR(p.y, 0.35f, 0.01f) << "the wheel's centre is a radius above the ground";
}

TEST_F(WheelTest, MotorDrivesBrakeStopsAndWheelsSpin) {
    ground(200);
    std::vector<WheelCollider*> wheels;
    Rigidbody* rb = cart(wheels);
    step(50);
    for (WheelCollider* w : wheels) w->motorTorque = 200.0f;
    step(100);  // 2 s at 4 × 200 / 0.35 N on 1000 kg: about 2.3 m/s² less rolling loss
    float v = rb->velocity().z;
    EXPECT_NEAR(v, 2.0f * (800.0f / 0.35f - 0.008f * 9810.0f) / 1000.0f, 0.3f);
    EXPECT_NEAR(std::fabs(rb->velocity().x), 0.0f, 0.02f);
    EXPECT_NEAR(wheels[0]->rpm(), v / 0.35f * 60.0f / (2.0f * kPi), 2.0f) << "rolling without slip";
    for (WheelCollider* w : wheels) {
        w->motorTorque = 0;
        w->brakeTorque = 1500;
    }
    int steps = 0;
    while (rb->velocity().z > 0.01f && steps < 500) {
        step();
        ++steps;
    }
    // 4 × 1500 / 0.35 N on 1000 kg: about 17 m/s², but the tyres hold only about 1 g.
    EXPECT_LT(steps, int(v / 9.0f / 0.02f) + 10);
    EXPECT_GT(steps, int(v / 10.5f / 0.02f) - 3);
    Vector3 p = rb->position();
    step(100);
    EXPECT_NEAR(Vector3::distance(rb->position(), p), 0.0f, 0.01f) << "a braked cart stays put";
}

TEST_F(WheelTest, SteeredWheelsTurnTheCart) {
    ground(200);
    std::vector<WheelCollider*> wheels;
    Rigidbody* rb = cart(wheels);
    step(50);
    for (WheelCollider* w : wheels) w->motorTorque = 100.0f;
    wheels[0]->steerAngle = wheels[1]->steerAngle = 20.0f;  // the front pair, to the right
    step(150);
    EXPECT_GT(rb->position().x, 0.5f);
    EXPECT_GT(rb->angularVelocity().y, 0.1f) << "turning right";
    EXPECT_GT(rb->transform().eulerAngles().y, 10.0f);
}

TEST_F(WheelTest, WheelsOfAKinematicBodyStillFindTheGround) {
    ground();
    std::vector<WheelCollider*> wheels;
    Rigidbody* rb = cart(wheels, {0, -0.1f, 0});  // wheel tops 0.5 m up, 0.15 m of travel out
    rb->setKinematic(true);
    step(2);
    for (WheelCollider* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->compression(), 0.05f, 1e-3f);
    }
    rb->transform().setPosition({0, 5, 0});
    step();
    EXPECT_FALSE(wheels[0]->isGrounded());
}

class HingeTest : public PhysicsTest {
protected:
    // A 1 × 2 × 0.1 door hinged along its left edge to the world.
    HingeJoint* door(Rigidbody*& rb) {
        SceneObject* d = box("Door", {0.5f, 1, 0}, {1, 2, 0.1f}, 10.0f);
        rb = d->getComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->setAngularDrag(0);
        auto* h = d->addComponent<HingeJoint>();
        h->anchor = {-0.5f, 0, 0};
        h->axis = {0, 1, 0};
        return h;
    }
};

TEST_F(HingeTest, MotorTurnsAboutTheAxisAndLimitsStopIt) {
    Rigidbody* rb = nullptr;
    HingeJoint* h = door(rb);
    h->useMotor = true;
    h->motorTargetVelocity = 90.0f;
    h->motorForce = 500.0f;
    step(25);  // half a second
    EXPECT_NEAR(h->velocity(), 90.0f, 3.0f);
    EXPECT_NEAR(h->angle(), 45.0f, 5.0f);
    // A positive turn about up swings the door's far edge from +x toward -z.
    EXPECT_LT(rb->worldCenterOfMass().z, -0.2f);
    EXPECT_NEAR(Vector3::distance(rb->worldCenterOfMass(), {0, 1, 0}), 0.5f, 0.01f) << "held at the hinge";
    h->useLimits = true;
    h->minAngle = -30.0f;
    h->maxAngle = 60.0f;
    step(50);
    EXPECT_NEAR(h->angle(), 60.0f, 3.0f);
    h->motorTargetVelocity = -90.0f;
    step(100);
    EXPECT_NEAR(h->angle(), -30.0f, 3.0f);
}

TEST_F(HingeTest, RemovingTheJointFreesTheBody) {
    Rigidbody* rb = nullptr;
    HingeJoint* h = door(rb);
    rb->setUseGravity(true);
    step(50);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 1.0f, 0.02f) << "hangs on its hinge";
    world.destroy(h);
    step(50);
    EXPECT_LT(rb->worldCenterOfMass().y, -2.0f) << "falls once the hinge is gone";
}

TEST_F(HingeTest, HingesTwoBodies) {
    SceneObject* frame = box("Frame", {0, 1, 0}, {0.2f, 2, 0.2f}, 50.0f);
    auto* frameBody = frame->getComponent<Rigidbody>();
    frameBody->setUseGravity(false);
    Rigidbody* rb = nullptr;
    HingeJoint* h = door(rb);
    h->connectedBody = frameBody;
    rb->setAngularVelocity({0, 2, 0});
    step(20);
    EXPECT_GT(std::fabs(h->angle()), 5.0f);
    // A free hinge passes no turn about its axis, but the swinging door pulls the frame along.
    EXPECT_GT(frameBody->velocity().magnitude(), 0.01f);
    EXPECT_NEAR(Vector3::distance(rb->worldCenterOfMass(), frameBody->worldCenterOfMass()), 0.5f, 0.01f);
}

}  // namespace
}  // namespace ak::test
