// On the player's bus: the record of its lamps, wipers and seat area that the manager's light
// buttons work on, and the arrival flag set when the bus reaches the destination marker.
#pragma once

#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Animator;
class Material;
class MeshRenderer;
class SceneObject;
template <typename T>
class TypeBuilder;

class CarManager : public Component {
public:
    Ref<SceneObject> LampuUtama;            // main headlight group
    Ref<SceneObject> LampuJauh;             // high beam
    Ref<SceneObject> LampuRetingKiri;       // left indicator
    Ref<SceneObject> LampuRetingKanan;      // right indicator
    Ref<MeshRenderer> LampuBelakang;        // tail-lamp surface
    Ref<MeshRenderer> LampuDepan;           // head-lamp surface
    std::shared_ptr<Material> LampuMati;    // unlit lamp
    std::shared_ptr<Material> LampuKuning;  // amber
    std::shared_ptr<Material> LampuMerah;   // lit red
    std::shared_ptr<Material> LampuPutih;   // lit white
    Ref<SceneObject> WiperKiri;
    Ref<SceneObject> WiperKanan;
    Ref<SceneObject> SuaraWiper;
    Ref<Animator> animWiperKiri;  // scene; the manager takes the wipers' animators itself
    Ref<Animator> animWiperKanan;
    bool isWiper = false;        // not used by the record
    Ref<SceneObject> Penumpang;  // the passenger seat area
    Ref<SceneObject> Kursi1;     // a seat, where wandering characters head for
    bool FinishA = false;        // reached the destination; never goes back

    static void reflect(TypeBuilder<CarManager>& t);

    void onTriggerEnter(Collider& other) override;
};

}  // namespace ak
