// Street lamps by the sky's hour. Towns hold many lamps, so a lamp that finds no sky looks again
// only once a second rather than searching the scene every frame.
#include "career/LampuKota.h"

#include "platform/core/Log.h"
#include "platform/kits/SkyTime.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace ak {

void LampuKota::update() {
    if (!sky_) {
        const float now = world().clock().time();
        if (now < nextLookup_) return;
        nextLookup_ = now + 1.0f;
        SkyTime* sky = world().findObjectOfType<SkyTime>();
        if (!sky) {
            if (!warnedSky_)
                log::warning("LampuKota on \"{}\": no SkyTime in the scene; the lamp stays as it is", name());
            warnedSky_ = true;
            return;
        }
        sky_ = Ref<SkyTime>(sky);
    }
    if (!Shape) {
        if (!warnedShape_) log::warning("LampuKota on \"{}\": Shape is not set; nothing to light", name());
        warnedShape_ = true;
        return;
    }
    const bool lit = litAt(sky_->hour());
    if (Shape->activeSelf() != lit) Shape->setActive(lit);
}

void LampuKota::reflect(TypeBuilder<LampuKota>& t) {
    t.field("Shape", &LampuKota::Shape);
}

}  // namespace ak
