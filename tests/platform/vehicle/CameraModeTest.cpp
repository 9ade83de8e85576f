// The camera modes: the driver's seat exactly at its anchor, the chase view behind and above
// and pulled in by obstacles, the orbit view turned and zoomed by input.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/World.h"
#include "platform/vehicle/CameraAttachTo.h"
#include "platform/vehicle/CameraOrbit.h"
#include "platform/vehicle/CameraSmoothFollow.h"

namespace ak::test {
namespace {

// Runs each camera mode by hand on a bare camera transform: initialize, enable, perhaps a view
// config, then one update for every view that is checked. The modes share a target at (5, 0, 5)
// with its own collider and a seat anchor as its child. World frames are stepped only where time
// matters, as in the chase view's easing. The chase view jumps into place on its first update and
// on the first one after reset(); between those it moves gradually.
class CameraModeTest : public ::testing::Test {
protected:
    World world;
    SceneObject* cam = world.createObject("Camera");
    SceneObject* target = world.createObject("Bus");
    SceneObject* seat = world.createObject("DriverEye", &target->transform());

    void SetUp() override {
        target->transform().setPositionAndRotation({5, 0, 5}, Quaternion::euler(0, 90, 0));  // facing +x
        target->addComponent<BoxCollider>()->setSize({2.5f, 3, 12});
        // With the bus turned 90 degrees, local z runs along world +x and local x along -z, so the
        // seat is at about (10.2, 2.2, 5.8).
        seat->transform().setLocalPositionAndRotation({-0.8f, 2.2f, 5.2f}, Quaternion::euler(5, 0, 0));
    }
    void frame() { world.frame(1.0 / 60.0); }
    Transform& camera() { return cam->transform(); }
    Transform* aimed() { return &target->transform(); }
};

TEST_F(CameraModeTest, AttachToSitsExactlyAtTheAnchor) {
    CameraAttachTo mode;
    mode.initialize(camera());
    mode.enable();
    mode.update(camera(), aimed(), {});
    EXPECT_TRUE(Vector3::samePosition(camera().position(), target->transform().position()))
        << "no record: the target";
    CameraViewConfig config;
    config.driverView = seat;
    mode.setViewConfig(config);
    // Turned after the config is set, so the camera matches only if the anchor's pose is read at
    // each update. The offset passed below must have no effect on it.
    target->transform().rotate({0, 30, 0});
    mode.update(camera(), aimed(), {1, 2, 3});
    EXPECT_TRUE(Vector3::samePosition(camera().position(), seat->transform().position()));
    EXPECT_TRUE(Quaternion::sameRotation(camera().rotation(), seat->transform().rotation()));
}

TEST_F(CameraModeTest, ChaseSitsBehindAndAboveAndEasesAfterTheTarget) {
    CameraSmoothFollow mode;
    mode.initialize(camera());
    CameraViewConfig config;
    config.viewDistance = 12.0f;
    config.viewHeight = 4.0f;
    mode.setViewConfig(config);
    mode.enable();
    const Vector3 offset{0, 1, 0};
    mode.update(camera(), aimed(), offset);
    // Facing +x: behind is -x.
    EXPECT_NEAR(camera().position().x, 5.0f - 12.0f, 1e-3f);
    // The offset raises the point looked at by 1 and viewHeight adds 4 above it.
    EXPECT_NEAR(camera().position().y, 1.0f + 4.0f, 1e-3f);
    EXPECT_NEAR(camera().position().z, 5.0f, 1e-3f);
    EXPECT_GT(Vector3::dot(camera().forward(), Vector3::right()), 0.9f) << "looks at the target";
    // The target jumps ahead: the camera follows part of the way in a frame, all of it in time.
    target->transform().setPosition({25, 0, 5});
    frame();
    mode.update(camera(), aimed(), offset);
    // The target's jump moves the goal from x = -7 to 25 - 12 = 13. One frame has to cover more
    // than 0.5 of those 20 units but leave at least 5.
    EXPECT_GT(camera().position().x, -7.0f + 0.5f);
    EXPECT_LT(camera().position().x, 13.0f - 5.0f);
    // 300 frames are 5 s, enough for the remaining gap to close to within 0.05.
    for (int i = 0; i < 300; ++i) {
        frame();
        mode.update(camera(), aimed(), offset);
    }
    EXPECT_NEAR(camera().position().x, 13.0f, 0.05f);
    // A reset puts it in place at once.
    target->transform().setRotation(Quaternion::euler(0, 0, 0));
    // Without this the turn to +z would be eased too; with it the next update lands straight at z
    // = 5 - 12 = -7.
    mode.reset();
    mode.update(camera(), aimed(), offset);
    EXPECT_NEAR(camera().position().z, 5.0f - 12.0f, 1e-3f);
}

TEST_F(CameraModeTest, ChaseIsPulledInFrontOfAnObstacle) {
    SceneObject* wall = world.createObject("Wall");
    wall->transform().setPosition({-2, 3, 5});  // between the target (x = 5) and the camera (x = -7)
    wall->addComponent<BoxCollider>()->setSize({0.5f, 10, 10});
    CameraSmoothFollow mode;
    mode.initialize(camera());
    mode.setViewConfig({});
    mode.enable();
    mode.update(camera(), aimed(), {});
    // The wall is 0.5 thick around x = -2, so its face on the target's side is at -1.75.
    EXPECT_GT(camera().position().x, -2.0f + 0.25f) << "on the target's side of the wall";
    EXPECT_LT(camera().position().x, 5.0f) << "still behind the target, whose own box does not count";
    // Not on the offered layers, or avoidance switched off: the camera stays where it would be.
    wall->setLayer(9);
    // Takes only the wall's layer out of the mask, so the collision check still runs but finds
    // nothing there.
    mode.collisionMask = layers::kDefaultRaycast & ~layers::bit(9);
    world.frame(0.02);
    mode.reset();
    mode.update(camera(), aimed(), {});
    // The default distance of 10 behind x = 5, free of the wall.
    EXPECT_NEAR(camera().position().x, -5.0f, 1e-3f);
    mode.collisionMask = layers::kDefaultRaycast;
    mode.cameraCollisions = false;
    mode.reset();
    mode.update(camera(), aimed(), {});
    EXPECT_NEAR(camera().position().x, -5.0f, 1e-3f);
}

TEST_F(CameraModeTest, OrbitTurnsWithDragAndZoomsWithinItsLimits) {
    CameraOrbit mode;
    mode.initialize(camera());
    mode.enable();
    mode.update(camera(), aimed(), {});
    EXPECT_NEAR(Vector3::distance(camera().position(), target->transform().position()), 10.0f, 1e-3f);
    EXPECT_NEAR(mode.yaw(), 90.0f, 1e-3f) << "starts behind the target";
    const Vector3 before = camera().position();
    // A drag of 100 turns 30 degrees, or 0.3 degrees for each unit.
    mode.update(camera(), aimed(), {}, OrbitInput{{100, 0}, 0});  // 30 degrees round
    EXPECT_NEAR(mode.yaw(), 120.0f, 1e-3f);
    // The camera looks down at 20 degrees, so a 30 degree turn about the vertical axis swings its
    // direction by less: about 30 * 0.94 = 28.2 degrees.
    EXPECT_NEAR(Vector3::angle(before - target->transform().position(),
                               camera().position() - target->transform().position()),
                30.0f * std::cos(20.0f * kDeg2Rad), 1.5f);
    for (int i = 0; i < 50; ++i) mode.update(camera(), aimed(), {}, OrbitInput{{}, 3});
    // Positive zoom moves in, and however often it is repeated the distance stops at 3.
    EXPECT_FLOAT_EQ(mode.distance, 3.0f);
    // Input stored this way is used by the next update that is given none of its own; a strong
    // zoom out stops at 50.
    mode.setInput(OrbitInput{{}, -100});
    mode.update(camera(), aimed(), {});
    EXPECT_FLOAT_EQ(mode.distance, 50.0f);
    mode.update(camera(), aimed(), {}, OrbitInput{{0, -1000}, 0});
    EXPECT_FLOAT_EQ(mode.pitch(), 80.0f);
    CameraViewConfig config;
    config.viewDistance = 25.0f;
    mode.setViewConfig(config);
    // The new distance applies as soon as the config is set, with no update in between.
    EXPECT_FLOAT_EQ(mode.distance, 25.0f);
    // Without a target the input is not applied either, so the NaN drag and the zoom step leave
    // the distance as it was.
    mode.update(camera(), nullptr, {}, OrbitInput{{NAN, 0}, 1});
    EXPECT_FLOAT_EQ(mode.distance, 25.0f) << "no target: nothing moves";
}

}  // namespace
}  // namespace ak::test
