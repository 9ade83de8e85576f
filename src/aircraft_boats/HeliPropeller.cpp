// Rotor spin, blur, strikes and the crash; the engine sound.
#include "aircraft_boats/HeliPropeller.h"

#include "aircraft_boats/HeliController.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace ak {

// The names stand in the order of the enumerators of HeliPropeller::Type; keep both lists in step.
template <>
struct EnumNames<HeliPropeller::Type> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n{"MainRotor", "TailRotor"};
        return n;
    }
};

namespace {
constexpr const char* kMenuScene = "GameMenu";
// A full strike spin of 10 fades out in about 1.7 seconds.
constexpr float kSpinDecay = 6.0f;    // of the strike spin per second
constexpr float kEngineBrake = 0.6f;  // of the maximum per second while striking
constexpr float kShove = 100.0f;      // on the struck body, per unit of engine ratio
constexpr float kSpinNoBody = 10.0f;  // strike spin off a thing without a body, and the cap

// Gives null both for a missing parent and for a parent without the controller, so callers need
// one test only.
HeliController* controllerOn(SceneObject* heli) {
    return heli ? heli->getComponent<HeliController>() : nullptr;
}
}  // namespace

void HeliPropeller::reflect(TypeBuilder<HeliPropeller>& t) {
    t.field("PanelFinish", &HeliPropeller::PanelFinish)
        .field("RotorType", &HeliPropeller::RotorType)
        .field("HeliBlades", &HeliPropeller::HeliBlades)
        .field("HitParticles", &HeliPropeller::HitParticles)
        .field("BladesBlur", &HeliPropeller::BladesBlur);
}

// The parent is taken once; moving the rotor under another object later does not change which
// helicopter it serves.
void HeliPropeller::awake() {
    if (Transform* p = transform().parent()) _heli = &p->object();
}

// The controller is looked up on every call, so one added to the parent later is found.
HeliController* HeliPropeller::heli() {
    HeliController* c = controllerOn(_heli.get());
    if (!c)
        once_.warning("heli", "HeliPropeller on \"{}\": its parent has no HeliController; the rotor is idle",
                      name());
    return c;
}

void HeliPropeller::sparks(bool on) {
    ParticleSystem* ps = HitParticles ? HitParticles->getComponent<ParticleSystem>() : nullptr;
    if (!ps) {
        once_.warning("sparks",
                      "HeliPropeller on \"{}\": HitParticles has no ParticleSystem; strikes show no sparks",
                      name());
        return;
    }
    if (on)
        ps->play();
    else
        ps->stop();
}

// Stores the engine ratio that the trigger handlers compare with their thresholds, then applies
// what they left behind: the strike spin and the engine brake.
void HeliPropeller::fixedUpdate() {
    HeliController* c = heli();
    if (!c) return;
    const float dt = world().clock().deltaTime();
    _heliEngineForceValue = c->GetEngineForceValue();
    // The last subtraction may leave a value just below 0; the test then ignores it until a new
    // strike sets it.
    if (_hitForce > 0.0f) {
        c->RotateAround(_hitForce);
        _hitForce -= kSpinDecay * dt;
    }
    // Brakes in every step from the first strike until a solid collider leaves the trigger. The
    // controller itself stops braking at 75 % of its maximum.
    if (_hit) c->EngineSlowDown(kEngineBrake);
    if (SceneObject* blades = HeliBlades.get()) {
        // At full engine a 0.02 s step turns the blades by 12 degrees. Multiplying on the right
        // turns them about their own axis, whatever their present angle.
        const float s = _heliEngineForceValue * kDegreesPerSecond * dt;
        const Vector3 axis = RotorType == Type::MainRotor ? Vector3::up() : Vector3::forward();
        Transform& b = blades->transform();
        b.setLocalRotation(b.localRotation() * Quaternion::angleAxis(s, axis));
    }
    if (SceneObject* blur = BladesBlur.get()) {
        if (auto* r = blur->getComponent<MeshRenderer>()) {
            // The disc's opacity trails the engine ratio by 0.2: nothing shows up to a fifth of
            // full force, and full force gives 0.8.
            if (auto m = r->material()) m->color = Color(1.0f, 1.0f, 1.0f, _heliEngineForceValue - 0.2f);
        } else {
            once_.warning("blur", "HeliPropeller on \"{}\": BladesBlur has no MeshRenderer", name());
        }
    }
}

