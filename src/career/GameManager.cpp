// The driving scene's manager: creation (options, the bus), the first frame (wallet, fare, map
// picture, fade, tutorial, destination marker, light record), the frame step (speed, arrival,
// balance, the route buttons), the scene exits and the timed sequences. The buttons are in
// GameManagerButtons.cpp.
//
// A missing scene reference is reported once by its field name and that one step is skipped, so
// a scene short of a panel still counts the fare and shows the speed.
#include "career/GameManager.h"

#include <algorithm>
#include <cmath>

#include "career/CarManager.h"
#include "career/CargoHold.h"
#include "career/Keuangan.h"
#include "career/OngkosManager.h"
#include "career/PenumpangManager.h"
#include "career/PickupManager.h"
#include "career/RouteTable.h"
#include "platform/animation/Animator.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/kits/TrafficSpawner.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace ak {

// Awake applies the stored options and puts the chosen bus in the scene, then start finds the bus
// by its tag and ties the display to its parts. After that update polls: it reads the speed and
// the parts' flags, copies them into the public fields and shows or hides buttons from those
// copies. Fades and the tutorial run as named sequences, so a later step can stop one by its name.
// The traffic amount waits in trafficAmount_ until a spawner is known. Player is static, so it
// outlives a manager, and each path through awake resets or sets it.
Ref<SceneObject> GameManager::Player;

namespace {
constexpr const char* kPlayerTag = "Player";
// The ScreenFadeIn entry in reflect spells this name out itself, so a renamed scene has to be
// changed there too.
constexpr const char* kMenuScene = "GameMenu";
constexpr int kTargetFrameRate = 60;
}  // namespace

GameManager::GameManager() {
    aValue = 1.0f;
    // PickupPenumpang sets this to the opposite of isNaik, so true agrees with isNaik starting as
    // false.
    suspended = true;
}

// ---- helpers ----

const SavedGame& GameManager::saved() {
    SettingsStore* s = world().service<SettingsStore>();
    if (!s)
        log_.error("settings",
                   "GameManager: no settings store; the stored options, fare and route read as absent");
    // Rebinds only when the world's store is not the one already wrapped. Callers get a reference
    // to the member itself, so start can keep it for its whole run.
    if (saved_.store() != s) saved_ = SavedGame(s, "GameManager");
    return saved_;
}

const NumberLocale& GameManager::locale() const {
    // Static because the function returns a reference, which has to stay valid after the call when
    // the world offers no locale.
    static const NumberLocale english = NumberLocale::english();
    const NumberLocale* l = world().service<NumberLocale>();
    return l ? *l : english;
}

// Compares the flag first, so update can call this for the route buttons each frame and setActive
// runs only on a real change. The field name is both the log key and the text of the warning.
void GameManager::show(const Ref<SceneObject>& object, bool active, const char* field) {
    if (SceneObject* o = object.get()) {
        if (o->activeSelf() != active) o->setActive(active);
    } else {
        log_.warning(field, "GameManager on \"{}\": {} is not set; it cannot be {}", name(), field,
                     active ? "shown" : "hidden");
    }
}

// ---- creation ----

void GameManager::awake() {
    world().clock().setTargetFrameRate(kTargetFrameRate);
    // The options come before the bus because the paths below return early; a scene that brings
    // its own bus still gets its controls, quality and traffic.
    PilihKemudi();
    PilihGraphic();
    PilihTraffic();
    // A bus already in the scene wins: no copy is made, and Player is emptied because it stands
    // only for a bus created here.
    if (world().findWithTag(kPlayerTag)) {
        Player.reset();
        return;
    }
    const int id = saved().get(SavedGame::CarID);
    // The bounds are tested before the slot is read. With three templates, ids 0 to 2 pass if
    // their slot is filled; -1, 3 or an empty slot leaves the scene without a bus.
    if (id < 0 || id >= static_cast<int>(Vehicle.size()) || !Vehicle[id]) {
        log::error("GameManager: no vehicle template at CarID {} (the scene lists {}); the scene has no bus",
                   id, Vehicle.size());
        Player.reset();
        return;
    }
    // The copy takes the manager's own position and rotation, so moving this object in the scene
    // moves the place where the bus starts.
    SceneObject* bus = world().instantiate(*Vehicle[id], transform().position(), transform().rotation());
    if (!bus->compareTag(kPlayerTag)) {
        // Everything downstream finds the bus by this tag; without it the drive has no vehicle.
        log::warning("GameManager: vehicle template \"{}\" is not tagged \"{}\"; the copy is",
                     Vehicle[id]->name(), kPlayerTag);
        bus->setTag(kPlayerTag);
    }
    Player = Ref<SceneObject>(bus);
}

