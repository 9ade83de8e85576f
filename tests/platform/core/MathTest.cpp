/*
 * Pins the conventions of the vector, quaternion, matrix and rounding helpers by comparing them
 * with values worked out by hand. Rotations are judged by what they do to a vector, by the angle
 * between them or through sameRotation, since different component values can stand for one
 * rotation. Computed results get a tolerance, while exact equality is kept for cases that must
 * land on a target or a fixed fallback.
 */
#include <gtest/gtest.h>

#include "platform/core/Math.h"

using namespace ak;

namespace {
// The tolerance applies to each component, not to the distance between the two points.
void expectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Math, EulerSignRules) {
    // +x pitches the nose down, +y turns forward toward right, +z lifts the right side.
    expectNear(Quaternion::euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    expectNear(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    expectNear(Quaternion::euler(0, 0, 90) * Vector3::right(), Vector3::up());
    // Roll first, then pitch, then heading, about the parent's axes.
    Quaternion composed = Quaternion::angleAxis(30, Vector3::up()) *
                          Quaternion::angleAxis(20, Vector3::right()) *
                          Quaternion::angleAxis(10, Vector3::forward());
    // euler takes pitch, heading and roll, here 20, 30 and 10, while the product is written
    // heading * pitch * roll because the rightmost factor acts first.
    EXPECT_TRUE(Quaternion::sameRotation(Quaternion::euler(20, 30, 10), composed));
    // a * b applies b first.
    Quaternion yaw = Quaternion::euler(0, 90, 0), pitch = Quaternion::euler(90, 0, 0);
    expectNear((yaw * pitch) * Vector3::forward(), yaw * (pitch * Vector3::forward()));
}

// Angles come back in the half-open range from 0 up to 360, so -30 returns as 330. The triple may
// differ from the one put in, so the loop compares rotations and not angles.
TEST(Math, EulerRoundTripsIntoZeroTo360) {
    const Vector3 cases[] = {{0, 0, 0},       {10, 20, 30}, {350, 10, 5},   {45, 270, 180},
                             {-30, -60, -90}, {80, 359, 1}, {300, 120, 240}};
    for (const Vector3& e : cases) {
        Quaternion q = Quaternion::euler(e);
        Vector3 back = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // q and -q describe the same rotation. A dot product near -1 accepts the pair whose signs
        // came out opposite.
        EXPECT_TRUE(Quaternion::sameRotation(q, Quaternion::euler(back)) ||
                    Quaternion::dot(q, Quaternion::euler(back)) < -0.999999f)
            << e.x << "," << e.y << "," << e.z;
    }
    expectNear(Quaternion::euler(-30, -60, -90).eulerAngles(), {330, 300, 270}, 1e-3f);
    expectNear(Quaternion::euler(0, 90, 0).eulerAngles(), {0, 90, 0}, 1e-3f);
}

TEST(Math, LookRotation) {
    expectNear(Quaternion::lookRotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0});
    expectNear(Quaternion::lookRotation({0, 0, -1}) * Vector3::up(), {0, 1, 0});
    // A zero vector has no direction, and the answer is the identity, compared exactly.
    EXPECT_EQ(Quaternion::lookRotation({0, 0, 0}), Quaternion::identity());
    // Straight up still gives a valid rotation.
    expectNear(Quaternion::lookRotation({0, 1, 0}) * Vector3::forward(), {0, 1, 0});
}

TEST(Math, TowardsNeverOvershoots) {
    Quaternion from = Quaternion::identity(), to = Quaternion::euler(0, 90, 0);
    Quaternion q = from;
    int steps = 0;
    // The cap of 100 steps keeps the test from hanging if the rotation never arrives.
    while (!Quaternion::sameRotation(q, to) && steps < 100) {
        Quaternion next = Quaternion::rotateTowards(q, to, 25.0f);
        EXPECT_LE(Quaternion::angle(q, next), 25.0f + 1e-3f);
        EXPECT_LE(Quaternion::angle(next, to), Quaternion::angle(q, to) + 1e-4f);
        q = next;
        ++steps;
    }
    EXPECT_EQ(steps, 4);  // 25+25+25+15
    // With nothing left to turn, the target itself comes back, exactly equal.
    EXPECT_EQ(Quaternion::rotateTowards(to, to, 10.0f), to);
    // The step of 5 is longer than the distance of 1, so the result is the target itself, without
    // passing it.
    EXPECT_EQ(Vector3::moveTowards({0, 0, 0}, {1, 0, 0}, 5.0f), Vector3(1, 0, 0));
    expectNear(Vector3::moveTowards({0, 0, 0}, {10, 0, 0}, 3.0f), {3, 0, 0});
    EXPECT_EQ(math::moveTowards(0.0f, 1.0f, 2.0f), 1.0f);
    EXPECT_EQ(math::moveTowards(5.0f, 1.0f, 2.0f), 3.0f);
}

// 0.125 and 0.375 are exact in binary, so they are true ties at two decimals: 12.5 hundredths go
// to the even 12 and 37.5 to the even 38. 0.6249 is no tie and simply rounds down.
TEST(Math, RoundingHalvesToEven) {
    struct Case {
        float in;
        int decimals;
        float out;
    } cases[] = {{2.5f, 0, 2.0f},    {3.5f, 0, 4.0f},     {-2.5f, 0, -2.0f}, {0.125f, 2, 0.12f},
                 {0.375f, 2, 0.38f}, {0.6249f, 2, 0.62f}, {1.0f, 2, 1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(math::roundHalfEven(c.in, c.decimals), c.out) << c.in;
    EXPECT_EQ(math::roundHalfEven(2.5f), 2.0f);
    EXPECT_EQ(math::roundHalfAway(2.5), 3.0);
    EXPECT_EQ(math::roundHalfAway(-2.5), -3.0);
}

TEST(Math, AnglesAndClampedInterpolation) {
    // The plain difference is 340, and the short way round is -20.
    EXPECT_FLOAT_EQ(math::deltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(math::deltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(math::deltaAngle(0, -180), 180);  // (-180, 180]
    // The factor 2 is clamped to 1, giving 10. The unclamped form runs on to 20.
    EXPECT_FLOAT_EQ(math::lerp(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(math::lerpUnclamped(0, 10, 2), 20);
    expectNear(Vector3::lerp({0, 0, 0}, {1, 1, 1}, -1), {0, 0, 0});
    EXPECT_TRUE(
        Quaternion::sameRotation(Quaternion::slerp(Quaternion::identity(), Quaternion::euler(0, 90, 0), 5),
                                 Quaternion::euler(0, 90, 0)));
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 90, 0)), 90, 1e-3);
    // A vector this short is treated as having no direction and gives zero instead of a unit
    // vector.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
}

TEST(Math, Matrices) {
    Quaternion r = Quaternion::euler(10, 40, 70);
    Matrix4x4 m = Matrix4x4::trs({1, 2, 3}, r, {2, 2, 2});
    Vector3 p{0.5f, -1, 4};
    // The matrix scales first, then rotates, then translates. Here p is doubled to (1, -2, 8)
    // before r turns it and the offset is added.
    expectNear(m.multiplyPoint(p), r * (p * 2.0f) + Vector3{1, 2, 3});
    expectNear(m.inverse().multiplyPoint(m.multiplyPoint(p)), p);
    // A vector takes the scale and the rotation but not the translation, so (1, 2, 3) is missing
    // from the expected side.
    expectNear(m.multiplyVector({1, 0, 0}), r * Vector3{2, 0, 0});
    // GL projection: a point on the near plane maps to clip z -1, far plane to +1.
    Matrix4x4 proj = Matrix4x4::perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    // The camera looks along -z, so the near plane lies at z = -0.3. The -1 and +1 hold after the
    // division by w.
    EXPECT_NEAR(proj.multiplyPoint({0, 0, -0.3f}).z, -1.0f, 1e-4);
    EXPECT_NEAR(proj.multiplyPoint({0, 0, -1000}).z, 1.0f, 1e-3);
}
