// The coach on flat ground, measured: acceleration, top speed, braking, turning circle, a fast
// bend, the handbrake on a slope, reversing and reset. The figures are printed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/World.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "platform/vehicle/VehicleSandbox.h"

namespace ak::test {
namespace {

// Drives a simulated bus in frames of 0.02 s and holds its measured motion against allowed ranges.
// Except on the slope, a test calls build() to fill the bus, vp and rb pointers and then settle(),
// so that the body has come to rest before any pedal or steering input. Inputs go to
// VehiclePhysics; results are read from it, from the Rigidbody's pose and from the wheel
// colliders. Each step() also advances time, which the loops use as a limit so that a bus that
// never reaches its goal ends in a failed check, not an endless run.
constexpr float kStep = 0.02f;
// Turns km/h into m/s, the unit of speed(): 60 * kKmh is about 16.7.
constexpr float kKmh = 1.0f / 3.6f;

// The pointers are null until a test fills them and refer to objects that live in the world.
// GoogleTest makes a new fixture for each test, so time and held start from zero every time.
class BusTest : public ::testing::Test {
protected:
    World world;
    SceneObject* bus = nullptr;
    VehiclePhysics* vp = nullptr;
    Rigidbody* rb = nullptr;
    float time = 0.0f;

    // Heading 0 faces +z, so the default start leaves the length of the ground ahead. A run of 240
    // s at 110 km/h takes about 7300 m.
    void build(const Vector3& at = {0, 0, -3900}, float heading = 0.0f, bool flat = true) {
        if (flat) sandbox::createGround(world, 600, 8000);
        bus = sandbox::createBus(world, at, heading);
        vp = bus->getComponent<VehiclePhysics>();
        rb = bus->getComponent<Rigidbody>();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world.frame(kStep);
            time += kStep;
        }
    }
    // 100 steps are 2 s, and they count towards time; a test that measures from zero has to reset
    // it afterwards.
    void settle() { step(100); }
    float speed() const { return vp->currentSpeed(); }
    // Throttle or brake toward a speed, as a driver would: in proportion, plus what it takes.
    float held = 0.0f;
    // Call once before each step, because the integral assumes kStep has passed. At 1 m/s too
    // slow, held grows by 0.006 a step and the throttle is 0.8 plus held; at 1 m/s too fast the
    // brake is 0.5. The throttle is kept from going below zero, since a negative value means
    // reverse.
    void holdSpeed(float target) {
        float e = target - speed();
        // Limited to the pedal's range, so a long spell of acceleration cannot build up a surplus
        // that would overshoot for seconds.
        held = math::clamp(held + e * 0.3f * kStep, 0.0f, 1.0f);
        vp->setThrottle(math::clamp(e * 0.8f + held, 0.0f, 1.0f));
        vp->setBrake(math::clamp(-e * 0.5f, 0.0f, 1.0f));
    }
    // The height of the bus's right-hand axis is the sine of its roll, positive with the right
    // side up. The clamp keeps rounding just past 1 from turning asin into NaN.
    float rollDegrees() const {
        Vector3 right = rb->rotation() * Vector3::right();
        return std::asin(math::clamp(right.y, -1.0f, 1.0f)) * kRad2Deg;
    }
};

// Least-squares circle through points on the ground plane.
float circleRadius(const std::vector<Vector3>& pts, Vector2* centreOut = nullptr) {
    // Moving the points to their mean removes the linear terms and leaves two equations for the
    // centre, solved with the determinant. The points must not be empty or lie on one line, or the
    // divisions have nothing to work with. For (1,0), (-1,0), (0,1), (0,-1) suu and svv are 2, the
    // cubes cancel, and the radius is sqrt(4 / 4) = 1.
    double sx = 0, sz = 0, n = double(pts.size());
    for (auto& p : pts) sx += p.x, sz += p.z;
    double mx = sx / n, mz = sz / n;
    double suu = 0, suv = 0, svv = 0, suuu = 0, svvv = 0, suvv = 0, svuu = 0;
    for (auto& p : pts) {
        double u = p.x - mx, v = p.z - mz;
        suu += u * u, suv += u * v, svv += v * v;
        suuu += u * u * u, svvv += v * v * v, suvv += u * v * v, svuu += v * u * u;
    }
    double a = 0.5 * (suuu + suvv), b = 0.5 * (svvv + svuu);
    double det = suu * svv - suv * suv;
    double uc = (a * svv - b * suv) / det, vc = (suu * b - suv * a) / det;
    if (centreOut) *centreOut = {float(uc + mx), float(vc + mz)};
    return float(std::sqrt(uc * uc + vc * vc + (suu + svv) / n));
}

TEST_F(BusTest, AcceleratesAndReachesItsTopSpeed) {
    build();
    settle();
    // Drops the 2 s of settling, so that to50 counts from the moment the throttle opens.
    time = 0.0f;
    vp->setThrottle(1.0f);
    // Stays negative if 50 km/h is never reached, which then fails the lower bound below.
    float to50 = -1.0f;
    float best = 0.0f, lastCheck = 0.0f, speedAtCheck = 0.0f;
    while (time < 240.0f) {
        step();
        if (to50 < 0.0f && speed() >= 50.0f * kKmh) to50 = time;
        best = std::max(best, speed());
        // Speed is compared over spans of 10 s, since the gain in a single step would be too small
        // to tell slow acceleration from none.
        if (time - lastCheck >= 10.0f) {
            if (speed() - speedAtCheck < 0.05f && to50 > 0.0f) break;  // levelled off
            lastCheck = time;
            speedAtCheck = speed();
        }
    }
    std::printf("[bus] 0-50 km/h: %.1f s; top speed %.1f km/h after %.0f s (gear %d, %.0f rpm)\n", to50,
                best * 3.6f, time, vp->gear(), vp->engineRpm());
    EXPECT_GE(to50, 10.0f);
    EXPECT_LE(to50, 16.0f);
    EXPECT_GE(best * 3.6f, 90.0f);
    EXPECT_LE(best * 3.6f, 110.0f);
    EXPECT_NEAR(rb->position().x, 0.0f, 1.0f) << "runs straight";
}

TEST_F(BusTest, StopsFromSixtyWithinThirtyToFortyFiveMetres) {
    build();
    settle();
    vp->setThrottle(1.0f);
    while (speed() < 60.0f * kKmh && time < 60.0f) step();
    vp->setThrottle(0.0f);
    vp->setBrake(1.0f);
    // Taken as the brake goes on, so the distance includes the time the brakes need to build up.
    const Vector3 start = rb->position();
    const float v0 = speed();
    float t0 = time;
    while (speed() > 0.05f && time - t0 < 20.0f) step();
    const float distance = Vector3::distance(rb->position(), start);
    std::printf("[bus] 60 km/h to rest: %.1f m in %.1f s (from %.1f km/h)\n", distance, time - t0, v0 * 3.6f);
    // From 16.7 m/s, 30 m means a mean deceleration of about 4.6 m/s², and 45 m about 3.1.
    EXPECT_GE(distance, 30.0f);
    EXPECT_LE(distance, 45.0f);
    EXPECT_NEAR(rb->position().x, 0.0f, 0.5f) << "stops straight";
}

TEST_F(BusTest, TurnsATwelveMetreCircleAtWalkingPace) {
    build();
    settle();
    vp->setSteering(1.0f);
    std::vector<Vector3> outer, middle;
    // Full positive steering turns right, which puts the front left wheel on the outside of the
    // circle.
    WheelCollider* frontLeft =
        bus->transform().find("WheelFrontLeft")->object().getComponent<WheelCollider>();
    float turned = 0.0f, lastHeading = bus->transform().eulerAngles().y;
    while (time < 200.0f && turned < 400.0f) {
        holdSpeed(5.0f * kKmh);
        step();
        float h = bus->transform().eulerAngles().y;
        // deltaAngle takes the short way round, so passing from 359 to 1 degree adds 2 and not
        // 358.
        turned += std::fabs(math::deltaAngle(lastHeading, h));
        lastHeading = h;
        // Leaving out the first 40 of 400 degrees still gives the fit one full turn of points.
        if (turned > 40.0f) {  // steering at lock and the circle steady
            Vector3 p;
            Quaternion q;
            frontLeft->getWorldPose(p, q);
            outer.push_back(p);
            middle.push_back(rb->position());
        }
    }
    ASSERT_GT(outer.size(), 100u);
    const float r = circleRadius(outer), rc = circleRadius(middle);
    std::printf(
        "[bus] full lock at walking pace: outer front wheel on a %.1f m radius, middle on %.1f m (%.1f s a "
        "turn)\n",
        r, rc, 360.0f / (turned / (time)));
    EXPECT_LE(r, 12.0f);
    EXPECT_GE(r, 8.0f) << "a coach does not turn on the spot";
}

TEST_F(BusTest, HoldsASixtyMetreBendAtSixtyWithoutRollingOver) {
    build();
    settle();
    while (speed() < 60.0f * kKmh - 0.3f && time < 60.0f) {
        holdSpeed(60.0f * kKmh);
        step();
    }
    const float radius = 60.0f;
    // Placed 60 m to the right of the bus, so that it starts on the circle and already heading
    // along it.
    Vector3 centre = rb->position() + rb->rotation() * Vector3::right() * radius;
    float worstRoll = 0.0f, lowestUp = 1.0f, dev = 0.0f;
    int airborneSteps = 0;
    std::vector<Vector3> path;
    const float start = time;
    while (time - start < 20.0f) {
        holdSpeed(60.0f * kKmh);
        Vector3 p = rb->position();
        Vector3 toCentre{centre.x - p.x, 0, centre.z - p.z};
        float distance = toCentre.magnitude();
        Vector3 fwd = rb->rotation() * Vector3::forward();
        // With the centre towards +x the product of +x and up is +z, the way the bus faces at the
        // start.
        Vector3 tangent = Vector3::cross(toCentre / distance, Vector3::up());  // clockwise seen from above
        float headingError = Vector3::signedAngle({fwd.x, 0, fwd.z}, tangent, Vector3::up());
        float feed = std::atan(6.5f / radius) * kRad2Deg;
        // The fixed part is about 6.2 degrees. Each metre too far out adds 2 degrees of right lock
        // and each degree of heading error 1.5, so 1 m wide on a correct heading asks for about
        // 8.2.
        float angle = feed + 2.0f * (distance - radius) + 1.5f * headingError;
        vp->setSteering(math::clamp(angle / vp->maxSteerAngle / 0.55f, -1.0f, 1.0f));
        step();
        worstRoll = std::max(worstRoll, std::fabs(rollDegrees()));
        lowestUp = std::min(lowestUp, (rb->rotation() * Vector3::up()).y);
        int grounded = 0;
        for (WheelCollider* w : bus->getComponentsInChildren<WheelCollider>()) grounded += w->isGrounded();
        // The bus has six wheels; a step counts as soon as one of them is off the ground.
        airborneSteps += grounded < 6;
        // The first 5 s, while the steering finds its angle, stay out of the fitted path.
        if (time - start > 5.0f) {
            dev = std::max(dev, std::fabs(distance - radius));
            path.push_back(p);
        }
    }
    const float measured = circleRadius(path);
    const float v = speed();
    std::printf(
        "[bus] bend: %.1f km/h on a %.1f m radius (%.2f g), roll up to %.1f deg, %d steps with a wheel up\n",
        v * 3.6f, measured, v * v / measured / 9.81f, worstRoll, airborneSteps);
    EXPECT_NEAR(v * 3.6f, 60.0f, 2.0f);
    EXPECT_NEAR(measured, radius, 3.0f);
    EXPECT_LT(worstRoll, 10.0f);
    // An up axis of 0.97 is a tilt of about 14 degrees in any direction, so this also catches
    // pitch, which the roll figure leaves out.
    EXPECT_GT(lowestUp, 0.97f);
    EXPECT_EQ(airborneSteps, 0);
}

TEST_F(BusTest, HandbrakeHoldsOnATenPercentSlope) {
    sandbox::createSlope(world, 0.1f, 80.0f, 20.0f);
    // A rise of 1 in 10 is about 5.7 degrees.
    const float pitch = std::atan(0.1f) * kRad2Deg;
    for (float heading : {0.0f, 180.0f}) {
        // Facing uphill, then downhill.
        bus = sandbox::createBus(world, {0, 0.05f, 0}, 0);
        // A negative pitch lifts the nose. Turned by 180 degrees the bus needs the opposite sign
        // to lie along the same slope.
        bus->transform().setRotation(Quaternion::euler(heading == 0.0f ? -pitch : pitch, heading, 0));
        vp = bus->getComponent<VehiclePhysics>();
        rb = bus->getComponent<Rigidbody>();
        vp->setHandbrake(1.0f);
        // 3 s to drop onto the wheels and take up the suspension, so that only creep is measured
        // over the 10 s that follow.
        step(150);
        const Vector3 start = rb->position();
        step(500);
        const float moved = Vector3::distance(rb->position(), start);
        std::printf("[bus] handbrake on 10%% slope facing %s: moved %.1f mm in 10 s\n",
                    heading == 0.0f ? "up" : "down", moved * 1000.0f);
        EXPECT_LT(moved, 0.02f);
        // Removed before the next round, which puts its bus in the same place.
        world.destroy(bus);
        step();
    }
}

TEST_F(BusTest, ReversesSlowlyAndThePedalBrakesWhileRollingTheOtherWay) {
    build();
    settle();
    vp->setThrottle(-1.0f);
    step(500);
    EXPECT_EQ(vp->gear(), -1);
    EXPECT_LT(speed(), -2.0f);
    EXPECT_GT(speed(), -25.0f * kKmh) << "reverse is a slow gear";
    std::printf("[bus] reverse: %.1f km/h after 10 s\n", speed() * 3.6f);
    // Forward pedal while rolling back: it brakes first, then drives.
    const float back = speed();
    vp->setThrottle(1.0f);
    step(10);
    // Both speeds are negative here, so greater means closer to standstill.
    EXPECT_GT(speed(), back) << "slowing";
    EXPECT_EQ(vp->gear(), -1) << "still in reverse while it brakes";
    step(300);
    EXPECT_GT(speed(), 1.0f);
    EXPECT_GE(vp->gear(), 1);
}

TEST_F(BusTest, DisabledBusDoesNotDriveAndNoLockMeansNoSteering) {
    build();
    settle();
    vp->setEnabled(false);
    vp->setThrottle(1.0f);
    step(100);
    EXPECT_NEAR(speed(), 0.0f, 0.01f);
    vp->setEnabled(true);
    vp->maxSteerAngle = 0.0f;
    vp->setSteering(1.0f);
    step(100);
    // The throttle is not set again: the value given while the component was disabled takes effect
    // once it is enabled.
    EXPECT_GT(speed(), 1.0f);
    // Full steering input scaled by a maximum of zero must give exactly zero, and the bus must
    // keep to its line.
    EXPECT_FLOAT_EQ(vp->currentSteerAngle(), 0.0f);
    EXPECT_NEAR(rb->position().x, 0.0f, 0.05f);
}

TEST_F(BusTest, KeepsWorkingWhenAWheelOrItsBodyGoes) {
    build();
    settle();
    world.destroy(&bus->transform().find("WheelRearLeft")->object());
    vp->setThrottle(1.0f);
    step(100);
    EXPECT_GT(speed(), 1.0f) << "drives on five wheels";
    // rb must not be used after this. speed() asks the vehicle component, which has to report zero
    // and also accept a reset and being disabled without a body.
    world.destroy(rb);
    step(10);
    EXPECT_FLOAT_EQ(speed(), 0.0f);
    vp->resetVehicle();
    vp->setEnabled(false);
    step(2);
}

TEST_F(BusTest, ResetPutsItUprightKeepingTheHeading) {
    build({0, 0, 0}, 37.0f);
    settle();
    // Tipped onto its side, nose down, still tumbling.
    bus->transform().setRotation(Quaternion::euler(20, 37, 90));
    rb->setVelocity({3, 1, 2});
    rb->setAngularVelocity({0.2f, 0.5f, 0.1f});
    // 0.6 s of tumbling changes the heading, so the expected value is taken afterwards and not
    // from the 37 degrees set above.
    step(30);
    const Vector3 f = rb->rotation() * Vector3::forward();
    // Read from the forward axis laid flat on the ground, because Euler angles are a poor guide to
    // heading when the bus is on its side.
    const float heading = std::atan2(f.x, f.z) * kRad2Deg;
    vp->resetVehicle();
    Vector3 e = bus->transform().eulerAngles();
    EXPECT_NEAR(math::deltaAngle(e.x, 0), 0.0f, 0.01f);
    EXPECT_NEAR(math::deltaAngle(e.z, 0), 0.0f, 0.01f);
    EXPECT_NEAR(math::deltaAngle(e.y, heading), 0.0f, 0.01f) << "the heading it had";
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 1e-6f);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 0.0f, 1e-6f);
    // A second reset in the same step does nothing.
    bus->transform().setRotation(Quaternion::euler(0, 90, 0));
    vp->resetVehicle();
    EXPECT_NEAR(math::deltaAngle(bus->transform().eulerAngles().y, 90.0f), 0.0f, 0.01f);
    // A step has to pass before the next reset is accepted.
    step();
    bus->transform().setRotation(Quaternion::euler(0, 37, 40));
    vp->resetVehicle();
    EXPECT_NEAR(math::deltaAngle(bus->transform().eulerAngles().z, 0), 0.0f, 0.01f);
    step(150);
    int grounded = 0;
    for (WheelCollider* w : bus->getComponentsInChildren<WheelCollider>()) grounded += w->isGrounded();
    EXPECT_EQ(grounded, 6) << "back on its wheels";
    EXPECT_GT((rb->rotation() * Vector3::up()).y, 0.999f);
}

}  // namespace
}  // namespace ak::test