// An absent setting counts as "Kiri", and "Kanan" uses the same panel. One panel is turned on and
// none is turned off, so the result also depends on which panels are already active.
void GameManager::PilihKemudi() {
    const std::string setir = saved().get(SavedGame::Setir);
    if (setir.empty() || setir == "Kiri" || setir == "Kanan")
        show(KontrolSetirKiri, true, "KontrolSetirKiri");
    else if (setir == "Tombol")
        show(KontrolTombol, true, "KontrolTombol");
    else if (setir == "Tilt")
        show(KontrolTilt, true, "KontrolTilt");
    else
        log::warning("GameManager: unknown steering mode \"{}\"; no control panel is shown", setir);
}

void GameManager::PilihGraphic() {
    const std::string graphic = saved().get(SavedGame::Graphic);
    // -1 marks a value that matched nothing. An absent setting gives level 2, which none of the
    // named choices gives: Low is 0, Medium 1 and High 3.
    int level = -1;
    if (graphic.empty())
        level = 2;
    else if (graphic == "Low")
        level = 0;
    else if (graphic == "Medium")
        level = 1;
    else if (graphic == "High")
        level = 3;
    if (level < 0) {
        log::warning("GameManager: unknown graphics quality \"{}\"; the quality is left as it is", graphic);
        return;
    }
    if (RenderSystem* r = world().system<RenderSystem>())
        r->quality().setLevel(level);
    else
        log_.warning("render", "GameManager: no renderer; graphics quality {} is not applied", level);
}

// Only decides the number; applyTrafficAmount passes it on. An unknown value returns before that,
// so a spawner keeps the amount it has.
void GameManager::PilihTraffic() {
    const std::string traffic = saved().get(SavedGame::Traffic);
    if (traffic.empty() || traffic == "Medium")
        trafficAmount_ = 10;
    else if (traffic == "Low")
        trafficAmount_ = 5;
    else if (traffic == "High")
        trafficAmount_ = 20;
    else {
        log::warning("GameManager: unknown traffic density \"{}\"; the traffic amount is left as it is",
                     traffic);
        return;
    }
    applyTrafficAmount();
}

void GameManager::applyTrafficAmount() {
    // A negative amount means nothing is waiting to be handed over.
    if (trafficAmount_ < 0) return;
    if (TrafficSpawner* s = spawner.get()) {
        s->vehicleAmount = trafficAmount_;
        // Cleared once delivered, so a later call cannot overwrite the spawner again. With "High"
        // and no spawner yet, awake leaves 20 here, start finds the spawner, sets 20 and this
        // returns to -1.
        trafficAmount_ = -1;
    }
    // Without a spawner in the field yet, start looks one up and hands the amount over then.
}

// ---- first frame ----

