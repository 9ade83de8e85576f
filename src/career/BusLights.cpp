// A missing lamp is reported once by its record field and skipped, so a bus short of one lamp
// still switches the rest.
#include "career/BusLights.h"

#include "career/CarManager.h"
#include "platform/animation/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace ak {

// Only the argument-free toggles are registered as operations; setHighBeam needs its `on` value
// and is called from code. The fields hold switch positions, and writing one moves no lamp: the
// toggles do that.
void BusLights::reflect(TypeBuilder<BusLights>& t) {
    t.field("strobeBar", &BusLights::strobeBar)
        .field("mainLights", &BusLights::mainLights)
        .field("leftIndicator", &BusLights::leftIndicator)
        .field("rightIndicator", &BusLights::rightIndicator)
        .field("hazard", &BusLights::hazard)
        .field("strobe", &BusLights::strobe)
        .field("wipers", &BusLights::wipers);
    t.op("toggleMainLights", &BusLights::toggleMainLights)
        .op("toggleLeftIndicator", &BusLights::toggleLeftIndicator)
        .op("toggleRightIndicator", &BusLights::toggleRightIndicator)
        .op("toggleHazard", &BusLights::toggleHazard)
        .op("toggleStrobe", &BusLights::toggleStrobe)
        .op("toggleWipers", &BusLights::toggleWipers);
}

// Looked up afresh on each call, so no pointer to the record is kept between presses. The result
// is null when the bus has no CarManager, and callers must test it.
const CarManager* BusLights::record() const {
    const CarManager* cm = object().getComponent<CarManager>();
    if (!cm)
        log_.warning("record", "BusLights on \"{}\": no CarManager lists the lamps; nothing is switched",
                     name());
    return cm;
}

// `field` serves twice: as the key the warning is logged under and as the name shown in it. A
// group already in the wanted state is left alone, so calling this again with the same value does
// nothing.
void BusLights::show(const Ref<SceneObject>& group, bool on, const char* field) const {
    if (SceneObject* o = group.get()) {
        if (o->activeSelf() != on) o->setActive(on);
    } else {
        log_.warning(field, "BusLights on \"{}\": {} is not set; it cannot be {}", name(), field,
                     on ? "switched on" : "switched off");
    }
}

void BusLights::toggleMainLights() {
    // The switch flips before the record is looked up, so it keeps its new position even when
    // there are no lamps to drive.
    mainLights = !mainLights;
    const CarManager* cm = record();
    if (!cm) return;
    show(cm->LampuUtama, mainLights, "LampuUtama");
    // Head and tail surfaces stay visible and change material instead of being hidden: each has
    // its own lit material, and both share LampuMati when off. A missing renderer on one does not
    // stop the other.
    auto paint = [&](const Ref<MeshRenderer>& r, const std::shared_ptr<Material>& lit, const char* field) {
        if (MeshRenderer* mr = r.get())
            mr->setMaterial(mainLights ? lit : cm->LampuMati);
        else
            log_.warning(field, "BusLights on \"{}\": {} is not set", name(), field);
    };
    paint(cm->LampuDepan, cm->LampuPutih, "LampuDepan");
    paint(cm->LampuBelakang, cm->LampuMerah, "LampuBelakang");
}

// Keeps no state: the caller passes the wanted setting, and mainLights is not consulted.
void BusLights::setHighBeam(bool on) {
    if (const CarManager* cm = record()) show(cm->LampuJauh, on, "LampuJauh");
}

void BusLights::toggleLeftIndicator() {
    leftIndicator = !leftIndicator;
    indicate(true, leftIndicator);
}

void BusLights::toggleRightIndicator() {
    rightIndicator = !rightIndicator;
    indicate(false, rightIndicator);
}

// Shared by both indicator switches. With left = true the right group is hidden first, then the
// left group takes the value of `on`; left = false mirrors this. The other side is hidden even
// when `on` is false.
void BusLights::indicate(bool left, bool on) {
    const CarManager* cm = record();
    if (!cm) return;
    // One side at a time: switching either darkens the other.
    show(left ? cm->LampuRetingKanan : cm->LampuRetingKiri, false,
         left ? "LampuRetingKanan" : "LampuRetingKiri");
    show(left ? cm->LampuRetingKiri : cm->LampuRetingKanan, on,
         left ? "LampuRetingKiri" : "LampuRetingKanan");
}

// Sets both groups directly: going through indicate would darken one side while lighting the
// other. The indicator switches keep their positions.
void BusLights::toggleHazard() {
    hazard = !hazard;
    if (const CarManager* cm = record()) {
        show(cm->LampuRetingKiri, hazard, "LampuRetingKiri");
        show(cm->LampuRetingKanan, hazard, "LampuRetingKanan");
    }
}

void BusLights::toggleStrobe() {
    strobe = !strobe;
    // The roof bar is this component's own field, so the strobe works without a CarManager.
    show(strobeBar, strobe, "strobeBar");
}

// Gives null without logging when the record, the arm or its Animator is missing; toggleWipers
// does the reporting.
Animator* BusLights::wiperAnimator(bool left) const {
    const CarManager* cm = object().getComponent<CarManager>();
    SceneObject* arm = cm ? (left ? cm->WiperKiri : cm->WiperKanan).get() : nullptr;
    return arm ? arm->getComponent<Animator>() : nullptr;
}

void BusLights::toggleWipers() {
    wipers = !wipers;
    const CarManager* cm = record();
    if (!cm) return;
    // Each arm is handled separately, so one without an animator does not stop the other or the
    // sound below.
    for (bool left : {true, false}) {
        if (Animator* a = wiperAnimator(left))
            a->setEnabled(wipers);
        else
            log_.warning(left ? "WiperKiri" : "WiperKanan",
                         "BusLights on \"{}\": the {} wiper has no animator", name(),
                         left ? "left" : "right");
    }
    show(cm->SuaraWiper, wipers, "SuaraWiper");
}

}  // namespace ak
