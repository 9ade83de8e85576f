// The heads-up display's buttons of the driving-scene manager: boarding, the map and the hidden
// controls, passengers, cargo and the finish, lights and wipers; and the manager's names for
// scene files, buttons and named sequences.
#include <cmath>

#include "career/CarManager.h"
#include "career/GameManager.h"
#include "career/Keuangan.h"
#include "career/OngkosManager.h"
#include "career/PenumpangManager.h"
#include "career/PickupManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/kits/MapMarker.h"
#include "platform/kits/TrafficSpawner.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace ak {

namespace {
constexpr float kLoadedMass = 4500.0f;
constexpr float kEmptyMass = 3500.0f;
constexpr int kDeliveryPay = 300000;
}  // namespace

void GameManager::naikKendaraan() {
    driving = true;
}
void GameManager::turunKendaraan() {
    driving = false;
}

void GameManager::SembunyiKontrol() {
    CanvasGroup* g = PanelSembunyi.get();
    if (!g) {
        log_.warning("PanelSembunyi", "GameManager on \"{}\": PanelSembunyi is not set", name());
        return;
    }
    g->alpha = std::max(0.0f, g->alpha - 0.33f);
    if (g->alpha == 0.0f) g->alpha += 1.0f;
}

void GameManager::TampilMap() {
    show(PanelKontrol, false, "PanelKontrol");
    show(PanelTopMenu, false, "PanelTopMenu");
    show(PanelMap, true, "PanelMap");
}

void GameManager::TutupMap() {
    show(PanelTopMenu, true, "PanelTopMenu");
    show(PanelKontrol, true, "PanelKontrol");
    show(PanelMap, false, "PanelMap");
}

// ---- route ----

void GameManager::PickupPenumpang() {
    isNaik = !isNaik;
    // The driving controls are off while passengers board.
    suspended = !isNaik;
    show(PanelKontrol, !isNaik, "PanelKontrol");
}

void GameManager::PickupBarang() {
    SceneObject* cargo = Barang.get();
    PickupManager* pk = pickupManager.get();
    SceneObject* seat = pk ? pk->sitPoint.get() : nullptr;
    if (!cargo || !seat) {
        log::warning("GameManager: nothing to load ({}); the cargo stays where it is",
                     !cargo ? "no cargo in reach" : "the bus has no seat for cargo");
        return;
    }
    SceneObject* player = world().findWithTag("Player");
    rb = Ref<Rigidbody>(player ? player->getComponent<Rigidbody>() : nullptr);
    if (Rigidbody* body = rb.get()) body->setMass(kLoadedMass);
    cargo->transform().setParent(&seat->transform());
    cargo->transform().setLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
    Status = true;
    show(TandaStart, false, "TandaStart");
    show(TandaFinish, true, "TandaFinish");
    cargo->setTag("Untagged");
}

void GameManager::PutBarang() {
    // Only loaded cargo can be delivered: the button is hidden otherwise, and a second press in
    // the same frame must not pay twice.
    if (!Status) {
        log::warning("GameManager: no cargo is loaded; nothing is delivered");
        return;
    }
    SceneObject* player = world().findWithTag("Player");
    rb = Ref<Rigidbody>(player ? player->getComponent<Rigidbody>() : nullptr);
    if (Rigidbody* body = rb.get()) body->setMass(kEmptyMass);
    PickupManager* pk = pickupManager.get();
    SceneObject* point = pk ? pk->PutPoint.get() : nullptr;
    if (SceneObject* cargo = Barang.get()) {
        if (point) {
            cargo->transform().setParent(&point->transform());
            cargo->transform().setLocalPosition(Vector3::zero());
        } else {
            // Set down where it is rather than riding on with the bus.
            cargo->transform().setParent(nullptr);
            log::warning("GameManager: no set-down point; the cargo is left beside the bus");
        }
    }
    startSequence(DoTheDance(), "DoTheDance");
    TotalTerima(kDeliveryPay);
    Status = false;
}

void GameManager::TotalOngkos() {
    if (paid_) {
        log::warning("GameManager: the fare of this drive is already paid");
        return;
    }
    paid_ = true;
    OngkosManager::payFare(saved());
    show(PanelFinish, false, "PanelFinish");
    GantiScene("");
}

Sequence GameManager::DoTheDance() {
    // The marker of this delivery, even if another job's references arrive during the wait.
    Ref<SceneObject> marker = TandaFinish;
    if (SceneObject* m = marker.get()) {
        if (MapMarker* icon = m->getComponent<MapMarker>()) icon->setActive(false);
    }
    co_await wait::seconds(1.0);
    if (SceneObject* m = marker.get()) m->setActive(false);
}

