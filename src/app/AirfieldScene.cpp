// "Lapangan Terbang": the generated world with a levelled strip for a runway, a hangar, a windsock
// and the light aircraft on its threshold; a chase camera; the throttle slider, steering and pitch
// buttons, the speed and height read-out and the keys (F1). Escape goes back to "GameMenu".
#include <memory>
#include <string>

#include "aircraft_boats/AircraftWheels.h"
#include "aircraft_boats/AviationControl.h"
#include "aircraft_boats/FlightReadout.h"
#include "aircraft_boats/LightAircraft.h"
#include "aircraft_boats/ThrottleKeys.h"
#include "app/AirfieldSite.h"
#include "app/GameScenes.h"
#include "app/HudKeys.h"
#include "app/UiKit.h"
#include "content/WorldBuilder.h"
#include "controls/CameraController.h"
#include "controls/VehicleViewConfig.h"
#include "platform/audio/AudioListener.h"
#include "platform/input/AxisTouchButton.h"
#include "platform/input/KeyTouchButton.h"
#include "platform/kits/SkyTime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace ak {

using namespace uikit;

namespace {

// Puts the whole airfield scene together and registers its builder by name. The builder takes the
// runway site from the World or searches for it, levels a copy of the shared layout there, builds
// the land from that copy and sets the runway, hangar and windsock in the site's frame. Order
// matters after that: the slider is made before the aircraft, which is handed it, and the aircraft
// before the read-out and pitch buttons, which take its body and key names. One slider is shared
// by touch, keys and aircraft.
Matrix4x4 at(const Vector3& p, const Vector3& s, const Quaternion& r = Quaternion::identity()) {
    return Matrix4x4::trs(p, r, s);
}

// The runway (asphalt, centre-line dashes, threshold bars, numbers left out), its collider, and the
// buildings beside it, all placed in the runway's own frame: x across, z along from its middle.
void buildAirfield(World& w, const app::AirfieldSite& site) {
    SceneObject* field = w.createObject("LapanganTerbang");
    // The parts below are children of this object, so their positions are in runway metres and the
    // heading is applied once, here.
    field->transform().setPositionAndRotation(site.centre, Quaternion::euler(0, site.heading, 0));
    const MeshPtr box = MeshBuilder::box();
    const float L = site.length, W = site.width;
    const Color asphalt{0.22f, 0.23f, 0.25f}, paint{0.95f, 0.95f, 0.92f}, grass{0.36f, 0.5f, 0.24f};
    std::vector<MeshBuilder::Part> strip;
    // The layers are stacked so that no two tops share a plane, which would flicker: grass ends at
    // 0.03, asphalt at 0.05 and paint at 0.065.
    strip.push_back({box, at({0, -0.02f, 0}, {W + 40.0f, 0.1f, L + 2 * site.overrun}), grass});
    strip.push_back({box, at({0, 0.0f, 0}, {W, 0.1f, L}), asphalt});
    // Dashes of 15 m with 15 m gaps. On a 900 m runway they run from z = -390 to 360, leaving both
    // ends free for the threshold bars.
    for (float z = -0.5f * L + 60.0f; z < 0.5f * L - 60.0f; z += 30.0f)
        strip.push_back({box, at({0, 0.055f, z}, {0.9f, 0.02f, 15.0f}), paint});
    for (float end : {-1.0f, 1.0f}) {
        for (int i = 0; i < 8; ++i) {
            // Eight bars spaced evenly about the centre line: with a width of 30 the step is 3.33
            // m, so x goes from -11.67 to 11.67.
            const float x = (i - 3.5f) * (W / 9.0f);
            strip.push_back({box, at({x, 0.055f, end * (0.5f * L - 12.0f)}, {1.4f, 0.02f, 18.0f}), paint});
        }
        // A stripe across the very end, 0.2 m inside the asphalt's edge and beyond the threshold
        // bars.
        strip.push_back({box, at({0, 0.055f, end * (0.5f * L - 0.6f)}, {W, 0.02f, 0.8f}), paint});
    }
    for (float side : {-1.0f, 1.0f})
        strip.push_back({box, at({side * (0.5f * W - 0.5f), 0.055f, 0}, {0.5f, 0.02f, L}), paint});
    SceneObject* runway = w.createObject("Landasan", &field->transform());
    runway->addComponent<MeshRenderer>(MeshBuilder::merge(strip),
                                       Material::create("Lit", Color::white(), "runway"));
    // The wheels roll on a true plane, not on the height field's triangles.
    auto* deck = runway->addComponent<BoxCollider>();
    // One metre thick and centred at -0.45, so the top is at 0.05, level with the asphalt. It
    // spans the grass and both overruns too, so leaving the paved strip means no step down. Change
    // it together with the strip's heights above.
    deck->setSize({W + 40.0f, 1.0f, L + 2 * site.overrun});
    deck->setCenter({0, -0.45f, 0});

    // Hangar: walls, a curved roof in three slabs, open toward the runway.
    const float hx = -0.5f * W - 70.0f, hz = -0.5f * L + 160.0f;
    const Color wall{0.62f, 0.66f, 0.7f}, roof{0.45f, 0.5f, 0.56f}, door{0.15f, 0.16f, 0.18f};
    std::vector<MeshBuilder::Part> hangar;
    hangar.push_back({box, at({0, 4.0f, -13.5f}, {30.0f, 8.0f, 0.4f}), wall});
    for (float s : {-1.0f, 1.0f})
        hangar.push_back({box, at({s * 15.0f, 4.0f, 0}, {0.4f, 8.0f, 27.0f}), wall});
    hangar.push_back({box, at({0, 10.2f, 0}, {18.0f, 0.4f, 28.0f}), roof});
    // The side slabs tilt down outward: each reaches from about 8.5 to 15.5 m out and falls from
    // about 10.4 to 7.6 m, so it starts under the edge of the flat slab and ends past the side
    // wall at 15 m.
    for (float s : {-1.0f, 1.0f})
        hangar.push_back(
            {box, at({s * 12.0f, 9.0f, 0}, {7.5f, 0.4f, 28.0f}, Quaternion::euler(0, 0, s * -22.0f)), roof});
    // The front has just this beam, from 7.8 to 10.2 m up; below it the +z side stays open.
    hangar.push_back({box, at({0, 9.0f, 13.6f}, {30.0f, 2.4f, 0.3f}), wall});
    hangar.push_back({box, at({0, 0.03f, 0}, {29.0f, 0.06f, 27.0f}), door});
    SceneObject* h = w.createObject("Hangar", &field->transform());
    // A quarter turn points the open +z side along the runway's +x, toward the strip, as the
    // hangar stands on the negative side.
    h->transform().setLocalPositionAndRotation({hx, 0, hz}, Quaternion::euler(0, 90, 0));
    h->addComponent<MeshRenderer>(MeshBuilder::merge(hangar),
                                  Material::create("Lit", Color::white(), "hangar"));
    // The three walls get colliders of the same sizes as their meshes; roof, beam and floor are
    // drawn without one. Resize a wall in both places.
    auto* back = h->addComponent<BoxCollider>();
    back->setSize({30.0f, 8.0f, 0.4f});
    back->setCenter({0, 4.0f, -13.5f});
    for (float s : {-1.0f, 1.0f}) {
        auto* side = h->addComponent<BoxCollider>();
        side->setSize({0.4f, 8.0f, 27.0f});
        side->setCenter({s * 15.0f, 4.0f, 0});
    }

    // Windsock: a striped cone on a mast, blowing across the runway.
    std::vector<MeshBuilder::Part> sock;
    sock.push_back(
        {MeshBuilder::cylinder(0.08f, 7.0f, 8), at({0, 3.5f, 0}, {1, 1, 1}), Color{0.8f, 0.8f, 0.8f}});
    for (int i = 0; i < 4; ++i) {
        // The rings narrow from 0.42 to 0.21 m in radius, and each sits 0.7 m further out and 0.08
        // m lower. That slope is about 6 degrees, which the 84 degree turn of each cylinder
        // matches, so the rings line up as one drooping cone.
        const float r = 0.42f - 0.07f * i;
        sock.push_back(
            {MeshBuilder::cylinder(r, 0.7f, 12),
             at({0.35f + 0.7f * i, 6.8f - 0.08f * i, 0}, {1, 1, 1}, Quaternion::euler(0, 0, 90 - 6.0f)),
             i % 2 ? Color::white() : Color{0.98f, 0.42f, 0.05f}});
    }
    SceneObject* ws = w.createObject("KantongAngin", &field->transform());
    ws->transform().setLocalPosition({0.5f * W + 25.0f, 0, -0.5f * L + 90.0f});
    ws->addComponent<MeshRenderer>(MeshBuilder::merge(sock),
                                   Material::create("Lit", Color::white(), "windsock"));
}

// Builds the track with its fill, handle and captions, then puts the Slider on the track last,
// since it needs the rects of the fill and handle. The returned pointer is the one throttle that
// the aircraft and the keyboard component are both given.
Slider* throttleSlider(World& w, SceneObject* parent) {
    SceneObject* track = panel(w, parent, "Gas", Anchor::BottomRight, {-30, 52}, {90, 300});
    SceneObject* fill = rect(w, track, "GasFill", Anchor::Bottom, {0, 0}, {0, 0});
    auto* fr = fill->getComponent<RectTransform>();
    fr->anchorMin = {0, 0};
    // Half height is where value 0 falls in a range of -1 to 1, so the fill starts out agreeing
    // with the slider.
    fr->anchorMax = {1, 0.5f};
    fr->sizeDelta = {-24, 0};
    fill->addComponent<Image>()->color = Color{0.16f, 0.62f, 0.30f, 0.7f};
    SceneObject* handle =
        &image(w, track, "GasHandle", Anchor::Center, {0, 0}, {84, 26}, Style{}.accent, roundedFor({84, 26}))
             ->object();
    auto* hr = handle->getComponent<RectTransform>();
    hr->anchorMin = hr->anchorMax = {0.5f, 0.5f};
    label(w, track, "GasCaption", Anchor::Top, {0, 34}, {160, 26}, "GAS", 18, Style{}.accent, 4);
    label(w, track, "RemCaption", Anchor::Bottom, {0, -24}, {220, 26}, "bawah 0: rem", 15, Color::white(), 4);
    auto* s = track->addComponent<Slider>();
    // Disabled while its range, value and rects are filled in and enabled last, so that it comes
    // on with a complete setup.
    s->setEnabled(false);
    // The lower half of the range is the brake, as the caption under the track tells the player; 0
    // is neither throttle nor brake.
    s->minValue = -1.0f;
    s->maxValue = 1.0f;
    s->value = 0.0f;
    s->direction = Slider::Direction::BottomToTop;
    s->fillRect = Ref<RectTransform>(fr);
    s->handleRect = Ref<RectTransform>(hr);
    s->setEnabled(true);
    return s;
}

void buildAirfieldScene(World& w) {
    const auto& shared = GameContent::of(w).layout;
    // Searched once per World (the layout does not change); the tour finds the runway here too.
    const app::AirfieldSite* known = w.service<app::AirfieldSite>();
    // Held by value, so the rest of the builder uses one fixed site whichever branch gave it. A
    // site found here is stored in the World, where the next opening of the scene picks it up.
    const app::AirfieldSite site =
        known ? *known : w.provide(std::make_shared<app::AirfieldSite>(app::findAirfieldSite(shared)));
    // The shared layout must stay as it is, so the levelling is done on a copy that serves this
    // build alone.
    const content::WorldLayout layout = app::levelledForAirfield(shared, site);
    content::BuiltWorld built = content::buildWorld(w, layout);
    buildAirfield(w, site);

    SceneObject* sky = w.createObject("Sky");
    auto* time = sky->addComponent<SkyTime>();
    time->sun = built.sun;
    time->startHour = 10.0f;
    time->dayLengthMinutes = 0.0f;

    // The display first: the aircraft's controls read its slider.
    SceneObject* ui = canvas(w, "FlightHUD", 0);
    Slider* throttle = throttleSlider(w, ui);

    // The aircraft's origin is 20 m in from the runway's end, which leaves 880 m of a 900 m runway
    // for the take-off run.
    const Vector3 start = site.start() + site.along() * 20.0f;
    LightAircraft plane = buildLightAircraft(w, start, site.heading, throttle);
    plane.root->setTag("Player");
    auto* view = plane.root->addComponent<VehicleViewConfig>();
    view->viewDistance = 15.0f;
    view->viewHeight = 4.0f;
    SceneObject* eye = w.createObject("Kokpit", &plane.root->transform());
    // Left of the middle, at head height and ahead of the main axle. As a child of the aircraft it
    // pitches and banks with it.
    eye->transform().setLocalPosition({-0.3f, 1.95f, 0.9f});
    view->driverView = Ref<SceneObject>(eye);

    SceneObject* camObj = w.createObject("Main Camera");
    camObj->setTag("MainCamera");
    // Starts 15 m behind and 4 m above the aircraft, the same figures as viewDistance and
    // viewHeight, so the first picture is already close to the chase view.
    camObj->transform().setPositionAndRotation(start - site.along() * 15.0f + Vector3{0, 4, 0},
                                               Quaternion::euler(0, site.heading, 0));
    auto* cam = camObj->addComponent<Camera>();
    cam->farClipPlane = 2000.0f;
    camObj->addComponent<AudioListener>();
    auto* camera = camObj->addComponent<CameraController>();

    // Top bar: back to the menu, the camera, the read-out.
    auto* readout = ui->addComponent<FlightReadout>();
    readout->aircraft = plane.body;
    SceneObject* top = panel(w, ui, "TopBar", Anchor::Top, {0, -6}, {1268, 64});
    // A button is wired with a component and the name of its handler as text, so a handler renamed
    // in its class must be renamed here as well.
    Button* menu = button(w, top, "ButtonMenu", Anchor::Right, {-12, 0}, {150, 48}, "Menu (Esc)", readout,
                          "BackToMenu", {}, kGrey);
    button(w, top, "ButtonKamera", Anchor::Right, {-172, 0}, {150, 48}, "Kamera (C)", camera,
           "NextCameraMode");
    label(w, top, "HelpHint", Anchor::Right, {-340, 0}, {120, 30}, "F1: tombol", 16, Style{}.accent, 5);
    label(w, top, "Title", Anchor::Left, {16, 0}, {330, 40}, "LAPANGAN TERBANG", 26, Style{}.accent, 3);
    label(w, top, "SpeedCaption", Anchor::Left, {380, 12}, {200, 22}, "KECEPATAN km/jam", 15, Style{}.accent,
          3);
    // The read-out is given the number labels; the captions beside them are fixed text and need no
    // pointer.
    readout->speedText =
        label(w, top, "Kecepatan", Anchor::Left, {380, -10}, {200, 30}, "0", 26, Color::white(), 3);
    label(w, top, "HeightCaption", Anchor::Left, {600, 12}, {200, 22}, "KETINGGIAN m", 15, Style{}.accent, 3);
    readout->heightText =
        label(w, top, "Ketinggian", Anchor::Left, {600, -10}, {200, 30}, "0", 26, Color::white(), 3);

    // Steering on the left thumb, pitch beside the throttle on the right.
    auto axisButton = [&](const char* name, const char* text, Anchor a, Vector2 pos, float value) {
        SceneObject* o = panel(w, ui, name, a, pos, {120, 120}, kGrey);
        label(w, o, std::string(name) + "Text", Anchor::Stretch, {0, 0}, {0, 0}, text, 44, Color::white(), 4);
        auto* b = o->addComponent<AxisTouchButton>();
        b->axisName = "Horizontal";
        b->axisValue = value;
    };
    axisButton("BelokKiri", "<", Anchor::BottomLeft, {30, 30}, -1.0f);
    axisButton("BelokKanan", ">", Anchor::BottomLeft, {170, 30}, 1.0f);
    // A pitch button stands for a key, so touch and keyboard reach the aircraft the same way.
    auto keyButton = [&](const char* name, const char* text, Vector2 pos, const std::string& key) {
        SceneObject* o = panel(w, ui, name, Anchor::BottomRight, pos, {150, 90}, kGrey);
        label(w, o, std::string(name) + "Text", Anchor::Stretch, {0, 0}, {0, 0}, text, 24, Color::white(), 4);
        o->addComponent<KeyTouchButton>()->key = key;
    };
    // The key comes from the aircraft's control and follows a change there, but the letter in the
    // caption is plain text and has to be edited by hand, as does the help text below.
    keyButton("NaikHidung", "Naik (T)", {-150, 140}, plane.control->pitchUpKey);
    keyButton("TurunHidung", "Turun (G)", {-150, 30}, plane.control->pitchDownKey);
    auto* keysForThrottle = ui->addComponent<ThrottleKeys>();
    keysForThrottle->slider = throttle;

    SceneObject* help =
        panel(w, ui, "HelpKeys", Anchor::Center, {0, 0}, {620, 360}, {0.02f, 0.03f, 0.05f, 0.94f});
    label(w, help, "HelpText", Anchor::Stretch, {0, 0}, {-40, -30},
          "W / S: gas naik / turun (di bawah 0: rem)\nA D / Left Right: belok\n"
          "T: hidung naik    G: hidung turun\n(naik dan turun hidung dari 144 km/jam)\n"
          "C: kamera    Esc: kembali ke menu    F1: tutup",
          20, Color::white(), 0);
    // Hidden until asked for; the panel is handed to HudKeys, which needs the pointer even while
    // it is inactive.
    help->setActive(false);
    auto* keys = ui->addComponent<HudKeys>();
    keys->helpPanel = help;
    // Escape is tied to the menu button itself, so the key and the button share one way out of the
    // scene.
    keys->bind("escape", {menu});
}

}  // namespace

// Registering does not build anything by itself. The name must match the text that the tour
// compares with the active scene's name, both when loading and when letting go of the throttle.
void registerAirfieldScene(World& world) {
    world.registerScene("Lapangan Terbang", buildAirfieldScene);
}

}  // namespace ak
