// "GameMenu": the garage showroom with the bus on its turntable, the wallet, and the four panels
// (garage, destinations, options, loading) wired to the menu manager's operations by name.
#include <memory>

#include "app/GameScenes.h"
#include "app/HudKeys.h"
#include "app/OptionsScreen.h"
#include "app/UiKit.h"
#include "career/RouteTable.h"
#include "content/GarageBuilder.h"
#include "menu/MenuManager.h"
#include "menu/Turntable.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ak {

using namespace uikit;

namespace {

// A question over the menu, hidden until asked: its text, a red button that does it and "Batal".
SceneObject* question(World& w, SceneObject* ui, MenuManager* mm, const std::string& name,
                      const std::string& text, const std::string& yes, const std::string& yesOp,
                      Button*& no) {
    // The panel's two buttons call the manager by operation name: the red one runs yesOp, the grey
    // one only closes the question. The grey button is also handed back through "no", so that the
    // caller can put it on the Escape key.
    SceneObject* ask = panel(w, ui, name, Anchor::Center, {0, 40}, {620, 240});
    label(w, ask, name + "Text", Anchor::Top, {0, -24}, {580, 100}, text, 26, Color::white(), 4);
    button(w, ask, "Ya", Anchor::Bottom, {-130, 20}, {220, 60}, yes, mm, yesOp, {}, kRed);
    no = button(w, ask, "Batal", Anchor::Bottom, {130, 20}, {220, 60}, "Batal", mm, "TutupKonfirmasi", {},
                kGrey);
    ask->setActive(false);
    return ask;
}

// Makes the showroom first, then the manager, then the panels, storing in the manager each object
// it has to show, hide or write to. The garage panel stays active as the opening view; the
// questions, map, options and loading panels are switched off as soon as they are filled.
void buildMenu(World& w) {
    const auto& layout = GameContent::of(w).layout;
    content::GarageScene garage = content::buildGarage(w);
    // The listener rides on the showroom's camera, so a garage without a camera gets none from
    // here.
    if (garage.camera) garage.camera->object().addComponent<AudioListener>();
    // The stand may already carry a Turntable, and a second one must not be added.
    if (garage.stand && !garage.stand->getComponent<Turntable>()) garage.stand->addComponent<Turntable>();

    SceneObject* mgrObj = w.createObject("MenuManager");
    auto* click = mgrObj->addComponent<AudioSource>();
    click->setSpatialBlend(0.0f);
    click->setPlayOnAwake(false);
    auto* mm = mgrObj->addComponent<MenuManager>();
    mm->kliksound = Synth::buttonClick();
    mm->RespawnPoint = garage.displayPoint;
    // City names and the garage's list, in the driving scene's order.
    std::string* names[] = {&mm->kotaSatu, &mm->kotaDua,  &mm->kotaTiga, &mm->kotaEmpat,
                            &mm->kotaLima, &mm->kotaEnam, &mm->kotaTujuh};
    const std::vector<RouteInfo>& routes = RouteTable::all();
    // Stops at the shorter of the route table and the seven name fields, so a longer table cannot
    // write past the array and a shorter one leaves the last names untouched.
    for (size_t i = 0; i < routes.size() && i < std::size(names); ++i) {
        // The layout's name for the town wins; the table's own text is used when the layout has no
        // town of that code.
        const auto* town = layout.town(routes[i].code);
        *names[i] = town ? town->name : routes[i].town;
    }
    // These three lists run in parallel: one index stands for the same bus in each, so an entry
    // must be added to all of them together.
    for (const VehicleEntry& v : vehicleTemplates(w)) {
        mm->vehicles.push_back(v.root);
        mm->vehicleNames.push_back(v.name);
        mm->Values.push_back(v.price);
    }

    SceneObject* ui = canvas(w, "MenuCanvas", 0);
    // Title and wallet.
    SceneObject* top = panel(w, ui, "TopBar", Anchor::Top, {0, -6}, {1268, 70});
    // With the anchors on both sides, the width is counted from the parent's: -12 on a canvas 1280
    // wide gives 1268, the fixed width asked for above, and a narrower canvas shrinks the bar with
    // it.
    if (auto* rt = top->getComponent<RectTransform>()) {  // as wide as the canvas, 4:3 screens too
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {-12, 70};
    }
    label(w, top, "Title", Anchor::Left, {18, 0}, {420, 50}, "ANTARKOTA", 40, Style{}.accent, 3);
    label(w, top, "SaldoCaption", Anchor::Right, {-300, 12}, {200, 22}, "SALDO", 15, Style{}.accent, 5);
    // Starts empty, as do the other labels stored in the manager; the fixed captions beside them
    // are not kept.
    mm->Uang = label(w, top, "Uang", Anchor::Right, {-20, -10}, {420, 34}, "", 28, Color::white(), 5);
    label(w, top, "TujuanCaption", Anchor::Left, {460, 12}, {300, 22}, "TUJUAN", 15, Style{}.accent, 3);
    mm->KotaText = label(w, top, "KotaText", Anchor::Left, {460, -10}, {340, 34}, "", 26, Color::white(), 3);

    // Garage: browse, buy or select, play.
    SceneObject* g = fill(w, ui, "CanvasGarage");
    mm->CanvasGarage = g;
    SceneObject* info = panel(w, g, "CarInfo", Anchor::BottomLeft, {20, 110}, {420, 130});
    mm->vehicleNameText =
        label(w, info, "CarName", Anchor::Top, {0, -14}, {400, 44}, "", 32, Color::white(), 4);
    mm->vehiclePriceText =
        label(w, info, "CarPrice", Anchor::Bottom, {0, 14}, {400, 40}, "", 26, Style{}.accent, 4);
    // The keys sit on the canvas and not on the garage panel, because they also serve buttons of
    // the map, the options and the questions.
    auto* keys = ui->addComponent<HudKeys>();
    keys->bind("left",
               {button(w, g, "Prev", Anchor::Left, {20, 0}, {90, 120}, "<", mm, "PrevCar", {}, kGrey)});
    keys->bind("right",
               {button(w, g, "Next", Anchor::Right, {-20, 0}, {90, 120}, ">", mm, "NextCar", {}, kGrey)});
    // Play and Buy have the same corner and size, so only one of them should show at a time. The
    // manager keeps the objects, not the buttons, to be able to switch them.
    mm->Play =
        &button(w, g, "Play", Anchor::BottomRight, {-20, 20}, {260, 80}, "MAIN", mm, "TombolPlay", {}, kGreen)
             ->object();
    mm->Buy =
        &button(w, g, "Buy", Anchor::BottomRight, {-20, 20}, {260, 80}, "BELI", mm, "BuyCar", {}, kAmber)
             ->object();
    // Return is bound to both, since either may be the button standing in that corner.
    keys->bind("return", {mm->Play->getComponent<Button>(), mm->Buy->getComponent<Button>()});
    keys->bind("space", {button(w, g, "Select", Anchor::BottomRight, {-300, 20}, {200, 80}, "PILIH", mm,
                                "SelectCar", {}, kGrey)});
    keys->bind(
        "t", {button(w, g, "ToMap", Anchor::BottomLeft, {20, 20}, {180, 70}, "Tujuan (T)", mm, "TombolMap")});
    keys->bind("o", {button(w, g, "ToSettings", Anchor::BottomLeft, {210, 20}, {180, 70}, "Pilihan (O)", mm,
                            "TombolSettings", {}, kGrey)});
    keys->bind("g", {button(w, g, "Livery", Anchor::BottomLeft, {400, 20}, {180, 70}, "Cat Bus (G)", mm,
                            "CariGambarBody", {}, kGrey)});
    // The scene's name travels with the button as the operation's argument, so it must match the
    // name that scene is registered under.
    keys->bind(
        "p", {button(w, g, "ToAirfield", Anchor::TopRight, {-20, -90}, {300, 60}, "Lapangan Terbang (P)", mm,
                     "GantiScene", Value{std::string("Lapangan Terbang")}, kGrey)});
    // A child of the garage panel, so it disappears whenever the garage is hidden. Its OK button
    // runs the same TombolGarage operation as the other ways back to the garage.
    SceneObject* shop =
        panel(w, g, "Shop", Anchor::Center, {0, 60}, {520, 200}, {0.25f, 0.05f, 0.05f, 0.94f});
    label(w, shop, "ShopText", Anchor::Top, {0, -30}, {480, 80}, "Uang tidak cukup!", 34, Color::white(), 4);
    Button* shopOk =
        button(w, shop, "ShopOk", Anchor::Bottom, {0, 20}, {200, 60}, "OK", mm, "TombolGarage", {}, kGrey);
    shop->setActive(false);
    mm->Shop = shop;

    // Livery preview.
    SceneObject* preview = panel(w, g, "ImageOnPanel", Anchor::Center, {0, 40}, {560, 400});
    // The negative sizes are insets from the 560 by 400 panel: the picture gets 530 by 290 and is
    // moved up by 30, which leaves room below for the label and the two buttons.
    mm->preview =
        rect(w, preview, "Preview", Anchor::Stretch, {0, 30}, {-30, -110})->addComponent<RawImage>();
    mm->urlGambar =
        label(w, preview, "urlGambar", Anchor::Bottom, {0, 64}, {520, 28}, "", 16, Color::white(), 4);
    button(w, preview, "Pasang", Anchor::Bottom, {-110, 12}, {200, 50}, "Pasang", mm, "PasangBody", {},
           kGreen);
    Button* previewBack = button(w, preview, "Batal", Anchor::Bottom, {110, 12}, {200, 50}, "Batal", mm,
                                 "TombolGarage", {}, kRed);
    preview->setActive(false);
    mm->ImageOnPanel = preview;

    // Leaving the game, asked first.
    button(w, g, "Quit", Anchor::TopRight, {-20, -160}, {300, 60}, "Keluar", mm, "TanyaKeluar", {}, kRed);
    // Filled in by question() through its reference parameter, and needed again for the Escape
    // binding further down.
    Button* quitBack = nullptr;
    // Hangs from the canvas and not from the garage panel, so it has its own visibility.
    mm->KonfirmasiKeluar =
        question(w, ui, mm, "KonfirmasiKeluar", "Keluar dari permainan?", "Ya, keluar", "Keluar", quitBack);

    // Destinations: seven towns with their fares.
    SceneObject* map = panel(w, ui, "CanvasMap", Anchor::Stretch, {0, -30}, {-120, -170});
    mm->CanvasMap = map;
    label(w, map, "MapTitle", Anchor::Top, {0, -16}, {600, 44}, "Pilih Tujuan", 32, Style{}.accent, 4);
    // Uses the same limit as the loop that filled the names, so names[i] is valid for each button
    // made here.
    for (size_t i = 0; i < routes.size() && i < std::size(names); ++i) {
        const RouteInfo& r = routes[i];
        // Four columns 270 apart, centred on the panel: the first four run from x = -405 to 405 in
        // the upper row, and the fifth starts again at -405 in the lower one. Buttons 250 wide
        // leave a gap of 20.
        float x = (i % 4) * 270.0f - 405.0f, y = i < 4 ? 60.0f : -80.0f;
        std::string text = *names[i] + "\nRp " + std::to_string(r.fare / 1000) + " rb";
        // The key and the number in the caption both come from i + 1, so they stay in step if the
        // table is reordered. The operation comes from the route's own entry and must be one the
        // manager knows by that name.
        keys->bind(std::to_string(i + 1),
                   {button(w, map, "Tujuan" + r.code, Anchor::Center, {x, y}, {250, 110},
                           std::to_string(i + 1) + ". " + text, mm, r.chooseButton)});
    }
    Button* mapBack = button(w, map, "MapBack", Anchor::Bottom, {0, 20}, {220, 60}, "Garasi (Esc)", mm,
                             "TombolGarage", {}, kGrey);
    map->setActive(false);

    // Options.
    SceneObject* set = panel(w, ui, "CanvasSettings", Anchor::Stretch, {0, -30}, {-120, -170});
    mm->CanvasSettings = set;
    label(w, set, "SetTitle", Anchor::Top, {0, -16}, {600, 44}, "Pilihan", 32, Style{}.accent, 4);
    // Fills the middle of the panel; the four buttons below stand in a row along its bottom edge,
    // 220 apart.
    buildOptionsScreen(w, set, mm);
    button(w, set, "Instagram", Anchor::Bottom, {-330, 20}, {200, 56}, "Instagram", mm, "TombolInstagram", {},
           kGrey);
    button(w, set, "More", Anchor::Bottom, {-110, 20}, {200, 56}, "Game Lain", mm, "TombolMore", {}, kGrey);
    button(w, set, "Rate", Anchor::Bottom, {110, 20}, {200, 56}, "Beri Nilai", mm, "TombolRate", {}, kGrey);
    // Only opens the question. The wipe itself hangs on the "Ya, hapus" button of that question,
    // so one stray click here deletes nothing.
    button(w, set, "Hapus", Anchor::Bottom, {330, 20}, {200, 56}, "Reset", mm, "TanyaHapus", {}, kRed);
    Button* resetBack = nullptr;
    mm->KonfirmasiHapus =
        question(w, ui, mm, "KonfirmasiHapus", "Hapus semua data?\nUang, bus dan pilihan kembali ke awal.",
                 "Ya, hapus", "YaHapus", resetBack);
    Button* setBack = button(w, set, "SetBack", Anchor::TopRight, {-16, -12}, {160, 52}, "Garasi (Esc)", mm,
                             "TombolGarage", {}, kGrey);
    // Has to come after all six buttons exist, because the list takes the pointers as they are
    // now; bound any earlier, the two questions' buttons would still be null. The questions'
    // buttons stand ahead of those of the panels.
    keys->bind("escape", {resetBack, quitBack, previewBack, mapBack, setBack, shopOk});
    set->setActive(false);

    // Loading.
    SceneObject* load =
        panel(w, ui, "CanvasLoading", Anchor::Stretch, {0, 0}, {0, 0}, {0.02f, 0.03f, 0.05f, 1.0f});
    // The panel has no insets and full alpha, so it hides the showroom and the rest of the menu
    // behind it while it is active. The manager also gets the bar, to show progress on it.
    mm->CanvasLoading = load;
    Image* bar = loadingBar(w, load);
    mm->loadingBar = bar;
    load->setActive(false);
}

}  // namespace

// Only hands over the builder under the scene's name; no menu object is made by this function
// itself.
void registerGameMenuScene(World& world) {
    world.registerScene("GameMenu", buildMenu);
}

}  // namespace ak
