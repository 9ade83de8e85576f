// The airfield's light aircraft on a runway: it leaves the ground within the runway, at the same place
// whatever the frame rate, and its wings come back to level after a turn.
#include <cmath>

#include "AircraftFixture.h"
#include "aircraft_boats/AircraftWheels.h"
#include "platform/physics/WheelCollider.h"

namespace ak::test {

namespace {

// Metres down the runway where the wheels are 1 m up at full throttle; -1 if never within 60 s.
float liftOffPoint(double frameSeconds) {
    AircraftScene s;
    s.runway();
    LightAircraft a = buildLightAircraft(s.world, {0, 0, 0}, 0.0f, s.throttle, false);
    s.world.frame(frameSeconds);
    s.throttle->setValue(1.0f);
    for (double t = 0; t < 60.0; t += frameSeconds) {
        s.world.frame(frameSeconds);
        if (a.body->position().y > 1.0f) return a.body->position().z;
    }
    return -1.0f;
}

float bankDegrees(const Rigidbody& rb) {
    return std::asin(std::clamp(-(rb.rotation() * Vector3::right()).y, -1.0f, 1.0f)) * 57.29578f;
}

}  // namespace

TEST(TakeOff, LeavesTheRunwayAtTheSamePlaceAt30And60FramesASecond) {
    const float at60 = liftOffPoint(1.0 / 60.0), at30 = liftOffPoint(1.0 / 30.0);
    ASSERT_GT(at60, 0.0f);
    ASSERT_GT(at30, 0.0f);
    EXPECT_NEAR(at30, at60, 0.02f * at60);
    // Well within the airfield's 900 m runway.
    EXPECT_LT(at60, 450.0f);
}

TEST_F(AircraftWorld, TheWingsComeBackToLevelWhenTheSteeringIsLetGo) {
    LightAircraft a = buildLightAircraft(world, {0, 300, 0}, 0.0f, throttle, false);
    world.frame(1.0 / 60.0);
    a.body->setUseGravity(false);
    a.body->setVelocity({0, 0, 50});
    a.control->thrust = a.control->mass * 50.0f * AviationControl::kDrag;
    float steer = 1.0f;
    AxisDriver axis = input.driveAxis("Horizontal", [&steer] { return steer; });
    world.runFrames(180, 1.0 / 60.0);
    const float banked = bankDegrees(*a.body);
    const float heading =
        std::atan2((a.body->rotation() * Vector3::forward()).x, (a.body->rotation() * Vector3::forward()).z) *
        57.29578f;
    // Held right: banked right, turning right, the bank held near asin(yaw / stability).
    EXPECT_NEAR(banked, std::asin(light_aircraft::kYawSpeed / light_aircraft::kRollStability) * 57.29578f,
                8.0f);
    EXPECT_GT(heading, 20.0f);
    steer = 0.0f;
    world.runFrames(240, 1.0 / 60.0);
    EXPECT_NEAR(bankDegrees(*a.body), 0.0f, 3.0f);
}

TEST_F(AircraftWorld, ThrottleBelowIdleBrakesTheWheels) {
    runway();
    LightAircraft a = buildLightAircraft(world, {0, 0, 0}, 0.0f, throttle, false);
    world.frame(0.02);
    for (float t : {0.0f, -0.5f}) {
        throttle->setValue(t);
        world.frame(0.02);
        for (const auto& w : a.wheels->wheels) EXPECT_FLOAT_EQ(w->brakeTorque, -t * a.wheels->maxBrakeTorque);
    }
}

}  // namespace ak::test