void GameManager::start() {
    // Read once: every change after this goes through the wallet, which the balance text follows.
    loadWallet();
    const SavedGame& game = saved();
    if (Text* t = Tiket.get())
        t->text = format::upToOneDecimal(game.get(SavedGame::Tiket), locale());
    else
        log_.warning("Tiket", "GameManager on \"{}\": Tiket is not set; the fare is not shown", name());

    // Looked up by tag and not through Player, which is empty when the scene brought its own bus.
    SceneObject* player = world().findWithTag(kPlayerTag);
    target = Ref<SceneObject>(player);
    if (!player)
        log::error("GameManager: nothing is tagged \"{}\"; no speed, cargo, passengers or lights",
                   kPlayerTag);

    // This one stored value picks both the map picture here and the destination marker further
    // down.
    const std::string kota = game.get(SavedGame::Kota);
    const std::string picture = "gps/" + kota;
    if (SceneObject* g = gps.get()) {
        MeshRenderer* mr = g->getComponent<MeshRenderer>();
        // Receives the loader's reason for the warning below. The cast that follows is unchecked,
        // so whatever is registered under "texture" must really be a Texture.
        std::string why;
        auto texture =
            std::static_pointer_cast<Texture>(AssetRegistry::of(world()).load("texture", picture, &why));
        if (!mr)
            log::warning("GameManager: gps \"{}\" has no renderer to show the map picture on", g->name());
        else if (!texture)
            log::warning("GameManager: no map picture \"{}\"{}{}; the map keeps its look", picture,
                         why.empty() ? "" : ": ", why);
        else if (MaterialPtr m = mr->material())
            m->mainTexture = std::move(texture);
    } else {
        log_.warning("gps", "GameManager on \"{}\": gps is not set; no map picture \"{}\"", name(), picture);
    }

    startSequence(ScreenFadeOut(0.5f), "ScreenFadeOut");

    // The presence of the key decides, not its value. Nothing here turns the panel on, so on a
    // first drive it has to be active in the scene already.
    if (game.has(SavedGame::pertama.name)) {
        show(PanelTutorial, false, "PanelTutorial");
    } else {
        startSequence(hideTutorial(4.0f), "hideTutorial");
        // Written at once and not when the panel hides, so leaving within the four seconds still
        // counts as having seen it.
        game.set(SavedGame::pertama, SavedGame::kTutorialShown);
    }

    if (player) {
        // A bus without one of these parts leaves the reference empty, and copyRouteFlags then
        // keeps the matching flags as they are.
        pickupManager = Ref<PickupManager>(player->getComponent<PickupManager>());
        penumpangManager = Ref<PenumpangManager>(player->getComponent<PenumpangManager>());
    }

    // The route's marker is a pointer to member: the table says which of this object's fields to
    // show, and markerField gives its name for the log.
    if (const RouteInfo* route = RouteTable::find(kota))
        show(this->*route->marker, true, route->markerField);
    else
        log::warning("GameManager: unknown route \"{}\"; no destination marker is shown", kota);

    // A spawner found in the world replaces the one set in the field; if none is found, the field
    // stays as it was.
    if (TrafficSpawner* found = world().findObjectOfType<TrafficSpawner>())
        spawner = Ref<TrafficSpawner>(found);
    if (trafficAmount_ >= 0 && !spawner)
        log::warning("GameManager: no traffic spawner; {} vehicles are not spawned", trafficAmount_);
    applyTrafficAmount();

    // The light record comes last because these checks leave the method; the steps above must also
    // run in a scene without a bus.
    if (!player) return;
    CarManager* cm = player->getComponent<CarManager>();
    carManager = Ref<CarManager>(cm);
    if (!cm) return;
    copyLights();
}

// Dereferences carManager without a check, so start calls it only after finding that part.
void GameManager::copyLights() {
    const CarManager& cm = *carManager;
    LampuUtama = cm.LampuUtama;
    LampuJauh = cm.LampuJauh;
    LampuRetingKiri = cm.LampuRetingKiri;
    LampuRetingKanan = cm.LampuRetingKanan;
    LampuBelakang = cm.LampuBelakang;
    LampuDepan = cm.LampuDepan;
    LampuMati = cm.LampuMati;
    LampuKuning = cm.LampuKuning;
    LampuPutih = cm.LampuPutih;
    LampuMerah = cm.LampuMerah;
    WiperKiri = cm.WiperKiri;
    WiperKanan = cm.WiperKanan;
    SuaraWiper = cm.SuaraWiper;
    // Taken from the wiper objects copied just above, so these two lines must stay after them. A
    // missing wiper gives an empty reference.
    animWiperKiri = Ref<Animator>(WiperKiri ? WiperKiri->getComponent<Animator>() : nullptr);
    animWiperKanan = Ref<Animator>(WiperKanan ? WiperKanan->getComponent<Animator>() : nullptr);
}

