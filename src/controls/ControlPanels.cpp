// The three driving control panels, laid out for a phone held sideways: steering on the left
// thumb, pedals on the right (the wheel panel swaps them for "Kanan").
#include "controls/ControlPanels.h"

#include <algorithm>
#include <string>

#include "controls/CarInput.h"
#include "controls/ControlPictures.h"
#include "controls/ControlsTypes.h"
#include "controls/Setir.h"
#include "controls/SetirPanelSide.h"
#include "platform/input/AxisTouchButton.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ak {
namespace {

// One set of textures, painted once and shared by the three panels through TexturePtr.
struct Pictures {
    TexturePtr wheel, gas, brake, left, right, handbrake, gearD, gearR, tilt;
};

Pictures makePictures(const ControlLayout& l) {
    // A scale of zero or less counts as 1, and one above 4 as 4.
    const int k = std::clamp(l.textureScale, 1, 4);
    // Canvas units to whole texture pixels, held within 16 to 1024: at scale 2 the 300-unit wheel
    // becomes 600 pixels and the gas pedal 208 by 376.
    auto px = [k](float units) { return std::clamp(static_cast<int>(units * k), 16, 1024); };
    Pictures p;
    p.wheel = controls::steeringWheelTexture(px(l.wheelSize));
    p.gas = controls::pedalTexture(false, px(l.gasPedal.x), px(l.gasPedal.y));
    p.brake = controls::pedalTexture(true, px(l.brakePedal.x), px(l.brakePedal.y));
    p.left = controls::arrowButtonTexture(false, px(l.steerButton));
    p.right = controls::arrowButtonTexture(true, px(l.steerButton));
    p.handbrake = controls::handbrakeTexture(px(l.smallButton));
    p.gearD = controls::gearTexture(false, px(l.smallButton));
    p.gearR = controls::gearTexture(true, px(l.smallButton));
    p.tilt = controls::tiltHintTexture(px(l.steerButton));
    return p;
}

// A rectangle placed by its lower-left corner from an anchor point of the parent.
SceneObject* widget(World& w, SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 pivot,
                    Vector2 pos, Vector2 size, const TexturePtr& picture = nullptr) {
    SceneObject* o = w.createObject(name, &parent.transform());
    RectTransform* rt = o->addComponent<RectTransform>();
    // With both anchors on one point, sizeDelta is the widget's own size and doesn't follow the
    // parent's.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    // Without a picture the object gets no Image, as for the Pedals container, which only groups
    // its children.
    if (picture) o->addComponent<Image>()->sprite = Sprite{picture, {}};
    return o;
}

// Anchors on opposite corners with a zero sizeDelta make the object exactly as large as its parent
// and keep it so when the parent is resized.
SceneObject* stretched(World& w, SceneObject& parent, const std::string& name) {
    SceneObject* o = w.createObject(name, &parent.transform());
    RectTransform* rt = o->addComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    return o;
}

AxisTouchButton* axisButton(SceneObject& o, const char* axis, float value) {
    AxisTouchButton* b = o.addComponent<AxisTouchButton>();
    b->axisName = axis;
    b->axisValue = value;
    return b;
}

// The pedals, handbrake and gear button, in the panel's bottom-right corner.
DrivePanel pedalCluster(World& w, SceneObject& root, const ControlLayout& l, const Pictures& pic) {
    DrivePanel d;
    d.root = &root;
    const float pedalsH = std::max(l.gasPedal.y, l.brakePedal.y);
    // Room for the two pedals side by side with a row of small buttons above: by default 148 + 22
    // + 104 = 274 wide and 188 + 22 + 100 = 310 high.
    const Vector2 size{l.brakePedal.x + l.pedalGap + l.gasPedal.x, pedalsH + l.pedalGap + l.smallButton};
    d.pedals = widget(w, root, "Pedals", {1, 0}, {1, 0}, {-l.margin, l.margin}, size);
    const Vector2 brakeAt{0, 0}, gasAt{l.brakePedal.x + l.pedalGap, 0};
    // Builds one pedal set and hands its two buttons back through the reference parameters. Both
    // sets use the same positions and pictures, so a gear change swaps only the signs: Maju has
    // gas +1 and brake -1, Mundur gas -1 and brake +1.
    auto set = [&](const char* name, float gasValue, AxisTouchButton*& gas, AxisTouchButton*& brake) {
        SceneObject* s = stretched(w, *d.pedals, name);
        brake = axisButton(*widget(w, *s, "Brake", {0, 0}, {0, 0}, brakeAt, l.brakePedal, pic.brake),
                           "Vertical", -gasValue);
        gas = axisButton(*widget(w, *s, "Gas", {0, 0}, {0, 0}, gasAt, l.gasPedal, pic.gas), "Vertical",
                         gasValue);
        return s;
    };
    d.maju = set("Maju", 1.0f, d.gas, d.brake);
    d.mundur = set("Mundur", -1.0f, d.reverseGas, d.reverseBrake);
    // Matches CarInput's starting ReverseGear of false; otherwise both sets would lie on top of
    // each other until the first gear change.
    d.mundur->setActive(false);

    const float rowY = pedalsH + l.pedalGap;
    // Centred over the brake pedal: by default x is (148 - 100) / 2 = 24 and y is 188 + 22 = 210.
    // Its parent is the cluster, not a pedal set, so it stays through a gear change; the same
    // holds for the gear button.
    SceneObject* hb =
        widget(w, *d.pedals, "Handbrake", {0, 0}, {0, 0}, {(l.brakePedal.x - l.smallButton) * 0.5f, rowY},
               {l.smallButton, l.smallButton}, pic.handbrake);
    d.handbrake = axisButton(*hb, "Jump", 1.0f);

    SceneObject* g =
        widget(w, *d.pedals, "Gear", {0, 0}, {0, 0}, {gasAt.x + (l.gasPedal.x - l.smallButton) * 0.5f, rowY},
               {l.smallButton, l.smallButton}, pic.gearD);
    Image* gearImage = g->getComponent<Image>();
    d.gear = g->addComponent<CarInput>();
    d.gear->ReverseSprite_D = Sprite{pic.gearD, {}};
    d.gear->ReverseSprite_R = Sprite{pic.gearR, {}};
    d.gear->ReverseTarget = gearImage;
    d.gear->Maju = d.maju;
    d.gear->Mundur = d.mundur;
    Button* button = g->addComponent<Button>();
    // The string must match the operation name that CarInput::reflect registers.
    button->onClick.push_back({Ref<Component>(d.gear), "ToggleReverse"});
    return d;
}

SceneObject* panelRoot(World& w, SceneObject& canvas, const char* name) {
    SceneObject* root = stretched(w, canvas, name);
    root->setActive(false);
    return root;
}

}  // namespace

