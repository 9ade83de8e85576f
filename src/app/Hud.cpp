// Layout of the driving display. Canvas units are 1280x720; the bottom corners belong to the
// thumbs (pedals right, steering left), so route buttons sit above them and lights along the top.
#include "app/Hud.h"

#include "app/HudKeys.h"
#include "app/UiKit.h"
#include "career/GameManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace ak {

using namespace uikit;

Hud buildHud(World& w, GameManager& gm) {
    Hud h;
    h.canvas = canvas(w, "HUD", 0);

    // Top bar: balance, fare, menu and map.
    h.PanelTopMenu = panel(w, h.canvas, "PanelTopMenu", Anchor::Top, {0, -6}, {1268, 64});
    label(w, h.PanelTopMenu, "BalanceCaption", Anchor::Left, {16, 12}, {220, 22}, "SALDO", 15, Style{}.accent,
          3);
    h.playerCurrency = label(w, h.PanelTopMenu, "playerCurrency", Anchor::Left, {16, -10}, {260, 30}, "", 24,
                             Color::white(), 3);
    label(w, h.PanelTopMenu, "FareCaption", Anchor::Left, {300, 12}, {200, 22}, "ONGKOS", 15, Style{}.accent,
          3);
    h.Tiket =
        label(w, h.PanelTopMenu, "Tiket", Anchor::Left, {300, -10}, {220, 30}, "", 24, Color::white(), 3);
    button(w, h.PanelTopMenu, "ButtonMenu", Anchor::Right, {-12, 0}, {110, 48}, "Menu", &gm, "GantiScene",
           Value{std::string("GameMenu")}, kGrey);
    Button* mapButton =
        button(w, h.PanelTopMenu, "ButtonMap", Anchor::Right, {-132, 0}, {110, 48}, "Peta", &gm, "TampilMap");
    Button* hideButton = button(w, h.PanelTopMenu, "ButtonSembunyi", Anchor::Right, {-252, 0}, {110, 48},
                                "Sembunyi", &gm, "SembunyiKontrol", {}, kGrey);

    // Lights and wipers: a row under the top bar.
    h.lightsBar = rect(w, h.canvas, "Lights", Anchor::TopLeft, {8, -80}, {760, 56});
    struct L {
        const char* name;
        const char* text;
        const char* op;
        Color c;
    } lights[] = {{"ButtonLampu", "Lampu", "TombolLampuUtama", kAmber},
                  {"ButtonJauh", "Jauh", "TombolLampuJauh", kAmber},
                  {"ButtonJauhMati", "Dekat", "TombolLampuJauhMati", kGrey},
                  {"ButtonKiri", "< Sein", "TombolLampuKiri", kGreen},
                  {"ButtonKanan", "Sein >", "TombolLampuKanan", kGreen},
                  {"ButtonHazard", "Hazard", "TombolLampuHazard", kRed},
                  {"ButtonStrobo", "Strobo", "TombolLampuStrobo", kGrey},
                  {"ButtonWiper", "Wiper", "TombolWiper", kGrey}};
    float x = 0;
    std::vector<Button*> lightButtons;
    for (const L& l : lights) {
        lightButtons.push_back(
            button(w, h.lightsBar, l.name, Anchor::TopLeft, {x, 0}, {88, 48}, l.text, &gm, l.op, {}, l.c));
        x += 94;
    }
    // Camera buttons are bound by the scene once the camera controller exists.
    h.cameraBar = rect(w, h.canvas, "CameraButtons", Anchor::TopRight, {-8, -80}, {300, 56});

    // The control area: the opacity group the hide button steps, holding the driving panels.
    h.PanelKontrol = fill(w, h.canvas, "PanelKontrol");
    h.PanelSembunyi = h.PanelKontrol->addComponent<CanvasGroup>();
    h.controlsRoot = fill(w, h.PanelKontrol, "Controls");

    // Speed read-out above the pedals' corner.
    SceneObject* gauge = panel(w, h.PanelKontrol, "Speedo", Anchor::Bottom, {0, 12}, {180, 92});
    h.kecepatan =
        label(w, gauge, "kecepatan", Anchor::Stretch, {0, -18}, {0, -8}, "    0\n\n", 44, Color::white(), 1);
    label(w, gauge, "kmh", Anchor::Bottom, {0, 6}, {160, 22}, "km/jam", 16, Style{}.accent, 7);

    // Route buttons: shown by the manager when they make sense.
    h.ButtonPenumpang = &button(w, h.canvas, "ButtonPenumpang", Anchor::Bottom, {-230, 120}, {200, 60},
                                "Penumpang", &gm, "PickupPenumpang", {}, kGreen)
                             ->object();
    h.ButtonPickup = &button(w, h.canvas, "ButtonPickup", Anchor::Bottom, {0, 120}, {200, 60}, "Muat Barang",
                             &gm, "PickupBarang", {}, kAmber)
                          ->object();
    h.ButtonPut = &button(w, h.canvas, "ButtonPut", Anchor::Bottom, {230, 120}, {200, 60}, "Bongkar Barang",
                          &gm, "PutBarang", {}, kAmber)
                       ->object();
    h.ButtonPenumpang->setActive(false);
    h.ButtonPickup->setActive(false);
    h.ButtonPut->setActive(false);

    // Board and leave: the player's own component shows whichever fits.
    h.boardButton = &button(w, h.canvas, "ButtonNaik", Anchor::Right, {-290, 40}, {150, 64}, "Naik (E)", &gm,
                            "naikKendaraan", {}, kGreen)
                         ->object();
    h.leaveButton = &button(w, h.canvas, "ButtonTurun", Anchor::Right, {-290, 40}, {150, 64}, "Turun (E)",
                            &gm, "turunKendaraan", {}, kRed)
                         ->object();

    // Minimap in the corner above the steering side.
    SceneObject* mm = panel(w, h.canvas, "Minimap", Anchor::TopRight, {-12, -146}, {220, 220});
    h.Minimap = mm;
    h.miniMap = rect(w, mm, "MinimapView", Anchor::Stretch, {0, 0}, {-12, -12})->addComponent<RawImage>();

    // Large map.
    h.PanelMap =
        panel(w, h.canvas, "PanelMap", Anchor::Stretch, {0, 0}, {-80, -60}, {0.03f, 0.05f, 0.08f, 0.94f});
    h.largeMap =
        rect(w, h.PanelMap, "LargeMapView", Anchor::Stretch, {0, -20}, {-40, -100})->addComponent<RawImage>();
    Button* closeMap = button(w, h.PanelMap, "ButtonTutupMap", Anchor::TopRight, {-16, -12}, {140, 52},
                              "Tutup", &gm, "TutupMap", {}, kRed);
    h.PanelMap->setActive(false);

    // Arrival panel.
    h.PanelFinish =
        panel(w, h.canvas, "PanelFinish", Anchor::Center, {0, 0}, {560, 360}, {0.04f, 0.07f, 0.11f, 0.95f});
    label(w, h.PanelFinish, "FinishTitle", Anchor::Top, {0, -24}, {520, 50}, "Sampai Tujuan!", 36,
          Style{}.accent, 4);
    h.TiketFinish = label(w, h.PanelFinish, "TiketFinish", Anchor::Top, {0, -96}, {500, 36}, "", 24);
    h.PenumpangFinish = label(w, h.PanelFinish, "PenumpangFinish", Anchor::Top, {0, -140}, {500, 36}, "", 24);
    h.TotalFinish = label(w, h.PanelFinish, "TotalFinish", Anchor::Top, {0, -184}, {500, 36}, "", 24);
    Button* finish = button(w, h.PanelFinish, "ButtonFinish", Anchor::Bottom, {0, 28}, {280, 70},
                            "Selesai (F)", &gm, "TotalOngkos", {}, kGreen);
    h.PanelFinish->setActive(false);

    // Tutorial, shown once.
    h.PanelTutorial =
        panel(w, h.canvas, "PanelTutorial", Anchor::Center, {0, 40}, {760, 250}, {0.04f, 0.07f, 0.11f, 0.9f});
    label(w, h.PanelTutorial, "TutorialText", Anchor::Stretch, {0, 0}, {-40, -30},
          "Jalan ke bus (W A S D), tekan Naik (E).\nGas dan rem di kanan, setir di kiri.\n"
          "Berhenti di halte untuk penumpang, muat barang,\nlalu antar ke tujuan. F1: semua tombol.",
          22, Color::white(), 4);

    // Help for the keys (F1), off until asked for.
    h.helpPanel =
        panel(w, h.canvas, "HelpKeys", Anchor::Center, {0, 0}, {620, 420}, {0.02f, 0.03f, 0.05f, 0.94f});
    label(w, h.helpPanel, "HelpText", Anchor::Stretch, {0, 0}, {-40, -30},
          "W / Up: gas    S / Down: rem, mundur\nA D / Left Right: setir    Space: rem tangan\n"
          "E: naik / turun    Return: reset bus    F: selesai    C: kamera\n"
          "L: lampu    J / N: lampu jauh / dekat    Q / R: sein kiri / kanan\n"
          "H: hazard    K: strobo    I: wiper    T: sembunyikan kontrol\n"
          "P: penumpang    B: muat / bongkar barang    M: peta\n"
          "Helikopter: W / S naik / turun, A D putar, 8 2 4 6 miring\nEsc: kembali ke menu    F1: tutup",
          20, Color::white(), 0);
    h.helpPanel->setActive(false);

    // Every on-screen control has a key on the desktop.
    auto* keys = h.canvas->addComponent<HudKeys>();
    keys->helpPanel = h.helpPanel;
    const char* lightKeys[] = {"l", "j", "n", "q", "r", "h", "k", "i"};
    for (size_t i = 0; i < lightButtons.size(); ++i) keys->bind(lightKeys[i], {lightButtons[i]});
    keys->bind("m", {closeMap, mapButton});
    keys->bind("t", {hideButton});
    keys->bind("p", {h.ButtonPenumpang->getComponent<Button>()});
    keys->bind("b", {h.ButtonPickup->getComponent<Button>(), h.ButtonPut->getComponent<Button>()});
    keys->bind("f", {finish});  // Return already resets the bus

    // The fade image covers everything, and takes no clicks.
    SceneObject* fadeCanvas = canvas(w, "FadeCanvas", 100);
    h.screenFade = image(w, fadeCanvas, "screenFade", Anchor::Stretch, {0, 0}, {0, 0}, {0, 0, 0, 0});
    h.screenFade->raycastTarget = false;
    return h;
}

}  // namespace ak
