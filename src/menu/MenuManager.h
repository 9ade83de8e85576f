// The menu scene's controller: the garage (browsing, buying, choosing and starting a drive), the
// four panels, the balance, the route and option buttons, the outward links, and the livery
// painted from a picture of the player's gallery. Everything it remembers lives in the stored
// settings; the fields below are scene data or what the menu shows now.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "career/BalanceLabel.h"
#include "career/SavedGame.h"
#include "menu/MenuCodecs.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/LogOnce.h"
#include "platform/device/PictureFile.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"

namespace ak {

class Image;
struct NumberLocale;
class RawImage;
class Text;

class MenuManager : public Component {
public:
    // Scene data unless noted.
    std::string GameID;  // the store's identifier of the game, for the rating link
    std::string kotaSatu, kotaDua, kotaTiga, kotaEmpat, kotaLima, kotaEnam, kotaTujuh;  // city names
    Ref<SceneObject> CanvasSettings;                                                    // options panel
    Ref<SceneObject> CanvasGarage;
    Ref<SceneObject> CanvasMap;  // route panel
    Ref<SceneObject> CanvasLoading;
    Ref<Text> Uang;                // the balance
    Ref<Text> KotaText;            // the chosen destination
    Ref<AudioSource> audioSource;  // the one on this object, taken at start
    std::shared_ptr<AudioClip> kliksound;
    Ref<Image> loadingBar;                  // filled image
    std::shared_ptr<AsyncSceneLoad> async;  // the running load of "GamePlay"
    Ref<SceneObject> RespawnPoint;          // where the vehicle on show stands
    MaterialPtr MatBody;                    // of the vehicle on show, from its CarMenuManager
    MaterialPtr MatKaca;
    std::vector<Ref<SceneObject>> vehicles;  // templates, in the driving scene's order
    std::vector<std::string> vehicleNames;
    std::vector<int> Values;  // prices
    int ID = 0;               // the vehicle on show
    Ref<SceneObject> Play;    // shown for owned vehicles
    Ref<SceneObject> Buy;     // shown for the others
    Ref<SceneObject> Shop;    // not enough money
    Ref<Text> vehicleNameText;
    Ref<Text> vehiclePriceText;
    int Kucing = 0;       // the stored balance the last purchase read
    std::string log;      // what the picker reported
    TexturePtr texture;   // the picture the picker delivered
    Ref<Text> urlGambar;  // shows the chosen path; applying reads it back
    std::string gambarBody;
    std::string gambarKaca;         // kept for the scene data; the glass uses the body's path
    Ref<SceneObject> ImageOnPanel;  // the preview panel
    Ref<RawImage> preview;
    Ref<SceneObject> KonfirmasiHapus;   // "wipe the save?" asked before the reset
    Ref<SceneObject> KonfirmasiKeluar;  // "leave the game?" asked before quitting

    static constexpr std::string_view kDrivingScene = "GamePlay";

    static void reflect(TypeBuilder<MenuManager>& t);

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

    // Garage.
    void NextCar();
    void PrevCar();
    void SelectCar();
    void BuyCar();
    void TotalBayar(int amount);
    void TombolPlay();
    void TombolSettings();
    void TombolGarage();
    void TombolMap();
    void TombolLoading();
    void PlayAudio();
    void LoadValues();
    void UpdateUI();
    void Hapus();
    // The reset and quit buttons only ask; the answer buttons do it or close the question.
    void TanyaHapus();
    void YaHapus();
    void TanyaKeluar();
    void Keluar();
    void TutupKonfirmasi();
    Sequence LoadScene();

    // Route: each fixes the destination, its fare and its label.
    void KeSatu();
    void KeDua();
    void KeTiga();
    void KeEmpat();
    void KeLima();
    void KeEnam();
    void KeTujuh();

    // Options.
    void SetirTombol();
    void SetirTilt();
    void SetirKiri();
    void SetirKanan();
    void GraphicLow();
    void GraphicMedium();
    void GraphicHigh();
    // The level a new install plays at (between Medium and High): no stored choice.
    void GraphicGood();
    void TrafficLow();
    void TrafficMedium();
    void TrafficHigh();

    // Outward links and a plain scene change.
    void TombolInstagram();
    void TombolMore();
    void TombolRate();
    void GantiScene(std::string sceneName);

    // Livery.
    void CariGambarBody();
    void OnImageSelect(const std::string& imgPath, PictureOrientation imgOrientation);
    void OnImageLoad(const std::string& imgPath, const TexturePtr& tex, PictureOrientation imgOrientation);
    void PasangBody();

private:
    // Runtime bookkeeping that a copy of the component must not inherit.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) { return *this; }
        std::unique_ptr<SettingsStore> fallbackStore;
        int selectSub = 0, loadSub = 0;
        Ref<SceneObject> retiring;  // the vehicle destroyed at the end of this frame
        SequenceHandle loading;
        LogOnce log;
        SavedGame saved{nullptr, "Menu"};
        BalanceLabel balance;
    };

    SettingsStore& settings();
    bool walletReady();
    void warnOnce(const std::string& key, const std::string& line);
    const SavedGame& saved();
    const NumberLocale* locale() const;
    bool owned(int index);
    int vehicleCount() const { return static_cast<int>(vehicles.size()); }
    void browseTo(int id);
    void showVehicle();
    void showNameAndPrice();
    void showOwnership();
    SceneObject* vehicleOnShow() const;
    void takeMaterials();
    void restoreLivery();
    void chooseRoute(std::string_view code, const std::string& town);
    void setOption(const SavedGame::TextKey& key, const char* value);
    void openLink(const std::string& link);
    void ask(SceneObject* question, const std::string& key, const std::string& line);
    void setPanels(bool settingsOn, bool garageOn, bool mapOn);

    Runtime rt_;
};

}  // namespace ak