// ---- each frame ----

void GameManager::update() {
    showSpeed();
    // Works on the FinishA that copyRouteFlags stored in the previous frame, so an arrival noted
    // in one frame opens the finish in the next.
    analisaFinish();
    balance_.follow(playerCurrency.get(), locale());
    copyRouteFlags();
    // The device's back key leaves at once; checked every frame so it always works.
    Kembali();
}

void GameManager::showSpeed() {
    SceneObject* t = target.get();
    VehiclePhysics* vp = t ? t->getComponent<VehiclePhysics>() : nullptr;
    // Refreshed each frame, and emptied when the bus or its physics is gone, so the field never
    // keeps an old vehicle.
    kucing = Ref<VehiclePhysics>(vp);
    if (!vp) {
        log_.warning("kucing",
                     "GameManager: the player object has no vehicle physics; the speed is not shown");
        return;
    }
    // The text gets the speed times 3.6, the factor from metres per second to kilometres per hour:
    // 10 becomes 36. Two line breaks follow the number.
    Text* text = kecepatan.get();
    if (!text) {
        log_.warning("kecepatan", "GameManager on \"{}\": kecepatan is not set", name());
        return;
    }
    // Signed, so that reversing reads as reversing; a crawl that rounds to 0 shows no minus.
    text->text = format::padded(vp->currentSpeed() * 3.6f) + "\n\n";
}

void GameManager::copyRouteFlags() {
    // Where a part is missing, its flag is not cleared but keeps its last value; the same holds
    // for the other parts below.
    if (PenumpangManager* pm = penumpangManager.get()) Penumpang = pm->Penumpang;
    show(ButtonPenumpang, Penumpang, "ButtonPenumpang");

    if (CarManager* cm = carManager.get()) FinishA = cm->FinishA;

    if (const CargoHold* h = target ? target->getComponent<CargoHold>() : nullptr) Status = h->loaded;
    PickupManager* pk = pickupManager.get();
    if (pk) {
        Pickup = pk->Pickup;
        Put = pk->Put;
    }
    // Loading is offered only with nothing on board. The four references are copied only in this
    // state, so once cargo is loaded they still name the objects of the job under way, such as the
    // TandaFinish that DoTheDance uses.
    if (Pickup && !Status) {
        show(ButtonPickup, true, "ButtonPickup");
        if (pk) {
            Barang = pk->Barang;
            TandaStart = pk->TandaStart;
            TandaFinish = pk->TandaFinish;
            PutPoint = pk->PutPoint;
        }
    } else {
        show(ButtonPickup, false, "ButtonPickup");
    }
    // Needs both the drop flag and cargo on board, so this button and the pickup button are never
    // shown together.
    show(ButtonPut, Put && Status, "ButtonPut");
}

void GameManager::analisaFinish() {
    // FinishA is tested on each frame, so showFinish is called again for as long as it stays true.
    if (!FinishA) return;
    if (OngkosManager* o = finish()) o->showFinish();
}

void GameManager::loadWallet() {
    // Without a bound wallet every frame would log; the executable binds it at start-up.
    if (Keuangan::store())
        Keuangan::LoadCurrency();
    else
        log_.error("wallet", "GameManager: the wallet has no settings store; the balance is not loaded");
}

void GameManager::LoadValues() {
    loadWallet();
    UpdateUI();
}

// Draws straight away, where update only follows the balance.
void GameManager::UpdateUI() {
    balance_.draw(playerCurrency.get(), locale());
}

void GameManager::Hapus() {
    Keuangan::ClearData();
    UpdateUI();
}

// Does not redraw: the balance text picks up the change through follow in the next update.
// TotalTerima relies on the same.
void GameManager::TotalBayar(int amount) {
    Keuangan::DeductCurrency(amount);
}
void GameManager::TotalTerima(int amount) {
    Keuangan::AddCurrency(amount);
}