ControlPanels buildControlPanels(SceneObject& canvas, const ControlLayout& l) {
    // The gear buttons call their operation by name.
    registerControlsTypes();
    World& w = canvas.world();
    const Pictures pic = makePictures(l);
    ControlPanels out;
    // Fields are set before any of the new components wakes up.
    World::Batch batch(w);

    SceneObject* wheelRoot = panelRoot(w, canvas, "KontrolSetir");
    const float r = l.wheelSize * 0.5f;
    // Unlike the other widgets here, the wheel has its pivot at its centre, so turning it keeps it
    // in place. By default the centre is 36 + 150 = 186 units from the left and from the bottom.
    SceneObject* wheel = widget(w, *wheelRoot, "Setir", {0, 0}, {0.5f, 0.5f}, {l.margin + r, l.margin + r},
                                {l.wheelSize, l.wheelSize}, pic.wheel);
    wheel->setTag("Setir");
    wheel->addComponent<CanvasGroup>();
    wheel->addComponent<EventTrigger>();
    out.setir = wheel->addComponent<Setir>();
    out.setir->setir = wheel->getComponent<Image>();
    out.wheel = pedalCluster(w, *wheelRoot, l, pic);
    // Comes after pedalCluster, because the parts list needs the finished pedal cluster as well as
    // the wheel.
    out.wheelSide = wheelRoot->addComponent<SetirPanelSide>();
    out.wheelSide->parts = {wheel->getComponent<RectTransform>(),
                            out.wheel.pedals->getComponent<RectTransform>()};

    SceneObject* buttonRoot = panelRoot(w, canvas, "KontrolTombol");
    const Vector2 steer{l.steerButton, l.steerButton};
    // By default the left button spans x from 36 to 186, and the right one starts at 36 + 150 + 34
    // = 220.
    out.steerLeft =
        axisButton(*widget(w, *buttonRoot, "Kiri", {0, 0}, {0, 0}, {l.margin, l.margin}, steer, pic.left),
                   "Horizontal", -1.0f);
    out.steerRight = axisButton(*widget(w, *buttonRoot, "Kanan", {0, 0}, {0, 0},
                                        {l.margin + l.steerButton + l.steerGap, l.margin}, steer, pic.right),
                                "Horizontal", 1.0f);
    out.buttons = pedalCluster(w, *buttonRoot, l, pic);

    SceneObject* tiltRoot = panelRoot(w, canvas, "KontrolTilt");
    SceneObject* hint =
        widget(w, *tiltRoot, "TiltHint", {0, 0}, {0, 0}, {l.margin, l.margin}, steer, pic.tilt);
    Image* hintImage = hint->getComponent<Image>();
    hintImage->raycastTarget = false;  // a picture only: the screen behind it stays usable
    hintImage->color = {1, 1, 1, 0.7f};
    out.tilt = pedalCluster(w, *tiltRoot, l, pic);
    return out;
}

}  // namespace ak
