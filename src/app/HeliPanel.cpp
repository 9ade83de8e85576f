// The helicopter's panel and crash panel, and the panel switch.
#include "app/HeliPanel.h"

#include "aircraft_boats/HeliController.h"
#include "app/UiKit.h"
#include "platform/input/AxisTouchButton.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ak {

// Compares the entry that fits the present "Player" carrier with the one from the last frame, and
// touches the panels just when the two differ.
void VehiclePanelSwitch::update() {
    int now = -1;
    // The search stops at the first match, so the order of entries decides when a carrier has
    // controllers of two listed kinds. Without a carrier, now stays -1.
    if (SceneObject* carrier = world().findWithTag("Player"))
        for (size_t i = 0; i < entries.size() && now < 0; ++i)
            if (carrier->getComponentByTypeName(entries[i].controllerType)) now = static_cast<int>(i);
    if (now != current_) {
        // The snapshot is taken just when leaving -1. On a change from one entry straight to
        // another the bus's controls are already hidden, and a new snapshot would record them all
        // as off and lose what has to be restored.
        if (current_ < 0) {
            wasShown_.clear();
            for (const auto& o : busOnly) wasShown_.push_back(o && o->activeSelf());
        }
        for (size_t i = 0; i < entries.size(); ++i)
            if (SceneObject* p = entries[i].panel.get()) p->setActive(static_cast<int>(i) == now);
        // States are matched to objects by index, so busOnly must keep its order while an entry is
        // current; the second bound covers a list that has grown since the snapshot.
        if (now < 0)
            for (size_t i = 0; i < busOnly.size() && i < wasShown_.size(); ++i)
                if (SceneObject* o = busOnly[i].get()) o->setActive(wasShown_[i]);
        current_ = now;
    }
    // The bus's buttons may be shown by their own owners (a stop nearby): kept hidden while flying.
    if (current_ >= 0)
        for (const auto& o : busOnly)
            if (SceneObject* obj = o.get(); obj && obj->activeSelf()) obj->setActive(false);
}

// These strings are the ones tiltPad() stores in its event triggers, so the two must stay the
// same.
void HeliPanel::reflect(TypeBuilder<HeliPanel>& t) {
    t.op("TombolKanan", &HeliPanel::TombolKanan)
        .op("TombolKiri", &HeliPanel::TombolKiri)
        .op("TombolMaju", &HeliPanel::TombolMaju)
        .op("TombolMundur", &HeliPanel::TombolMundur)
        .op("TombolOff", &HeliPanel::TombolOff);
}

// Looked up afresh on each call, so a press follows the "Player" tag; when no helicopter carries
// it the buttons do nothing.
HeliController* HeliPanel::flown() const {
    SceneObject* carrier = world().findWithTag("Player");
    return carrier ? carrier->getComponent<HeliController>() : nullptr;
}

void HeliPanel::TombolKanan() {
    if (HeliController* h = flown()) h->TombolKanan();
}
void HeliPanel::TombolKiri() {
    if (HeliController* h = flown()) h->TombolKiri();
}
void HeliPanel::TombolMaju() {
    if (HeliController* h = flown()) h->TombolMaju();
}
void HeliPanel::TombolMundur() {
    if (HeliController* h = flown()) h->TombolMundur();
}
void HeliPanel::TombolOff() {
    if (HeliController* h = flown()) h->TombolOff();
}

void HeliPanel::update() {
    auto* input = world().system<InputSystem>();
    if (!input) return;
    // Same order as tiltKeys: index 2 is key "8" and calls TombolMaju.
    void (HeliPanel::*press[4])() = {&HeliPanel::TombolKanan, &HeliPanel::TombolKiri, &HeliPanel::TombolMaju,
                                     &HeliPanel::TombolMundur};
    for (size_t i = 0; i < tiltKeys.size(); ++i) {
        // Each key is tried under two names, for index 0 "6" and "[6]", and either one presses or
        // releases.
        const std::string pad = "[" + tiltKeys[i] + "]";
        if (input->getKeyDown(tiltKeys[i]) || input->getKeyDown(pad)) (this->*press[i])();
        // Like the buttons, letting go of any releases all four.
        if (input->getKeyUp(tiltKeys[i]) || input->getKeyUp(pad)) TombolOff();
    }
}

