// The garage, the panels and the balance. The route and option buttons, the links and the livery
// are in MenuButtons.cpp and MenuLivery.cpp.
#include "menu/MenuManager.h"

#include <algorithm>

#include "career/Keuangan.h"
#include "career/RouteTable.h"
#include "menu/CarMenuManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/kits/GalleryPicker.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace ak {

namespace {
// The vehicle on show is found by this tag, so a template must carry it for browsing to replace
// its copy and for its materials to be taken.
constexpr std::string_view kPlayerTag = "Player";
}  // namespace

void MenuManager::reflect(TypeBuilder<MenuManager>& t) {
    t.field("GameID", &MenuManager::GameID)
        .field("kotaSatu", &MenuManager::kotaSatu)
        .field("kotaDua", &MenuManager::kotaDua)
        .field("kotaTiga", &MenuManager::kotaTiga)
        .field("kotaEmpat", &MenuManager::kotaEmpat)
        .field("kotaLima", &MenuManager::kotaLima)
        .field("kotaEnam", &MenuManager::kotaEnam)
        .field("kotaTujuh", &MenuManager::kotaTujuh)
        .field("CanvasSettings", &MenuManager::CanvasSettings)
        .field("CanvasGarage", &MenuManager::CanvasGarage)
        .field("CanvasMap", &MenuManager::CanvasMap)
        .field("CanvasLoading", &MenuManager::CanvasLoading)
        .field("Uang", &MenuManager::Uang)
        .field("KotaText", &MenuManager::KotaText)
        .field("audioSource", &MenuManager::audioSource)
        .field("kliksound", &MenuManager::kliksound)
        .field("loadingBar", &MenuManager::loadingBar)
        // async is a running operation, never scene data.
        .field("RespawnPoint", &MenuManager::RespawnPoint)
        .field("MatBody", &MenuManager::MatBody)
        .field("MatKaca", &MenuManager::MatKaca)
        .field("vehicles", &MenuManager::vehicles)
        .field("vehicleNames", &MenuManager::vehicleNames)
        .field("Values", &MenuManager::Values)
        .field("ID", &MenuManager::ID)
        .field("Play", &MenuManager::Play)
        .field("Buy", &MenuManager::Buy)
        .field("Shop", &MenuManager::Shop)

        .field("vehicleNameText", &MenuManager::vehicleNameText)
        .field("vehiclePriceText", &MenuManager::vehiclePriceText)
        .field("Kucing", &MenuManager::Kucing)
        .field("log", &MenuManager::log)
        .field("texture", &MenuManager::texture)
        .field("urlGambar", &MenuManager::urlGambar)
        .field("gambarBody", &MenuManager::gambarBody)
        .field("gambarKaca", &MenuManager::gambarKaca)
        .field("ImageOnPanel", &MenuManager::ImageOnPanel)
        .field("preview", &MenuManager::preview)
        .field("KonfirmasiHapus", &MenuManager::KonfirmasiHapus)
        .field("KonfirmasiKeluar", &MenuManager::KonfirmasiKeluar);
    // opArg entries take a value from the caller. LoadScene is registered as a sequence because it
    // is a coroutine that runs over many frames.
    t.op("NextCar", &MenuManager::NextCar)
        .op("PrevCar", &MenuManager::PrevCar)
        .op("SelectCar", &MenuManager::SelectCar)
        .op("BuyCar", &MenuManager::BuyCar)
        .opArg("TotalBayar", &MenuManager::TotalBayar)
        .op("TombolPlay", &MenuManager::TombolPlay)
        .op("TombolSettings", &MenuManager::TombolSettings)
        .op("TombolGarage", &MenuManager::TombolGarage)
        .op("TombolMap", &MenuManager::TombolMap)
        .op("TombolLoading", &MenuManager::TombolLoading)
        .op("PlayAudio", &MenuManager::PlayAudio)
        .op("LoadValues", &MenuManager::LoadValues)
        .op("UpdateUI", &MenuManager::UpdateUI)
        .op("Hapus", &MenuManager::Hapus)
        .op("TanyaHapus", &MenuManager::TanyaHapus)
        .op("YaHapus", &MenuManager::YaHapus)
        .op("TanyaKeluar", &MenuManager::TanyaKeluar)
        .op("Keluar", &MenuManager::Keluar)
        .op("TutupKonfirmasi", &MenuManager::TutupKonfirmasi)
        .sequence("LoadScene", &MenuManager::LoadScene);
    t.op("KeSatu", &MenuManager::KeSatu)
        .op("KeDua", &MenuManager::KeDua)
        .op("KeTiga", &MenuManager::KeTiga)
        .op("KeEmpat", &MenuManager::KeEmpat)
        .op("KeLima", &MenuManager::KeLima)
        .op("KeEnam", &MenuManager::KeEnam)
        .op("KeTujuh", &MenuManager::KeTujuh)
        .op("SetirTombol", &MenuManager::SetirTombol)
        .op("SetirTilt", &MenuManager::SetirTilt)
        .op("SetirKiri", &MenuManager::SetirKiri)
        .op("SetirKanan", &MenuManager::SetirKanan)
        .op("GraphicLow", &MenuManager::GraphicLow)
        .op("GraphicMedium", &MenuManager::GraphicMedium)
        .op("GraphicHigh", &MenuManager::GraphicHigh)
        .op("GraphicGood", &MenuManager::GraphicGood)
        .op("TrafficLow", &MenuManager::TrafficLow)
        .op("TrafficMedium", &MenuManager::TrafficMedium)
        .op("TrafficHigh", &MenuManager::TrafficHigh)
        .op("TombolInstagram", &MenuManager::TombolInstagram)
        .op("TombolMore", &MenuManager::TombolMore)
        .op("TombolRate", &MenuManager::TombolRate)
        .opArg("GantiScene", &MenuManager::GantiScene)
        .op("CariGambarBody", &MenuManager::CariGambarBody)
        .op("PasangBody", &MenuManager::PasangBody);
}

