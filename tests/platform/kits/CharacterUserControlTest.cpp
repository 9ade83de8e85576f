// The walking input: stick values turned by the camera's heading, keys through the input system,
// and the motor let go of when the control is switched off.
#include "CharacterTestSupport.h"
#include "platform/input/InputSystem.h"
#include "platform/kits/CharacterUserControl.h"

namespace ak::test {
namespace {

// moveFromStick is static, so no world is needed. The length is capped at 1 and not normalised:
// (1, 1) comes out as 0.7071 on each axis, while 0.5 stays 0.5. The straight-down camera has no
// level part in its forward vector, yet its yaw of 90 must still give +x.
TEST(CharacterUserControlStick, MovesRelativeToTheCameraHeading) {
    struct Case {
        const char* name;
        float h, v;
        Quaternion camera;
        Vector3 expected;
    } cases[] = {
        {"forward, camera north", 0, 1, Quaternion::identity(), {0, 0, 1}},
        {"right, camera north", 1, 0, Quaternion::identity(), {1, 0, 0}},
        {"forward, camera east", 0, 1, Quaternion::euler(0, 90, 0), {1, 0, 0}},
        {"back, camera east", 0, -1, Quaternion::euler(0, 90, 0), {-1, 0, 0}},
        {"forward, camera pitched down", 0, 1, Quaternion::euler(40, 180, 0), {0, 0, -1}},
        {"forward, camera straight down", 0, 1, Quaternion::euler(90, 90, 0), {1, 0, 0}},
        {"diagonal keys are not faster", 1, 1, Quaternion::identity(), {0.70710678f, 0, 0.70710678f}},
        {"half stick is half speed", 0.5f, 0, Quaternion::identity(), {0.5f, 0, 0}},
        {"not a number reads as still", NAN, 0, Quaternion::identity(), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vector3 m = CharacterUserControl::moveFromStick(c.h, c.v, c.camera);
        // A result that is not a number fails here too, because its distance compares as less than
        // nothing.
        EXPECT_LT(Vector3::distance(m, c.expected), 1e-4f)
            << c.name << ": " << m.x << " " << m.y << " " << m.z;
    }
}

class CharacterUserControlTest : public CharacterWorld {
protected:
    // The base class is built before this member, so world is ready when the system is added.
    InputSystem& input = world.addSystem(std::make_unique<InputSystem>());
    // The event is only queued, so frames have to run before the motor shows it. The name must be
    // one keyFromName knows, as its result is dereferenced unchecked.
    void key(bool down, const char* name) {
        input.queueEvent(
            InputEvent::key(down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, *keyFromName(name)));
    }
};

TEST_F(CharacterUserControlTest, KeysWalkAndShiftRunsTheWayTheCameraFaces) {
    ground();
    SceneObject* cam = world.createObject("Camera");
    // Yaw 90 faces +x. The pitch of 20 is there to show that looking down does not slow or tilt
    // the walk.
    cam->transform().setPositionAndRotation({0, 3, -5}, Quaternion::euler(20, 90, 0));
    // The last argument keeps the user control enabled; walker switches it off by default.
    SceneObject* w = walker({0, 0, 0}, 0.0f, {}, true);
    w->getComponent<CharacterUserControl>()->cameraObject = cam;
    key(true, "w");
    frames(75);
    EXPECT_NEAR(motorOf(w).groundSpeed(), 1.5f, 0.05f);
    Vector3 v = bodyOf(w).velocity();
    EXPECT_GT(v.x, 1.4f) << "east, where the camera looks";
    EXPECT_NEAR(v.z, 0.0f, 0.05f);
    // W stays down, so shift alone makes the change from 1.5 to 4.5 m/s.
    key(true, "left shift");
    frames(50);
    EXPECT_NEAR(motorOf(w).groundSpeed(), 4.5f, 0.1f);
    key(false, "left shift");
    key(false, "w");
    frames(50);
    EXPECT_LT(motorOf(w).groundSpeed(), 0.05f);
}

TEST_F(CharacterUserControlTest, SwitchedOffItLetsGoOfTheMotor) {
    ground();
    SceneObject* w = walker({0, 0, 0}, 0.0f, {}, true);
    auto* control = w->getComponent<CharacterUserControl>();
    key(true, "d");
    frames(30);
    // Stops the test if the key never reached the motor, since the checks for zero below would
    // then pass without meaning anything.
    ASSERT_GT(motorOf(w).moveDirection().x, 0.5f);
    control->setEnabled(false);
    // No frame runs in between: disabling the control has to clear the motor's direction itself.
    EXPECT_EQ(motorOf(w).moveDirection().sqrMagnitude(), 0.0f);
    frames(30);
    EXPECT_LT(motorOf(w).groundSpeed(), 0.05f) << "the key still held moves nothing";
}

}  // namespace
}  // namespace ak::test
