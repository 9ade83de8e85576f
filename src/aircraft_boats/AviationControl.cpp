// The fixed-wing flight rules: state rules once a frame, forces and sound once a physics step.
#include "aircraft_boats/AviationControl.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Slider.h"

namespace ak {

namespace {
// The engine sound's reference speed: pitch 1.25 and full volume ratio there.
constexpr float kSoundSpeed = 120.0f;
}  // namespace

// Flies a fixed-wing body by pushing on its Rigidbody. Thrust is the state carried between steps:
// fixedUpdate applies it and then lets the slider raise or lower it, while update keeps it within
// bounds using the speed the last step measured. The same speed decides when lift, steering and
// pitch begin to act, and drives the engine sound.
void AviationControl::reflect(TypeBuilder<AviationControl>& t) {
    t.field("mainSlider", &AviationControl::mainSlider)
        .field("engineSound", &AviationControl::engineSound)
        .field("a", &AviationControl::a)
        .field("rpmPitch", &AviationControl::rpmPitch)
        .field("motor", &AviationControl::motor)
        .field("steer", &AviationControl::steer)
        .field("pitchUpKey", &AviationControl::pitchUpKey)
        .field("pitchDownKey", &AviationControl::pitchDownKey)
        .field("altSpeed", &AviationControl::altSpeed)
        .field("yawSpeed", &AviationControl::yawSpeed)
        .field("acceleration", &AviationControl::acceleration)
        .field("liftOffSpeed", &AviationControl::liftOffSpeed)
        .field("maxSpeed", &AviationControl::maxSpeed)
        .field("liftForce", &AviationControl::liftForce)
        .field("mass", &AviationControl::mass)
        .field("thrust", &AviationControl::thrust)
        .field("trueSpeed", &AviationControl::trueSpeed);
}

// Looked up on every call, so a body added or removed later is noticed. Callers must handle null;
// the warning appears once.
Rigidbody* AviationControl::body() {
    Rigidbody* rb = object().getComponent<Rigidbody>();
    if (!rb)
        once_.warning("body", "AviationControl on \"{}\": the object has no Rigidbody; it does not fly",
                      name());
    return rb;
}

void AviationControl::onEnable() {
    // The first physics step comes before the first frame: it must not push with the default mass.
    if (Rigidbody* rb = body()) mass = rb->mass();
    if (!soundReady_) setUpSound();
}

// Runs once, however often the component is enabled. A source set in the scene wins, then one
// already on the object, and only then is a new one added.
void AviationControl::setUpSound() {
    soundReady_ = true;
    if (!a) a = object().getComponent<AudioSource>();
    if (!a) a = object().addComponent<AudioSource>();
    a->setClip(engineSound);
    a->setLoop(true);
    a->setSpatialBlend(1.0f);
    a->setMinDistance(3.0f);
    if (!engineSound)
        once_.warning("clip", "AviationControl on \"{}\": engineSound is not set; the engine is silent",
                      name());
}

void AviationControl::update() {
    Rigidbody* rb = body();
    if (!rb) return;
    mass = rb->mass();
    // With linear drag, speed settles where thrust equals mass * speed * drag, so this is the
    // thrust that just holds maxSpeed.
    if (trueSpeed > maxSpeed) thrust = mass * maxSpeed * rb->drag();
    if (thrust < 0.0f) thrust = 0.0f;
}

void AviationControl::fixedUpdate() {
    Rigidbody* rb = body();
    if (!rb) return;
    const float dt = world().clock().deltaTime();
    auto* input = world().system<InputSystem>();
    if (!input)
        once_.warning("input",
                      "AviationControl on \"{}\": the world has no input system; no steering or pitch",
                      name());

    if (mainSlider)
        motor = mainSlider->value;
    else {
        once_.warning("slider", "AviationControl on \"{}\": mainSlider is not set; the throttle reads 0",
                      name());
        motor = 0.0f;
    }
    steer = input ? std::clamp(input->getAxis("Horizontal"), -1.0f, 1.0f) : 0.0f;

    rb->setAngularDrag(kAngularDrag);
    rb->setDrag(kDrag);
    // Gravity belongs to the whole physics world, so this also changes the fall of other bodies in
    // it.
    if (rb->useGravity()) physicsOf(world()).setGravity({0.0f, kGravity, 0.0f});
    const float drag = rb->drag();

    // World velocity turned into the body's own axes; z is the speed along the nose, negative when
    // moving backwards.
    trueSpeed = (rb->rotation().inverse() * rb->velocity()).z;
    rb->addRelativeForce({0.0f, 0.0f, thrust});
    // Once a frame, lift came more often at a high frame rate than at a low one; per step it is the
    // same on every device, and equal to the frame-rate rule at kLiftFrameRate.
    if (trueSpeed >= liftOffSpeed)
        rb->addRelativeForce({0.0f, liftForce * mass * drag * kLiftFrameRate * dt, 0.0f});
    // Scaling by mass and drag makes full throttle raise the settling speed by about acceleration
    // for every second held. It comes after the push, so a slider change is felt from the next
    // step.
    thrust += motor * acceleration * dt * mass * drag;

    // Yaw and an opposite roll of equal size, so the aircraft banks as it turns. Mass in the
    // torque keeps the response similar for heavier bodies.
    if (trueSpeed >= kSteerFromSpeed)
        rb->addRelativeTorque({0.0f, steer * yawSpeed * mass, -steer * yawSpeed * mass});
    if (trueSpeed >= kPitchFromSpeed && input) {
        // Two separate tests: holding both keys cancels out.
        if (input->getKey(pitchUpKey)) rb->addRelativeTorque({-mass * altSpeed, 0.0f, 0.0f});
        if (input->getKey(pitchDownKey)) rb->addRelativeTorque({mass * altSpeed, 0.0f, 0.0f});
    }
    playSound(dt);
}

void AviationControl::playSound(float dt) {
    if (!a) return;
    if (!a->isPlaying() && a->clip()) a->play();
    const float ratio = std::fabs(trueSpeed / kSoundSpeed);
    // Closes 1.5 * dt of the gap, 3% in a 0.02 s step, so volume trails speed while pitch follows
    // at once. The clamp stops a long step from overshooting.
    rpmPitch += (ratio - rpmPitch) * std::clamp(1.5f * dt, 0.0f, 1.0f);
    a->setVolume(rpmPitch + 0.5f);
    // At 60 the ratio is 0.5 and the pitch 0.625; below 48 the floor of 0.5 holds, which keeps an
    // idling engine audible.
    a->setPitch(std::max(0.5f, ratio * 1.25f));
    a->setRolloff(AudioRolloff::Linear);
}

}  // namespace ak
