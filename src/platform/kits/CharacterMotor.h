// The walking character's motor: moves a capsule on a dynamic rigid body over terrain, roads and
// kerbs at walking or running speed, turning it toward where it goes. The capsule floats
// stepHeight above the feet and a ray down from inside it holds the feet on the ground, so small
// steps are walked over and slopes are followed without sliding, while walls, buildings and
// vehicles stop the capsule itself. Off the ground, gravity takes over. Each frame it shows its
// gait on the figure's animator ("Forward", "WalkSpeed").
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Animator;
class Rigidbody;
template <typename T>
class TypeBuilder;

class CharacterMotor : public Component {
public:
    float walkSpeed = 1.5f;      // m/s with the stick or keys fully over
    float runSpeed = 4.5f;       // m/s while running
    float turnSpeed = 360.0f;    // degrees per second toward the direction of travel
    float acceleration = 12.0f;  // m/s² the ground speed changes by
    float airControl = 0.25f;    // share of the acceleration left while off the ground
    float stepHeight = 0.3f;     // m between the feet and the capsule's bottom: kerbs up to this are climbed
    float groundReach = 0.35f;   // m below the feet that the ground is still held to (crests, steps down)
    float maxSlope = 45.0f;      // degrees; steeper ground is not walked up
    float climbSpeed = 2.5f;     // m/s the feet rise at most when the ground steps up
    float walkClipSpeed = 1.3f;  // m/s the walk clip's feet cover at its own rate
    Ref<Animator> animator;      // shows the gait; this object's animator when empty

    static void reflect(TypeBuilder<CharacterMotor>& t);

    // Where to go, in world axes: the horizontal part counts, up to length 1 (longer is
    // shortened); zero stands still. Kept until the next call.
    void move(const Vector3& direction, bool run);
    const Vector3& moveDirection() const { return direction_; }
    bool running() const { return run_; }

    bool isGrounded() const { return grounded_; }
    const Vector3& groundNormal() const { return groundNormal_; }
    // The body's horizontal speed, m/s.
    float groundSpeed() const;
    // Writes the gait for a ground speed to the animator: "Forward" the share of the running speed
    // (the controller walks above 0.1 and runs above 0.6), "WalkSpeed" the stride rate that keeps
    // the walking feet still on the ground. For whoever moves the figure (a boarding approach).
    void showGait(float speed);
    // The walking gait whatever the speed, its stride rate matched to the speed; zero stands.
    void showWalking(float speed);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void update() override;

private:
    Rigidbody* body();
    // Ray down from inside the capsule: the ground under the feet within reach, if any.
    bool probeGround(const Vector3& feet, Rigidbody& self, Vector3& point, Vector3& normal);
    void turnToward(Rigidbody& rb, const Vector3& direction, float dt);

    Vector3 direction_;
    bool run_ = false;
    bool grounded_ = false;
    Vector3 groundNormal_{0, 1, 0};
    Ref<Rigidbody> body_;
    bool warnedBody_ = false;
};

}  // namespace ak
