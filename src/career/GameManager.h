// The driving scene's controller: creates the bus, applies the options, runs the heads-up display,
// the fades and the tutorial, and answers the display's buttons. What the buttons do belongs to
// the parts they work on: lights and wipers to the bus's BusLights, cargo to its CargoHold, the
// finish and the fare to the arrival panel's OngkosManager; the fields here mirror their state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "career/BalanceLabel.h"
#include "career/SavedGame.h"
#include "platform/core/LogOnce.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class SceneObject;
class Text;
class Image;
class CanvasGroup;
class Rigidbody;
class MeshRenderer;
class Material;
class Animator;
class VehiclePhysics;
class TrafficSpawner;
class CarManager;
class PickupManager;
class PenumpangManager;
class BusLights;
class CargoHold;
class OngkosManager;
struct NumberLocale;
template <typename T>
class TypeBuilder;

class GameManager : public Component {
public:
    GameManager();

    std::string GameID;
    std::vector<Ref<SceneObject>> Vehicle;  // templates, indexed by the stored "CarID"
    static Ref<SceneObject> Player;         // the bus this scene created, if it created one
    Ref<SceneObject> target;
    Ref<CarManager> carManager;
    Ref<PickupManager> pickupManager;
    Ref<PenumpangManager> penumpangManager;
    Ref<Component> carComponents;  // not used by this class
    Ref<SceneObject> PanelTopMenu;
    Ref<SceneObject> PanelKontrol;
    Ref<SceneObject> PanelFinish;
    Ref<SceneObject> PanelMap;
    Ref<SceneObject> Minimap;
    Ref<SceneObject> ButtonPenumpang;
    Ref<SceneObject> ButtonPickup;
    Ref<SceneObject> ButtonPut;
    Ref<Text> kecepatan;
    Ref<VehiclePhysics> kucing;
    Ref<SceneObject> Barang;
    Ref<SceneObject> TandaStart;
    Ref<SceneObject> TandaFinish;
    Ref<SceneObject> PutPoint;
    float mass = 0.0f;
    Ref<Rigidbody> rb;
    Ref<SceneObject> KontrolTilt;
    Ref<SceneObject> KontrolSetirKiri;
    Ref<SceneObject> KontrolTombol;
    // Lights, copied from the bus's CarManager at start; the switches' state below mirrors its
    // BusLights after each press.
    Ref<SceneObject> LampuUtama;
    Ref<SceneObject> LampuJauh;
    Ref<SceneObject> LampuRetingKiri;
    Ref<SceneObject> LampuRetingKanan;
    Ref<MeshRenderer> LampuBelakang;
    Ref<MeshRenderer> LampuDepan;
    std::shared_ptr<Material> LampuMati;
    std::shared_ptr<Material> LampuKuning;
    std::shared_ptr<Material> LampuPutih;
    std::shared_ptr<Material> LampuMerah;
    Ref<SceneObject> LampuStrobo;  // when set, the strobe group the button switches
    bool isShowing = false;
    bool isNaik = false;
    bool isHazard = false;
    bool isKiri = false;
    bool isKanan = false;
    bool isStrobo = false;
    Ref<SceneObject> WiperKiri;
    Ref<SceneObject> WiperKanan;
    Ref<SceneObject> SuaraWiper;
    Ref<Animator> animWiperKiri;
    Ref<Animator> animWiperKanan;
    bool isWiper = false;
    Ref<Text> Tiket;
    Ref<Text> TiketFinish;
    Ref<Text> PenumpangFinish;
    Ref<Text> TotalFinish;
    Ref<CanvasGroup> PanelSembunyi;
    float aValue = 1.0f;
    Ref<TrafficSpawner> spawner;
    Ref<SceneObject> gps;
    Ref<SceneObject> FinishSatu;
    Ref<SceneObject> FinishDua;
    Ref<SceneObject> FinishTiga;
    Ref<SceneObject> FinishEmpat;
    Ref<SceneObject> FinishLima;
    Ref<SceneObject> FinishEnam;
    Ref<SceneObject> FinishTujuh;
    bool FinishA = false;
    bool Status = false;  // cargo on board: the bus's CargoHold, mirrored
    bool suspended = true;
    bool Penumpang = false;
    bool Pickup = false;
    bool Put = false;
    bool driving = false;
    // Set by a scene with a pause panel: Escape pauses there, and only the device's back key
    // ("back") leaves at once.
    bool escapePauses = false;
    Ref<Text> playerCurrency;
    Ref<SceneObject> PanelTutorial;
    Ref<Image> screenFade;

    void awake() override;
    void start() override;
    void update() override;

    // Buttons.
    void naikKendaraan();
    void turunKendaraan();
    void SembunyiKontrol();
    void PilihKemudi();
    void PilihGraphic();
    void PilihTraffic();
    void TampilMap();
    void TutupMap();
    void GantiScene(const std::string& sceneName);
    void Kembali();
    void analisaFinish();
    void LoadValues();
    void UpdateUI();
    void Hapus();
    void TotalBayar(int amount);
    void TotalTerima(int amount);
    // Route: passengers, cargo and the finish.
    void TotalOngkos();
    void PickupPenumpang();
    void PickupBarang();
    void PutBarang();
    // Lights and wipers.
    void TombolLampuUtama();
    void TombolLampuJauh();
    void TombolLampuJauhMati();
    void TombolLampuKiri();
    void TombolLampuKanan();
    void TombolLampuHazard();
    void TombolLampuStrobo();
    void TombolWiper();

    // Timed sequences.
    Sequence ScreenFadeOut(float speed);
    Sequence ScreenFadeIn(float speed, bool loadScene, std::string scene);
    Sequence hideTutorial(float secondsToWait);
    Sequence DoTheDance();
    Sequence Example();

    static void reflect(TypeBuilder<GameManager>& t);

private:
    const SavedGame& saved();
    const NumberLocale& locale() const;
    // Sets an object's active flag; an empty reference is reported once by its field name.
    void show(const Ref<SceneObject>& object, bool active, const char* field);
    void loadWallet();
    void applyTrafficAmount();
    void copyLights();
    void showSpeed();
    void copyRouteFlags();
    // The bus's parts and the arrival panel's payer; null, reported once, when missing.
    BusLights* lights();
    CargoHold* hold();
    OngkosManager* finish();
    // Runs one switch of the bus's lights and mirrors their state into the fields.
    void switchLights(void (BusLights::*toggle)());

    int trafficAmount_ = -1;  // decided at creation, handed to the spawner once there is one
    SavedGame saved_{nullptr, "GameManager"};
    BalanceLabel balance_;
    LogOnce log_;
};

}  // namespace ak
