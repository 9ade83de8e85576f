// The heads-up display's buttons of the driving-scene manager: boarding, the map and the hidden
// controls, passengers; cargo, the finish, lights and wipers forwarded to the parts that own them;
// and the manager's names for scene files, buttons and named sequences.
#include <cmath>

#include "career/BusLights.h"
#include "career/CarManager.h"
#include "career/CargoHold.h"
#include "career/GameManager.h"
#include "career/Keuangan.h"
#include "career/OngkosManager.h"
#include "career/PenumpangManager.h"
#include "career/PickupManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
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

// Turns button presses into calls on components of the bus and of the arrival panel. The helpers
// lights, hold and finish look their component up on each press and return null when it is
// missing, so the press then does nothing. After a change the part's own state is read back into
// the public fields, because the parts hold the truth and the fields only mirror it. Panels are
// switched directly through show. At the end, reflect ties the names used from outside to these
// members, so renaming a member must not change its string.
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
    // Each press takes off 0.33 and stops at 0, which gives 1, 0.67, 0.34 and 0.01; the fourth
    // press reaches 0 and the next line turns that into 1 again.
    g->alpha = std::max(0.0f, g->alpha - 0.33f);
    // The exact comparison works because max returns precisely 0.0f once the subtraction goes
    // below it. The panel therefore never stays fully invisible after a press.
    if (g->alpha == 0.0f) g->alpha += 1.0f;
}

// TutupMap reverses these three switches, so a panel added to one of the two methods belongs in
// the other as well.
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

// ---- the parts the buttons forward to ----

BusLights* GameManager::lights() {
    // Looked up on each call and not stored, so it follows target. An empty target, as in a scene
    // with no tagged bus, ends in the same warning as a bus without the part.
    BusLights* l = target ? target->getComponent<BusLights>() : nullptr;
    if (!l) {
        log_.warning("lights",
                     "GameManager: the bus has no BusLights; the light and wiper buttons do nothing");
        return nullptr;
    }
    // A strobe group set on the manager is the one its button switches.
    if (LampuStrobo) l->strobeBar = LampuStrobo;
    return l;
}

// Used by the two cargo buttons. copyRouteFlags does its own lookup without a warning, so a bus
// with no cargo part logs nothing until a button asks for it.
CargoHold* GameManager::hold() {
    CargoHold* h = target ? target->getComponent<CargoHold>() : nullptr;
    if (!h) log_.warning("hold", "GameManager: the bus has no CargoHold; it carries no cargo");
    return h;
}

OngkosManager* GameManager::finish() {
    // Sits on the arrival panel and not on the bus, so the finish depends on PanelFinish being
    // set. Both analisaFinish and TotalOngkos go through here.
    OngkosManager* o = PanelFinish ? PanelFinish->getComponent<OngkosManager>() : nullptr;
    if (!o)
        log_.warning("finish",
                     "GameManager on \"{}\": PanelFinish has no OngkosManager; no finish is shown or paid",
                     name());
    return o;
}

// Takes the toggle as a member pointer, so the six switch buttons share one path for the lookup,
// the call and the mirroring.
void GameManager::switchLights(void (BusLights::*toggle)()) {
    BusLights* l = lights();
    if (!l) return;
    (l->*toggle)();
    // Read after the toggle has run. All six flags are copied and not just the pressed one, so a
    // toggle that changes several of them still leaves the fields in step.
    isShowing = l->mainLights;
    isKiri = l->leftIndicator;
    isKanan = l->rightIndicator;
    isHazard = l->hazard;
    isStrobo = l->strobe;
    isWiper = l->wipers;
}

// ---- route ----

void GameManager::PickupPenumpang() {
    // The same button starts and ends boarding. The first press makes isNaik true, suspended false
    // and hides the controls; the second restores all three.
    isNaik = !isNaik;
    // The driving controls are off while passengers board.
    suspended = !isNaik;
    show(PanelKontrol, !isNaik, "PanelKontrol");
}

void GameManager::PickupBarang() {
    if (CargoHold* h = hold()) {
        h->load();
        // Read back from the hold and not assumed to be true, so the field shows what load really
        // left. Setting it here means code later in the same frame need not wait for
        // copyRouteFlags.
        Status = h->loaded;
        // Comes from the object that carries the hold; it is empty if that object has no rigid
        // body.
        rb = Ref<Rigidbody>(h->object().getComponent<Rigidbody>());
    }
}

void GameManager::PutBarang() {
    if (CargoHold* h = hold()) {
        h->deliver();
        // The hold decides whether the cargo is gone. Once this is false, copyRouteFlags hides the
        // drop button and may offer a pickup again.
        Status = h->loaded;
    }
}

void GameManager::TotalOngkos() {
    // The payer is tested before it is used, and the fade to the next scene starts only if
    // payFareOnce returns true. Otherwise the press leaves the scene running.
    if (OngkosManager* o = finish(); o && o->payFareOnce(saved())) GantiScene("");
}

// Not a coroutine itself: it hands back the hold's sequence, so TandaFinish is read at the moment
// of the call and not when the sequence first runs.
Sequence GameManager::DoTheDance() {
    return CargoHold::hideDelivered(TandaFinish);
}

// ---- lights and wipers ----

void GameManager::TombolLampuUtama() {
    switchLights(&BusLights::toggleMainLights);
}
// Sets a state and does not toggle, so pressing twice changes nothing more; TombolLampuJauhMati is
// the other half. It calls the part directly because switchLights accepts only functions without
// arguments, and no field here mirrors the high beam.
void GameManager::TombolLampuJauh() {
    if (BusLights* l = lights()) l->setHighBeam(true);
}
void GameManager::TombolLampuJauhMati() {
    if (BusLights* l = lights()) l->setHighBeam(false);
}
void GameManager::TombolLampuKiri() {
    switchLights(&BusLights::toggleLeftIndicator);
}
void GameManager::TombolLampuKanan() {
    switchLights(&BusLights::toggleRightIndicator);
}
void GameManager::TombolLampuHazard() {
    switchLights(&BusLights::toggleHazard);
}
void GameManager::TombolLampuStrobo() {
    switchLights(&BusLights::toggleStrobe);
}
// The wipers belong to BusLights too, so they use the same path as the lights, and isWiper is
// refreshed with the light flags.
void GameManager::TombolWiper() {
    switchLights(&BusLights::toggleWipers);
}

// ---- names ----

void GameManager::reflect(TypeBuilder<GameManager>& t) {
    // Only members listed here can be reached by name. Player, escapePauses and the four lamp
    // materials are not in the list, so they have to be set from code.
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
    // Methods without parameters use op. The three that take a value, GantiScene, TotalBayar and
    // TotalTerima, need opArg, so giving a method a parameter means changing its entry here.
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
    // The other sequences take parameters, so each gets a small function that supplies them. The
    // values repeat those in start and GantiScene and have to be changed along with them.
    TypeInfo& info = t.info();
    info.sequences["ScreenFadeOut"] = [](Component& c) {
        // The cast is unchecked; it relies on these functions being called only with a
        // GameManager, the type they are registered for.
        return static_cast<GameManager&>(c).ScreenFadeOut(0.5f);
    };
    info.sequences["ScreenFadeIn"] = [](Component& c) {
        // The scene name is written out because kMenuScene is private to GameManager.cpp.
        return static_cast<GameManager&>(c).ScreenFadeIn(1.0f, true, "GameMenu");
    };
    info.sequences["hideTutorial"] = [](Component& c) {
        return static_cast<GameManager&>(c).hideTutorial(4.0f);
    };
}

}  // namespace ak