void HeliPanel::onDisable() {
    // Hidden while a key or finger still holds a tilt: the helicopter must not keep leaning.
    TombolOff();
}

namespace {

using uikit::Anchor;

SceneObject* pad(World& w, SceneObject* parent, const std::string& name, Anchor a, Vector2 pos, Vector2 size,
                 const std::string& text) {
    Image* img = uikit::image(w, parent, name, a, pos, size, uikit::Style{}.button, uikit::roundedFor(size));
    SceneObject* o = &img->object();
    Text* t = uikit::label(w, o, name + "Text", Anchor::Stretch, {0, 0}, {0, 0}, text, 18);
    // The label covers the whole pad, so it must let the pointer through to the image that carries
    // the button.
    t->raycastTarget = false;
    return o;
}

// Two pads share one axis by taking opposite signs, such as 1 for climb and -1 for descend on
// "Vertical".
void axisPad(World& w, SceneObject* parent, const std::string& name, Anchor a, Vector2 pos,
             const std::string& text, const char* axis, float value) {
    auto* b = pad(w, parent, name, a, pos, {120, 96}, text)->addComponent<AxisTouchButton>();
    b->axisName = axis;
    b->axisValue = value;
}

// Lifting the finger calls TombolOff whatever op the pad has, so releasing one pad ends every
// tilt.
void tiltPad(World& w, SceneObject* parent, HeliPanel* panel, const std::string& name, Vector2 pos,
             const std::string& text, const char* op) {
    auto* e = pad(w, parent, name, Anchor::BottomRight, pos, {100, 88}, text)->addComponent<EventTrigger>();
    e->pointerDown.push_back({Ref<Component>(panel), op});
    e->pointerUp.push_back({Ref<Component>(panel), "TombolOff"});
}

}  // namespace

HeliControls buildHeliControls(World& w, SceneObject* parent, SceneObject* canvas) {
    World::Batch batch(w);
    HeliControls out;
    out.panel = uikit::fill(w, parent, "PanelHelikopter");
    out.controls = out.panel->addComponent<HeliPanel>();
    // Left hand: climb over descend, yaw either side of them.
    axisPad(w, out.panel, "HeliNaik", Anchor::BottomLeft, {150, 130}, "Naik (W)", "Vertical", 1.0f);
    // Pads 96 tall and 110 apart leave a gap of 14 below the climb pad.
    axisPad(w, out.panel, "HeliTurun", Anchor::BottomLeft, {150, 20}, "Turun (S)", "Vertical", -1.0f);
    axisPad(w, out.panel, "HeliPutarKiri", Anchor::BottomLeft, {20, 75}, "Putar (A)", "Horizontal", -1.0f);
    axisPad(w, out.panel, "HeliPutarKanan", Anchor::BottomLeft, {280, 75}, "Putar (D)", "Horizontal", 1.0f);
    // Right hand: the tilt cross.
    tiltPad(w, out.panel, out.controls, "HeliMaju", {-130, 200}, "Maju (8)", "TombolMaju");
    tiltPad(w, out.panel, out.controls, "HeliMundur", {-130, 20}, "Mundur (2)", "TombolMundur");
    tiltPad(w, out.panel, out.controls, "HeliKiri", {-240, 110}, "Kiri (4)", "TombolKiri");
    tiltPad(w, out.panel, out.controls, "HeliKanan", {-20, 110}, "Kanan (6)", "TombolKanan");
    // Must start inactive: VehiclePanelSwitch begins at -1 and sets panels just on a change, so a
    // panel left on here would stay on until the first one.
    out.panel->setActive(false);

    // The crash: no fare, no button; the rotor's finish sequence returns to the menu.
    out.crashPanel = uikit::panel(w, canvas, "PanelCrash", Anchor::Center, {0, 40}, {640, 200},
                                  {0.35f, 0.05f, 0.04f, 0.92f});
    uikit::label(w, out.crashPanel, "CrashText", Anchor::Stretch, {0, 0}, {-40, -30},
                 "Helikopter jatuh!\nBaling-baling menghantam sesuatu.\nKembali ke menu...", 26);
    out.crashPanel->setActive(false);
    return out;
}

}  // namespace ak