// ---- stored settings ----

SettingsStore& MenuManager::settings() {
    // The service is asked for on each call and wins over the fallback. The fallback is made once
    // and kept in rt_, so choices survive between calls within the run and the error is logged
    // only when it is created.
    if (SettingsStore* s = world().service<SettingsStore>()) return *s;
    if (!rt_.fallbackStore) {
        ak::log::error("Menu: this run has no settings store; the player's choices live in memory only");
        rt_.fallbackStore = std::make_unique<SettingsStore>();
    }
    return *rt_.fallbackStore;
}

// False means the wallet has no store and its calls must be skipped. A wallet on a different store
// only earns a warning, but it matters to BuyCar, whose batch is opened on the menu's store.
bool MenuManager::walletReady() {
    SettingsStore* w = Keuangan::store();
    if (!w) {
        warnOnce("wallet", "Menu: the wallet has no settings store; the balance is neither loaded nor saved");
        return false;
    }
    if (w != &settings())
        warnOnce("wallet store", "Menu: the wallet keeps its balance in another store than the menu");
    return true;
}

void MenuManager::warnOnce(const std::string& key, const std::string& line) {
    // The line goes in as an argument, not as the format string, so braces in it are printed as
    // they are.
    rt_.log.warning(key, "{}", line);
}

const SavedGame& MenuManager::saved() {
    SettingsStore* s = &settings();
    // The wrapper is rebuilt when settings() returns another store, for instance when a real one
    // replaces the fallback. The returned reference points into rt_, so it sees such a change too.
    if (rt_.saved.store() != s) rt_.saved = SavedGame(s, "Menu");
    return rt_.saved;
}

bool MenuManager::owned(int index) {
    return saved().owned(index);
}

// ---- lifecycle ----

void MenuManager::onEnable() {
    // The callbacks capture this, so the ids are kept for onDisable() to end both subscriptions
    // before the menu goes away.
    if (GalleryPicker* picker = world().system<GalleryPicker>()) {
        rt_.selectSub = picker->subscribeSelect(
            this, [this](const std::string& path, PictureOrientation o) { OnImageSelect(path, o); });
        rt_.loadSub =
            picker->subscribeLoad(this, [this](const std::string& path, const TexturePtr& tex,
                                               PictureOrientation o) { OnImageLoad(path, tex, o); });
    }
}

void MenuManager::onDisable() {
    if (GalleryPicker* picker = world().system<GalleryPicker>()) {
        if (rt_.selectSub) picker->unsubscribe(rt_.selectSub);
        if (rt_.loadSub) picker->unsubscribe(rt_.loadSub);
    }
    // Zero stands for no subscription; the ids are cleared even when the picker is already gone.
    rt_.selectSub = rt_.loadSub = 0;
}