// The strike clock restarts for any collider that enters, triggers included, because it is reset
// before the test.
void HeliPropeller::onTriggerEnter(Collider& other) {
    t = 0.0f;
    if (!other.isTrigger() && _heliEngineForceValue > kStrikeRatio)
        if (HeliController* c = heli()) c->HeliBladesHitting = true;
}

// Strike time adds up per call, and a strike refreshes the spin each time, so the spin's decay
// only shows once contact ends or the engine ratio falls to the threshold.
void HeliPropeller::onTriggerStay(Collider& other) {
    if (other.isTrigger()) return;
    if (_heliEngineForceValue > kStrikeRatio) {
        _hit = true;
        sparks(true);
        t += world().clock().deltaTime();
        if (t > kStrikeLimit) startSequence(finish(), "finish");
        // A struck thing without a body spins the helicopter with 10; a light body uses its mass,
        // so a 4 kg one gives 4.
        Rigidbody* struck = other.attachedRigidbody();
        if (!struck)
            _hitForce = kSpinNoBody;
        else if (struck->mass() < kSpinNoBody)
            _hitForce = struck->mass();
        if (struck) {
            // Pushes the struck body sideways off the rotor and upwards, equally hard: 50 each at
            // half engine.
            struck->addForce(-transform().right() * _heliEngineForceValue * kShove);
            struck->addForce(Vector3::up() * _heliEngineForceValue * kShove);
        }
    }
    if (_heliEngineForceValue < kSparkRatio) sparks(false);
}

// Ends the brake and the sparks at once, while the spin already given is left to run out in
// fixedUpdate.
void HeliPropeller::onTriggerExit(Collider& other) {
    if (other.isTrigger()) return;
    if (HeliController* c = heli()) c->HeliBladesHitting = false;
    _hit = false;
    sparks(false);
}

// Trigger callbacks here carry no contact point, so the sparks are moved to the strike from the
// collision's first contact.
void HeliPropeller::onCollisionStay(const Collision& c) {
    if (HitParticles && !c.contacts.empty()) HitParticles->transform().setPosition(c.contacts.front().point);
}

// Runs as a coroutine: the panel appears first, and the menu loads only after the wait, while the
// scene keeps running.
Sequence HeliPropeller::finish() {
    if (SceneObject* panel = PanelFinish.get())
        panel->setActive(true);
    else
        once_.warning("panel", "HeliPropeller on \"{}\": PanelFinish is not set; the crash shows no panel",
                      name());
    co_await wait::seconds(kMenuDelay);
    if (!world().loadScene(kMenuScene))
        log::warning("HeliPropeller: the scene \"{}\" could not be loaded", kMenuScene);
}

void HeliSounds::reflect(TypeBuilder<HeliSounds>&) {}

void HeliSounds::awake() {
    if (Transform* p = transform().parent()) _heli = &p->object();
}

void HeliSounds::update() {
    HeliController* c = controllerOn(_heli.get());
    if (!c) {
        once_.warning("heli",
                      "HeliSounds on \"{}\": its parent has no HeliController; the sound is left alone",
                      name());
        return;
    }
    _heliEngineForceValue = c->GetEngineForceValue();
    AudioSource* a = getComponent<AudioSource>();
    if (!a) {
        once_.warning("source", "HeliSounds on \"{}\": no AudioSource on this object", name());
        return;
    }
    // A stopped engine is silent at pitch 0.1; a full one plays at volume 1 and pitch 1.1.
    a->setVolume(_heliEngineForceValue);
    a->setPitch(_heliEngineForceValue + 0.1f);
}

}  // namespace ak
