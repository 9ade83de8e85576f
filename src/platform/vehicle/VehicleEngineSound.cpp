// Engine note from the engine's speed and load, through the object's sound source.
#include "platform/vehicle/VehicleEngineSound.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Math.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace ak {

namespace {
// The diesel loop is made once and shared: every vehicle plays the same samples.
const std::shared_ptr<AudioClip>& dieselLoop() {
    static const std::shared_ptr<AudioClip> clip = Synth::engineIdle();
    return clip;
}
}  // namespace

void VehicleEngineSound::onEnable() {
    vehicle_ = getComponent<VehiclePhysics>();
    AudioSource* s = getComponent<AudioSource>();
    // A source already on the object keeps its own blend, distance and clip; only looping is
    // forced on it.
    if (!s) {
        s = object().addComponent<AudioSource>();
        s->setPlayOnAwake(false);
        s->setSpatialBlend(1.0f);
        s->setMinDistance(5.0f);
    }
    if (!s->clip()) s->setClip(dieselLoop());
    s->setLoop(true);
    source_ = s;
    fresh_ = true;
}

void VehicleEngineSound::onDisable() {
    silence();
}

// Zero volume makes audible() false, and fresh_ makes the next update jump to the engine's current
// note instead of gliding from an old one.
void VehicleEngineSound::silence() {
    volume_ = 0.0f;
    fresh_ = true;
    if (AudioSource* s = source_.get(); s && s->isPlaying()) s->stop();
}

void VehicleEngineSound::update() {
    VehiclePhysics* v = vehicle_.get();
    // Looks again on each update while the handle is empty, so a vehicle added after this
    // component is still found.
    if (!v) vehicle_ = v = getComponent<VehiclePhysics>();
    if (!v || !v->isActiveAndEnabled()) {
        silence();
        return;
    }
    const float idle = v->idleRpm;
    // Kept at least 1 rpm above idle so the division below cannot be by zero, even with an empty
    // torque curve.
    const float top = std::max(idle + 1.0f, v->governedRpm());
    const float speed = math::clamp01((v->engineRpm() - idle) / (top - idle));
    const float share = math::clamp01(loadShare);
    // At the default loopRpm of 720, 1440 rpm plays at pitch 2, and 2250 rpm would give 3.125 but
    // is held at 3.
    const float targetPitch = math::clamp(v->engineRpm() / std::max(1.0f, loopRpm), minPitch, maxPitch);
    // With the defaults, half speed and full load give 0.55 * 0.5 + 0.45 = 0.725 of the rise, a
    // volume of about 0.82.
    const float targetVolume =
        math::lerp(idleVolume, maxVolume, (1.0f - share) * speed + share * v->engineLoad());
    if (fresh_) {
        pitch_ = targetPitch;
        volume_ = targetVolume;
        fresh_ = false;
    } else {
        // Capped at 1 so a long frame lands on the target instead of passing it; at response 8
        // that happens from 0.125 s up.
        const float k = math::clamp01(response * world().clock().deltaTime());
        pitch_ += (targetPitch - pitch_) * k;
        volume_ += (targetVolume - volume_) * k;
    }
    AudioSource* s = source_.get();
    // pitch_ and volume_ are already updated here, so they follow the engine even with no usable
    // source.
    if (!s || !s->isActiveAndEnabled()) return;
    s->setPitch(pitch_);
    s->setVolume(math::clamp01(volume_));
    // Started after pitch and volume are set, so the first sound is already at the right note.
    if (!s->isPlaying()) s->play();
}

void VehicleEngineSound::reflect(TypeBuilder<VehicleEngineSound>& t) {
    t.field("loopRpm", &VehicleEngineSound::loopRpm)
        .field("minPitch", &VehicleEngineSound::minPitch)
        .field("maxPitch", &VehicleEngineSound::maxPitch)
        .field("idleVolume", &VehicleEngineSound::idleVolume)
        .field("maxVolume", &VehicleEngineSound::maxVolume)
        .field("loadShare", &VehicleEngineSound::loadShare)
        .field("response", &VehicleEngineSound::response);
}

}  // namespace ak