// The order carries the rest: ID must be settled before a vehicle is shown, the vehicle must exist
// before its materials can be taken, and restoreLivery() paints the materials just taken.
void MenuManager::start() {
    // The wallet first: on a fresh install its load resets every key, the grant below included.
    LoadValues();
    // The source on the menu's own object replaces whatever the scene put in this field.
    audioSource = getComponent<AudioSource>();
    const SavedGame& game = saved();
    // Any value but kOwned, or none, counts as a first run: vehicle 0 is granted free, then the
    // mark is stored so the grant is not repeated.
    if (game.find(SavedGame::FirstRun).value_or(0) != SavedGame::kOwned) {
        game.setOwned(0);
        game.set(SavedGame::FirstRun, SavedGame::kOwned);
    }
    ID = game.find(SavedGame::CarID).value_or(0);
    // A mismatch only warns, since each list is checked against its own length later. With five
    // vehicles and four prices, the fifth can be viewed but BuyCar refuses it.
    if (vehicleCount() != static_cast<int>(vehicleNames.size()) ||
        vehicleCount() != static_cast<int>(Values.size()))
        warnOnce("lists", fmt::format("Menu: {} vehicles, {} names and {} prices: the lists should match",
                                      vehicles.size(), vehicleNames.size(), Values.size()));
    // The correction changes ID alone; the stored choice stays until the player browses, selects
    // or plays. An empty list also ends at 0, and showVehicle() then reports it.
    if (ID < 0 || ID >= vehicleCount()) {
        if (vehicleCount() > 0)
            ak::log::warning("Menu: the stored vehicle {} is not in the list of {}; showing the first", ID,
                             vehicleCount());
        ID = 0;
    }
    showVehicle();
    showNameAndPrice();
    showOwnership();
    takeMaterials();
    restoreLivery();

    // Three cases follow: a readable town, a stored value of the wrong type, and no value at all.
    // Only the last one writes defaults.
    bool wrongType = false;
    if (std::optional<std::string> chosen = game.find(SavedGame::Tujuan, &wrongType)) {
        KotaText->text = *chosen;
    } else if (wrongType) {
        KotaText->text = kotaSatu;  // shown, not written: the stored value is left for the player to replace
    } else {
        // The first route is chosen for a new player, with its fare: the drive pays what it shows.
        const RouteInfo& first = RouteTable::all().front();
        // One batch for all three, as in chooseRoute(), so that fare, town and route code stay a
        // matching set.
        SettingsStore::Batch together(settings());
        game.set(SavedGame::Tiket, first.fare);
        game.set(SavedGame::Tujuan, kotaSatu);
        game.set(SavedGame::Kota, first.code);
        KotaText->text = kotaSatu;
    }
}

void MenuManager::update() {
    // Read at start; the text follows the wallet from there.
    rt_.balance.follow(Uang.get(), *locale());
    // Repeated each frame because browseTo() swaps the vehicle without taking its materials;
    // PasangBody() then paints the vehicle now on show.
    takeMaterials();
}

// ---- the vehicle on show ----

SceneObject* MenuManager::vehicleOnShow() const {
    // After browseTo() the destroyed vehicle may still turn up under the tag beside its successor;
    // passing over the retiring one yields the new vehicle.
    for (SceneObject* o : world().findAllWithTag(kPlayerTag))
        if (o != rt_.retiring.get()) return o;
    return nullptr;
}

void MenuManager::showVehicle() {
    if (ID < 0 || ID >= vehicleCount()) {
        warnOnce("no vehicles", "Menu: there is no vehicle to show");
        return;
    }
    SceneObject* original = vehicles[ID].get();
    if (!original) {
        ak::log::warning("Menu: vehicle {} has no template; nothing is shown", ID);
        return;
    }
    // The template itself stays as it is; a copy is placed at the respawn point with that point's
    // rotation.
    const Transform& at = RespawnPoint->transform();
    world().instantiate(*original, at.position(), at.rotation());
}

// Names and prices are bounded separately. With three names and two prices, index 2 shows its name
// and an empty price, or the owned text once it is bought.
void MenuManager::showNameAndPrice() {
    const bool named = ID >= 0 && ID < static_cast<int>(vehicleNames.size());
    const bool priced = ID >= 0 && ID < static_cast<int>(Values.size());
    vehicleNameText->text = named ? vehicleNames[ID] : std::string();
    if (named && owned(ID))
        vehiclePriceText->text = "Sudah dimiliki";
    else
        vehiclePriceText->text = priced ? format::grouped(Values[ID], *locale()) : std::string();
}

