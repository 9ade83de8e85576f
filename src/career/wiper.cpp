// The wiper switch: the arms' animators run only while it is on, and the sound object with them.
#include "career/wiper.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

namespace ak {

void wiper::start() {
    // Overwrites any animators the scene has set. A missing arm leaves its ref empty, and the
    // warning does not stop the other arm from working.
    sapi1 = Wiper1 ? Ref<Animator>(Wiper1->getComponent<Animator>()) : Ref<Animator>();
    sapi2 = Wiper2 ? Ref<Animator>(Wiper2->getComponent<Animator>()) : Ref<Animator>();
    if (!sapi1 || !sapi2)
        log::warning("wiper on \"{}\": a wiper arm without an animator will not move", name());
}

void wiper::TombolWiper() {
    // Each press pushes the new state to whichever parts exist. start does not apply isWiper, so
    // the scene must begin with the animators and sound already matching it.
    isWiper = !isWiper;
    if (Animator* a = sapi1.get()) a->setEnabled(isWiper);
    if (Animator* a = sapi2.get()) a->setEnabled(isWiper);
    if (SceneObject* s = Suara.get()) s->setActive(isWiper);
}

void wiper::reflect(TypeBuilder<wiper>& t) {
    t.field("Wiper1", &wiper::Wiper1)
        .field("Wiper2", &wiper::Wiper2)
        .field("Suara", &wiper::Suara)
        .field("sapi1", &wiper::sapi1)
        .field("sapi2", &wiper::sapi2)
        .field("isWiper", &wiper::isWiper)
        .op("TombolWiper", &wiper::TombolWiper);
}

}  // namespace ak