// ---- scene exits ----

void GameManager::GantiScene(const std::string& sceneName) {
    // One fade at a time: the opening fade or an earlier press would pull the opacity the other way.
    stopSequence("ScreenFadeOut");
    // The scene load sits at the end of this sequence, so stopping an earlier one also drops its
    // load; a second press starts the fade again and loads once.
    stopSequence("ScreenFadeIn");
    startSequence(ScreenFadeIn(1.0f, true, kMenuScene), "ScreenFadeIn");
}

void GameManager::Kembali() {
    InputSystem* input = world().system<InputSystem>();
    if (!input) return;
    // "back" always passes, while "escape" passes only if escapePauses is false. With it true,
    // Escape alone returns here and is left to the pause panel.
    if (!input->getKeyDown("back") && (escapePauses || !input->getKeyDown("escape"))) return;
    if (!world().loadScene(kMenuScene))
        log::error("GameManager: there is no scene \"{}\" to go back to", kMenuScene);
}

// ---- timed sequences ----

Sequence GameManager::ScreenFadeOut(float speed) {
    if (!screenFade) {
        log_.warning("screenFade", "GameManager on \"{}\": screenFade is not set; no fade", name());
        co_return;
    }
    Color c = screenFade->color;
    // Starts only from a fully clear image; one with any opacity is left as it is.
    if (c.a > 0.0f) co_return;
    // Written as a negation so that NaN is refused too. A speed of 0 would never lower the
    // opacity, and the loop below would not end.
    if (!(speed > 0.0f) || !std::isfinite(speed)) {
        log::warning("GameManager: fade speed {} is not above 0; the screen stays clear", speed);
        co_return;
    }
    c.a = 1.0f;
    screenFade->color = c;
    // The image is fetched again after each wait because it can disappear between frames; the loop
    // then ends. At speed 0.5 the opacity goes from 1 to 0 in two seconds, and a frame of 0.02 s
    // takes off 0.01.
    while (Image* img = screenFade.get()) {
        if (img->color.a <= 0.0f) break;
        Color k = img->color;
        k.a = std::max(0.0f, k.a - world().clock().deltaTime() * speed);
        img->color = k;
        co_await wait::nextFrame();
    }
}

// The scene name is taken by value because the sequence runs on over later frames, when a caller's
// string may be gone.
Sequence GameManager::ScreenFadeIn(float speed, bool loadScene, std::string scene) {
    Image* img = screenFade.get();
    if (img && speed > 0.0f && std::isfinite(speed)) {
        Color c = img->color;
        c.a = 0.0f;
        img->color = c;
        while ((img = screenFade.get()) && img->color.a < 1.0f) {
            Color k = img->color;
            k.a = std::min(1.0f, k.a + world().clock().deltaTime() * speed);
            img->color = k;
            co_await wait::nextFrame();
        }
    } else {
        log::warning("GameManager: {}; \"{}\" loads without a fade",
                     img ? "the fade speed is not above 0" : "screenFade is not set", scene);
    }
    // Reached after the fade, without one, or when the image vanishes halfway, so a problem with
    // the fade does not block the exit.
    if (!world().loadScene(scene)) log::error("GameManager: there is no scene \"{}\" to load", scene);
}

Sequence GameManager::hideTutorial(float secondsToWait) {
    co_await wait::seconds(secondsToWait);
    show(PanelTutorial, false, "PanelTutorial");
}

Sequence GameManager::Example() {
    co_await wait::seconds(3.0);
    // This local hides the field of the same name, which stays unchanged. A kinematic body is no
    // longer moved by forces, which is what holds the bus still.
    Rigidbody* rb = nullptr;
    if (SceneObject* t = target.get()) rb = t->getComponent<Rigidbody>();
    if (rb)
        rb->setKinematic(true);
    else
        log::warning("GameManager: the player object has no rigid body to hold still");
}

}  // namespace ak