// Exactly one of the two buttons is up: Play for an owned vehicle, Buy for any other.
void MenuManager::showOwnership() {
    const bool own = owned(ID);
    Play->setActive(own);
    Buy->setActive(!own);
}

void MenuManager::takeMaterials() {
    SceneObject* v = vehicleOnShow();
    if (!v) return;
    // When the vehicle carries no such record, the materials taken earlier stay in place.
    if (const CarMenuManager* c = v->getComponentInChildren<CarMenuManager>()) {
        MatBody = c->MatBody;
        MatKaca = c->MatKaca;
    }
}

// ---- garage ----

void MenuManager::NextCar() {
    // Stops at the last vehicle instead of wrapping round. At the end browseTo() still runs, so
    // the same vehicle is rebuilt and the click is heard.
    if (ID < vehicleCount() - 1) ++ID;
    browseTo(ID);
}

void MenuManager::PrevCar() {
    if (ID > 0) --ID;
    browseTo(ID);
}

// The choice is stored, then read back, so what is shown is what the store holds.
void MenuManager::browseTo(int id) {
    // Browsing stores the index whether or not the vehicle is owned; SelectCar() and TombolPlay()
    // check ownership before they go on.
    saved().set(SavedGame::CarID, id);
    if (SceneObject* shown = vehicleOnShow()) {
        world().destroy(shown);
        // Noted before showVehicle() makes the new copy, so that later searches by vehicleOnShow()
        // leave the old one out.
        rt_.retiring = shown;
    }
    ID = saved().find(SavedGame::CarID).value_or(0);
    showVehicle();
    showOwnership();
    showNameAndPrice();
    PlayAudio();
}

// An unowned vehicle is ignored without a sound or notice; an owned one is stored and leads on to
// the map panel.
void MenuManager::SelectCar() {
    if (!owned(ID)) return;
    saved().set(SavedGame::CarID, ID);
    TombolMap();
}

void MenuManager::BuyCar() {
    // Taken afresh from the store, so the price is compared with the current balance and not with
    // one read earlier.
    Kucing = saved().get(SavedGame::Currency);
    // A negative price has to stop here, since it would pass the balance test below.
    if (ID < 0 || ID >= static_cast<int>(Values.size()) || Values[ID] < 0) {
        ak::log::warning("Menu: vehicle {} has no valid price; it cannot be bought", ID);
        return;
    }
    if (owned(ID)) {
        // The buy button should not be up; charging twice for one vehicle would lose money.
        showOwnership();
        return;
    }
    const int price = Values[ID];
    // A balance equal to the price is enough: 500 buys a vehicle at 500, while 499 opens the shop
    // notice and changes nothing.
    if (price > Kucing) {
        Shop->setActive(true);
        return;
    }
    {
        // Ownership and payment are written in one batch, so a vehicle is not stored without its
        // charge or charged without being stored. The block closes the batch before the buttons
        // change.
        SettingsStore::Batch purchase(settings());
        saved().setOwned(ID);
        TotalBayar(price);
    }
    Play->setActive(true);
    Buy->setActive(false);
    showNameAndPrice();
}

// Does not compare the amount with the balance; that is up to the caller, as BuyCar() does.
void MenuManager::TotalBayar(int amount) {
    if (walletReady()) Keuangan::DeductCurrency(amount);
}

void MenuManager::TombolPlay() {
    // The stored vehicle can be one merely browsed to, so an unowned one sends the player back to
    // the garage instead of driving off.
    if (!owned(ID)) {
        TombolGarage();
        return;
    }
    saved().set(SavedGame::CarID, ID);
    // An id of 0 means no load was ever started. A finished load is no longer running, so after a
    // failure the player can press again.
    TombolLoading();
    // A second press while loading shows the same panel; one load is enough.
    if (rt_.loading.id != 0 && world().scheduler().isRunning(rt_.loading.id)) return;
    rt_.loading = startSequence(LoadScene(), "LoadScene");
}

Sequence MenuManager::LoadScene() {
    // The loading panel is already up when this starts and stands for a second before the load
    // begins.
    co_await wait::seconds(1);
    async = world().loadSceneAsync(kDrivingScene);
    // The local copy keeps this operation alive and is the one polled, even if the async field is
    // given another value meanwhile.
    const std::shared_ptr<AsyncSceneLoad> op = async;
    while (!op->isDone) {
        // The bar is looked up again each frame, since it may go away while the sequence is
        // suspended.
        if (Image* bar = loadingBar.get()) bar->fillAmount = op->progress;
        co_await wait::nextFrame();
    }
    if (op->failed) {
        // Left on the loading panel the player could do nothing: back to the garage.
        ak::log::error("Menu: the drive could not be loaded; back to the garage");
        if (SceneObject* p = CanvasLoading.get()) p->setActive(false);
        if (SceneObject* p = CanvasGarage.get()) p->setActive(true);
    } else if (Image* bar = loadingBar.get()) {
        // The loop ends as soon as the load is done, so the last progress drawn may fall short of
        // full.
        bar->fillAmount = 1.0f;
    }
}