// ---- lights and wipers ----

void GameManager::TombolLampuUtama() {
    isShowing = !isShowing;
    show(LampuUtama, isShowing, "LampuUtama");
    auto paint = [&](const Ref<MeshRenderer>& r, const std::shared_ptr<Material>& lit, const char* field) {
        if (MeshRenderer* mr = r.get())
            mr->setMaterial(isShowing ? lit : LampuMati);
        else
            log_.warning(field, "GameManager on \"{}\": {} is not set", name(), field);
    };
    paint(LampuDepan, LampuPutih, "LampuDepan");
    paint(LampuBelakang, LampuMerah, "LampuBelakang");
}

void GameManager::TombolLampuJauh() {
    show(LampuJauh, true, "LampuJauh");
}
void GameManager::TombolLampuJauhMati() {
    show(LampuJauh, false, "LampuJauh");
}

void GameManager::TombolLampuKiri() {
    show(LampuRetingKanan, false, "LampuRetingKanan");
    isKiri = !isKiri;
    show(LampuRetingKiri, isKiri, "LampuRetingKiri");
}

void GameManager::TombolLampuKanan() {
    show(LampuRetingKiri, false, "LampuRetingKiri");
    isKanan = !isKanan;
    show(LampuRetingKanan, isKanan, "LampuRetingKanan");
}

void GameManager::TombolLampuHazard() {
    isHazard = !isHazard;
    show(LampuRetingKiri, isHazard, "LampuRetingKiri");
    show(LampuRetingKanan, isHazard, "LampuRetingKanan");
}

void GameManager::TombolLampuStrobo() {
    isStrobo = !isStrobo;
    show(LampuStrobo, isStrobo, "LampuStrobo");
}

void GameManager::TombolWiper() {
    isWiper = !isWiper;
    if (Animator* a = animWiperKiri.get())
        a->setEnabled(isWiper);
    else
        log_.warning("animWiperKiri", "GameManager: the left wiper has no animator");
    if (Animator* a = animWiperKanan.get())
        a->setEnabled(isWiper);
    else
        log_.warning("animWiperKanan", "GameManager: the right wiper has no animator");
    show(SuaraWiper, isWiper, "SuaraWiper");
}

// ---- names ----

