// Layout of the driving display. Canvas units are 1280x720; the bottom corners belong to the
// thumbs (pedals right, steering left), so route buttons sit above them and lights along the top.
#include "app/Hud.h"

#include "app/HudArrival.h"
#include "app/HudDrive.h"
#include "app/HudKeys.h"
#include "app/HudPause.h"
#include "app/UiKit.h"
#include "career/Blinking.h"
#include "career/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ak {

using namespace uikit;

Hud buildHud(World& w, GameManager& gm) {
    Hud h;
    h.canvas = canvas(w, "HUD", 0);

    // Top bar: balance, fare, menu and map.
    // The bar spans the canvas whatever its shape (a 4:3 screen makes it narrower than 1280).
    h.PanelTopMenu = panel(w, h.canvas, "PanelTopMenu", Anchor::Top, {0, -6}, {1268, 64});
    if (auto* rt = h.PanelTopMenu->getComponent<RectTransform>()) {
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {-12, 64};
    }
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
    SceneObject* gauge = panel(w, h.PanelKontrol, "Speedo", Anchor::Bottom, {0, 12}, {180, 100});
    h.kecepatan =
        label(w, gauge, "kecepatan", Anchor::Stretch, {0, -6}, {0, -12}, "    0\n\n", 44, Color::white(), 1);
    label(w, gauge, "kmh", Anchor::Bottom, {0, 4}, {160, 22}, "km/jam", 16, Style{}.accent, 7);
    // The gear the bus is moving in, beside the number; the beep sounds while it reads R.
    h.gearSign = label(w, gauge, "GearSign", Anchor::Left, {12, 6}, {34, 40}, "", 30, Style{}.accent, 4);
    auto* drive = h.canvas->addComponent<HudDrive>();
    drive->gearSign = h.gearSign;
    drive->seatedOnly = {h.controlsRoot, gauge};
    // The warning lamp on the gauge's right: its light blinks while the hazards are on.
    h.warningLamp = rect(w, gauge, "LampuPeringatan", Anchor::Right, {-12, 8}, {26, 26});
    image(w, h.warningLamp, "LampuPeringatanMati", Anchor::Center, {0, 0}, {26, 26},
          {0.25f, 0.1f, 0.05f, 1.0f}, discPicture(32));
    SceneObject* lit = &image(w, h.warningLamp, "LampuPeringatanNyala", Anchor::Center, {0, 0}, {26, 26},
                              {1.0f, 0.45f, 0.08f, 1.0f}, discPicture(32))
                            ->object();
    h.warningLamp->addComponent<Blinking>()->flashing_Label = lit;
    h.warningLamp->setActive(false);
    drive->warningLamp = h.warningLamp;
    drive->manager = &gm;
    h.drive = drive;
    auto* beep = h.canvas->addComponent<AudioSource>();
    beep->setVolume(0.5f);
    drive->beep = beep;

    // Route buttons: shown by the manager when they make sense.
    // Route buttons: top centre, under the lights, clear of the thumbs' corners and the mirrors.
    h.ButtonPenumpang = &button(w, h.canvas, "ButtonPenumpang", Anchor::Top, {-226, -150}, {200, 60},
                                "Penumpang", &gm, "PickupPenumpang", {}, kGreen)
                             ->object();
    h.ButtonPickup = &button(w, h.canvas, "ButtonPickup", Anchor::Top, {-20, -150}, {200, 60}, "Muat Barang",
                             &gm, "PickupBarang", {}, kAmber)
                          ->object();
    h.ButtonPut = &button(w, h.canvas, "ButtonPut", Anchor::Top, {201, -150}, {230, 60}, "Bongkar Barang",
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

    // Arrival panel: the summary writes its lines when it shows.
    h.PanelFinish =
        panel(w, h.canvas, "PanelFinish", Anchor::Center, {0, 0}, {640, 420}, {0.04f, 0.07f, 0.11f, 0.95f});
    label(w, h.PanelFinish, "FinishTitle", Anchor::Top, {0, -20}, {600, 50}, "Sampai Tujuan!", 36,
          Style{}.accent, 4);
    h.TiketFinish = label(w, h.PanelFinish, "TiketFinish", Anchor::Top, {0, -84}, {600, 34}, "", 22);
    h.PenumpangFinish = label(w, h.PanelFinish, "PenumpangFinish", Anchor::Top, {0, -124}, {600, 34}, "", 22);
    h.BarangFinish = label(w, h.PanelFinish, "BarangFinish", Anchor::Top, {0, -164}, {600, 34}, "", 22);
    h.TotalFinish =
        label(w, h.PanelFinish, "TotalFinish", Anchor::Top, {0, -212}, {600, 40}, "", 28, Style{}.accent, 4);
    auto* summary = h.PanelFinish->addComponent<ArrivalSummary>();
    summary->TiketFinish = h.TiketFinish;
    summary->PenumpangFinish = h.PenumpangFinish;
    summary->BarangFinish = h.BarangFinish;
    summary->TotalFinish = h.TotalFinish;
    Button* finish = button(w, h.PanelFinish, "ButtonFinish", Anchor::Bottom, {0, 28}, {280, 70},
                            "Selesai (F)", &gm, "TotalOngkos", {}, kGreen);
    h.PanelFinish->setActive(false);

    // Tutorial, shown once.
    // Under the lights on the left, clear of the board button it names and of the route buttons.
    h.PanelTutorial = panel(w, h.canvas, "PanelTutorial", Anchor::TopLeft, {8, -146}, {580, 190},
                            {0.04f, 0.07f, 0.11f, 0.9f});
    label(w, h.PanelTutorial, "TutorialText", Anchor::Stretch, {0, 0}, {-24, -20},
          "Jalan ke bus (W A S D), tekan Naik (E).\nGas dan rem di kanan, setir di kiri.\n"
          "Berhenti di halte: penumpang, barang,\nlalu antar ke tujuan. F1: semua tombol.",
          19, Color::white(), 4);

    // Help for the keys (F1), off until asked for.
    h.helpPanel =
        panel(w, h.canvas, "HelpKeys", Anchor::Center, {0, 0}, {620, 420}, {0.02f, 0.03f, 0.05f, 0.94f});
    label(w, h.helpPanel, "HelpText", Anchor::Stretch, {0, 0}, {-40, -30},
          "W / Up: gas    S / Down: rem, mundur\nA D / Left Right: setir    Space: rem tangan\n"
          "E: naik / turun    Return: reset bus    F: selesai    C: kamera\n"
          "L: lampu    J / N: lampu jauh / dekat    Q / R: sein kiri / kanan\n"
          "H: hazard    K: strobo    I: wiper    T: sembunyikan kontrol\n"
          "P: penumpang    B: muat / bongkar barang    M: peta\n"
          "Helikopter: W / S naik / turun, A D putar, 8 2 4 6 miring\nEsc: jeda    F1: tutup",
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

    // Pause (Esc): over everything but the fade, on its own canvas so hiding controls keeps it.
    // A dimmed full-screen backing takes every click, so nothing under the panel acts while paused.
    SceneObject* pauseCanvas = canvas(w, "PauseCanvas", 50);
    SceneObject* pauseRoot =
        &image(w, pauseCanvas, "Pause", Anchor::Stretch, {0, 0}, {0, 0}, {0, 0, 0, 0.45f})->object();
    h.PanelPause =
        panel(w, pauseRoot, "PanelPause", Anchor::Center, {0, 0}, {420, 404}, {0.04f, 0.07f, 0.11f, 0.95f});
    label(w, h.PanelPause, "PauseTitle", Anchor::Top, {0, -20}, {380, 50}, "Jeda", 36, Style{}.accent, 4);
    auto* pause = pauseCanvas->addComponent<HudPause>();
    pause->panel = pauseRoot;
    pause->manager = &gm;
    keys->pause = pause;
    gm.escapePauses = true;
    button(w, h.PanelPause, "ButtonLanjut", Anchor::Top, {0, -86}, {300, 60}, "Lanjut (Esc)", pause, "Lanjut",
           {}, kGreen);
    button(w, h.PanelPause, "ButtonPauseMenu", Anchor::Top, {0, -160}, {300, 60}, "Menu", pause, "Menu", {},
           kGrey);
    button(w, h.PanelPause, "ButtonKeluar", Anchor::Top, {0, -234}, {300, 60}, "Keluar", pause, "Keluar", {},
           kGrey);
    button(w, h.PanelPause, "ButtonHapus", Anchor::Top, {0, -308}, {300, 60}, "Hapus data", pause,
           "TanyaHapus", {}, kRed);
    SceneObject* ask = panel(w, pauseRoot, "KonfirmasiHapus", Anchor::Center, {0, 0}, {620, 240},
                             {0.04f, 0.07f, 0.11f, 0.98f});
    label(w, ask, "KonfirmasiHapusText", Anchor::Top, {0, -24}, {580, 100},
          "Hapus semua data?\nUang, bus dan pilihan kembali ke awal.", 26, Color::white(), 4);
    button(w, ask, "Ya", Anchor::Bottom, {-130, 20}, {220, 60}, "Ya, hapus", pause, "YaHapus", {}, kRed);
    button(w, ask, "Batal", Anchor::Bottom, {130, 20}, {220, 60}, "Batal", pause, "TutupKonfirmasi", {},
           kGrey);
    ask->setActive(false);
    pause->confirmReset = ask;
    pauseRoot->setActive(false);

    // The fade image covers everything, and takes no clicks.
    SceneObject* fadeCanvas = canvas(w, "FadeCanvas", 100);
    h.screenFade = image(w, fadeCanvas, "screenFade", Anchor::Stretch, {0, 0}, {0, 0}, {0, 0, 0, 0});
    h.screenFade->raycastTarget = false;
    return h;
}

}  // namespace ak