// ---- panels, sound, balance ----

void MenuManager::setPanels(bool settingsOn, bool garageOn, bool mapOn) {
    // All three canvases must be set in the scene, as they are used unconditionally. Callers turn
    // on exactly one, which keeps the panels exclusive.
    CanvasSettings->setActive(settingsOn);
    CanvasGarage->setActive(garageOn);
    CanvasMap->setActive(mapOn);
    PlayAudio();
}

void MenuManager::TombolSettings() {
    setPanels(true, false, false);
}
void MenuManager::TombolGarage() {
    // Back to the garage closes whatever notice stands over it: the not-enough-money notice,
    // the livery preview (not applied), a question.
    if (Shop) Shop->setActive(false);
    if (ImageOnPanel) ImageOnPanel->setActive(false);
    // Notices are closed before the panel changes; the click comes once, from setPanels().
    TutupKonfirmasi();
    setPanels(false, true, false);
}
void MenuManager::TombolMap() {
    setPanels(false, false, true);
}

void MenuManager::TombolLoading() {
    CanvasSettings->setActive(false);
    CanvasMap->setActive(false);
    // setPanels() does not touch this canvas; of the methods here, only the failure branch of
    // LoadScene() turns it off again.
    CanvasLoading->setActive(true);
    PlayAudio();
}

void MenuManager::PlayAudio() {
    // Both the source and the clip are needed. Without either, the button still does its work and
    // only the sound is missing.
    AudioSource* source = audioSource.get();
    if (!source || !kliksound) {
        warnOnce("click",
                 "Menu: no click sound (the menu object needs an audio source, the scene a click clip)");
        return;
    }
    source->playOneShot(kliksound);
}

const NumberLocale* MenuManager::locale() const {
    // The static fallback lives as long as the program, so the result is never null and callers
    // dereference it directly.
    static const NumberLocale english = NumberLocale::english();
    const NumberLocale* l = world().service<NumberLocale>();
    return l ? l : &english;
}

void MenuManager::LoadValues() {
    if (walletReady()) Keuangan::LoadCurrency();
    // Drawn even when the wallet has no store, so the balance text is refreshed either way.
    UpdateUI();
}

void MenuManager::UpdateUI() {
    rt_.balance.draw(Uang.get(), *locale());
}

// Wipes at once, without a question. The guarded way is TanyaHapus(), which only opens the
// question, and then YaHapus() as its answer.
void MenuManager::Hapus() {
    if (walletReady()) Keuangan::ClearData();
    UpdateUI();
}

// The click is heard only when a question really opens. Without one, the warning appears once per
// key and nothing else happens, so the action being asked about is not taken.
void MenuManager::ask(SceneObject* question, const std::string& key, const std::string& line) {
    if (!question) {
        warnOnce(key, line);
        return;
    }
    question->setActive(true);
    PlayAudio();
}

void MenuManager::TanyaHapus() {
    // With nothing to ask in, the reset does nothing: wiping a save unasked loses it.
    ask(KonfirmasiHapus.get(), "no reset question",
        "Menu: the scene has no reset question; the save is not wiped");
}

void MenuManager::YaHapus() {
    Hapus();
    // Closed after the wipe, which has by then redrawn the balance behind the question.
    TutupKonfirmasi();
}

void MenuManager::TanyaKeluar() {
    ask(KonfirmasiKeluar.get(), "no quit question", "Menu: the scene has no quit question; the game goes on");
}

// Requests the quit directly; the asking is done beforehand by TanyaKeluar().
void MenuManager::Keluar() {
    ak::log::message("Menu: the player quits");
    world().requestQuit();
}

// Closes both questions without tracking which is open, and tolerates a scene that lacks either.
// TombolGarage() relies on this when no question is up.
void MenuManager::TutupKonfirmasi() {
    if (KonfirmasiHapus) KonfirmasiHapus->setActive(false);
    if (KonfirmasiKeluar) KonfirmasiKeluar->setActive(false);
}

}  // namespace ak