void GameManager::reflect(TypeBuilder<GameManager>& t) {
    t.field("GameID", &GameManager::GameID)
        .field("Vehicle", &GameManager::Vehicle)
        .field("target", &GameManager::target)
        .field("carManager", &GameManager::carManager)
        .field("pickupManager", &GameManager::pickupManager)
        .field("penumpangManager", &GameManager::penumpangManager)
        .field("carComponents", &GameManager::carComponents)
        .field("PanelTopMenu", &GameManager::PanelTopMenu)
        .field("PanelKontrol", &GameManager::PanelKontrol)
        .field("PanelFinish", &GameManager::PanelFinish)
        .field("PanelMap", &GameManager::PanelMap)
        .field("Minimap", &GameManager::Minimap)
        .field("ButtonPenumpang", &GameManager::ButtonPenumpang)
        .field("ButtonPickup", &GameManager::ButtonPickup)
        .field("ButtonPut", &GameManager::ButtonPut)
        .field("kecepatan", &GameManager::kecepatan)
        .field("kucing", &GameManager::kucing)
        .field("Barang", &GameManager::Barang)
        .field("TandaStart", &GameManager::TandaStart)
        .field("TandaFinish", &GameManager::TandaFinish)
        .field("PutPoint", &GameManager::PutPoint)
        .field("mass", &GameManager::mass)
        .field("rb", &GameManager::rb)
        .field("KontrolTilt", &GameManager::KontrolTilt)
        .field("KontrolSetirKiri", &GameManager::KontrolSetirKiri)
        .field("KontrolTombol", &GameManager::KontrolTombol)
        .field("LampuUtama", &GameManager::LampuUtama)
        .field("LampuJauh", &GameManager::LampuJauh)
        .field("LampuRetingKiri", &GameManager::LampuRetingKiri)
        .field("LampuRetingKanan", &GameManager::LampuRetingKanan)
        .field("LampuBelakang", &GameManager::LampuBelakang)
        .field("LampuDepan", &GameManager::LampuDepan)
        .field("LampuStrobo", &GameManager::LampuStrobo)
        .field("isShowing", &GameManager::isShowing)
        .field("isNaik", &GameManager::isNaik)
        .field("isHazard", &GameManager::isHazard)
        .field("isKiri", &GameManager::isKiri)
        .field("isKanan", &GameManager::isKanan)
        .field("isStrobo", &GameManager::isStrobo)
        .field("WiperKiri", &GameManager::WiperKiri)
        .field("WiperKanan", &GameManager::WiperKanan)
        .field("SuaraWiper", &GameManager::SuaraWiper)
        .field("animWiperKiri", &GameManager::animWiperKiri)
        .field("animWiperKanan", &GameManager::animWiperKanan)
        .field("isWiper", &GameManager::isWiper)
        .field("Tiket", &GameManager::Tiket)
        .field("TiketFinish", &GameManager::TiketFinish)
        .field("PenumpangFinish", &GameManager::PenumpangFinish)
        .field("TotalFinish", &GameManager::TotalFinish)
        .field("PanelSembunyi", &GameManager::PanelSembunyi)
        .field("aValue", &GameManager::aValue)
        .field("spawner", &GameManager::spawner)
        .field("gps", &GameManager::gps)
        .field("FinishSatu", &GameManager::FinishSatu)
        .field("FinishDua", &GameManager::FinishDua)
        .field("FinishTiga", &GameManager::FinishTiga)
        .field("FinishEmpat", &GameManager::FinishEmpat)
        .field("FinishLima", &GameManager::FinishLima)
        .field("FinishEnam", &GameManager::FinishEnam)
        .field("FinishTujuh", &GameManager::FinishTujuh)
        .field("FinishA", &GameManager::FinishA)
        .field("Status", &GameManager::Status)
        .field("suspended", &GameManager::suspended)
        .field("Penumpang", &GameManager::Penumpang)
        .field("Pickup", &GameManager::Pickup)
        .field("Put", &GameManager::Put)
        .field("driving", &GameManager::driving)
        .field("playerCurrency", &GameManager::playerCurrency)
        .field("PanelTutorial", &GameManager::PanelTutorial)
        .field("screenFade", &GameManager::screenFade);
    t.op("naikKendaraan", &GameManager::naikKendaraan)
        .op("turunKendaraan", &GameManager::turunKendaraan)
        .op("SembunyiKontrol", &GameManager::SembunyiKontrol)
        .op("PilihKemudi", &GameManager::PilihKemudi)
        .op("PilihGraphic", &GameManager::PilihGraphic)
        .op("PilihTraffic", &GameManager::PilihTraffic)
        .op("TampilMap", &GameManager::TampilMap)
        .op("TutupMap", &GameManager::TutupMap)
        .opArg("GantiScene", &GameManager::GantiScene)
        .op("Kembali", &GameManager::Kembali)
        .op("analisaFinish", &GameManager::analisaFinish)
        .op("LoadValues", &GameManager::LoadValues)
        .op("UpdateUI", &GameManager::UpdateUI)
        .op("Hapus", &GameManager::Hapus)
        .opArg("TotalBayar", &GameManager::TotalBayar)
        .opArg("TotalTerima", &GameManager::TotalTerima)
        .op("TotalOngkos", &GameManager::TotalOngkos)
        .op("PickupPenumpang", &GameManager::PickupPenumpang)
        .op("PickupBarang", &GameManager::PickupBarang)
        .op("PutBarang", &GameManager::PutBarang)
        .op("TombolLampuUtama", &GameManager::TombolLampuUtama)
        .op("TombolLampuJauh", &GameManager::TombolLampuJauh)
        .op("TombolLampuJauhMati", &GameManager::TombolLampuJauhMati)
        .op("TombolLampuKiri", &GameManager::TombolLampuKiri)
        .op("TombolLampuKanan", &GameManager::TombolLampuKanan)
        .op("TombolLampuHazard", &GameManager::TombolLampuHazard)
        .op("TombolLampuStrobo", &GameManager::TombolLampuStrobo)
        .op("TombolWiper", &GameManager::TombolWiper);
    // Named sequences start with the values the scene itself uses them with.
    t.sequence("DoTheDance", &GameManager::DoTheDance).sequence("Example", &GameManager::Example);
    TypeInfo& info = t.info();
    info.sequences["ScreenFadeOut"] = [](Component& c) {
        return static_cast<GameManager&>(c).ScreenFadeOut(0.5f);
    };
    info.sequences["ScreenFadeIn"] = [](Component& c) {
        return static_cast<GameManager&>(c).ScreenFadeIn(1.0f, true, "GameMenu");
    };
    info.sequences["hideTutorial"] = [](Component& c) {
        return static_cast<GameManager&>(c).hideTutorial(4.0f);
    };
}

}  // namespace ak
