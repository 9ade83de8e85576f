// The record itself only watches for the destination; the manager reads the rest.
#include "career/CarManager.h"

#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/Reflect.h"

namespace ak {

namespace {
// Materials read as {"asset": "material", "name": ...}, like every asset field.
void materialField(TypeBuilder<CarManager>& t, std::string name,
                   std::shared_ptr<Material> CarManager::*member) {
    // Built by hand rather than with field(), so that a material is read through readAsset and
    // written as an asset reference. The lambdas capture the member pointer by value because they
    // outlive this call.
    FieldInfo f;
    f.name = std::move(name);
    f.kind = "material";
    // The cast relies on this field being registered for CarManager alone.
    f.read = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
        return readAsset(j, static_cast<CarManager&>(c).*member, "material", ctx);
    };
    // Only the material's name is saved, not its contents; an unset material is written as null.
    f.write = [member](const Component& c, nlohmann::json& j) {
        const auto& m = static_cast<const CarManager&>(c).*member;
        if (m)
            j = {{"asset", "material"}, {"name", m->name}};
        else
            j = nullptr;
    };
    t.info().fields.push_back(std::move(f));
}
}  // namespace

void CarManager::reflect(TypeBuilder<CarManager>& t) {
    t.field("LampuUtama", &CarManager::LampuUtama)
        .field("LampuJauh", &CarManager::LampuJauh)
        .field("LampuRetingKiri", &CarManager::LampuRetingKiri)
        .field("LampuRetingKanan", &CarManager::LampuRetingKanan)
        .field("LampuBelakang", &CarManager::LampuBelakang)
        .field("LampuDepan", &CarManager::LampuDepan);
    // The four lamp materials go through materialField; the other fields use the builder directly.
    materialField(t, "LampuMati", &CarManager::LampuMati);
    materialField(t, "LampuKuning", &CarManager::LampuKuning);
    materialField(t, "LampuMerah", &CarManager::LampuMerah);
    materialField(t, "LampuPutih", &CarManager::LampuPutih);
    t.field("WiperKiri", &CarManager::WiperKiri)
        .field("WiperKanan", &CarManager::WiperKanan)
        .field("SuaraWiper", &CarManager::SuaraWiper)
        .field("animWiperKiri", &CarManager::animWiperKiri)
        .field("animWiperKanan", &CarManager::animWiperKanan)
        .field("isWiper", &CarManager::isWiper)
        .field("Penumpang", &CarManager::Penumpang)
        .field("Kursi1", &CarManager::Kursi1)
        .field("FinishA", &CarManager::FinishA);
}

// The flag is only ever set here, so touching the marker again or leaving it changes nothing.
// Colliders with other tags are ignored.
void CarManager::onTriggerEnter(Collider& other) {
    if (other.compareTag("Finish")) FinishA = true;
}

}  // namespace ak
