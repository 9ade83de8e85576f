// One rotor of a helicopter: turns its blades and fades its blur disc with the engine force, and
// handles strikes of its trigger volume on solid things: sparks, a shove for the struck body, a
// spin and an engine brake for the helicopter, and after 3 seconds the finish panel and the menu.
#pragma once

#include "platform/core/LogOnce.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/time/Sequence.h"

namespace ak {

class HeliController;
class SceneObject;
template <typename T>
class TypeBuilder;

class HeliPropeller : public Component {
public:
    enum class Type { MainRotor, TailRotor };

    Ref<SceneObject> PanelFinish;
    float t = 0.0f;  // seconds of the current strike
    Type RotorType = Type::MainRotor;
    Ref<SceneObject> HeliBlades;
    Ref<SceneObject> HitParticles;  // with a ParticleSystem
    Ref<SceneObject> BladesBlur;    // with a MeshRenderer; optional
    float _hitForce = 0.0f;
    float _heliEngineForceValue = 0.0f;
    bool _hit = false;
    Ref<SceneObject> _heli;

    static constexpr float kStrikeRatio = 0.3f;         // engine ratio above which the blades strike
    static constexpr float kSparkRatio = 0.5f;          // below this the sparks die in the step they start
    static constexpr float kStrikeLimit = 3.0f;         // seconds of strike before the crash
    static constexpr float kMenuDelay = 4.0f;           // seconds of the crash panel
    static constexpr float kDegreesPerSecond = 600.0f;  // blade turn at full engine

    static void reflect(TypeBuilder<HeliPropeller>& t);

    void awake() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionStay(const Collision& c) override;

    // Shows the panel, waits, then loads the menu scene.
    Sequence finish();

private:
    HeliController* heli();
    void sparks(bool on);

    LogOnce once_;
};

// The engine sound: volume follows the engine force ratio, pitch a tenth above it.
class HeliSounds : public Component {
public:
    float _heliEngineForceValue = 0.0f;
    Ref<SceneObject> _heli;

    static void reflect(TypeBuilder<HeliSounds>& t);
    void awake() override;
    void update() override;

private:
    LogOnce once_;
};

}  // namespace ak
