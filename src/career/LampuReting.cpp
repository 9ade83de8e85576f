// Flips the indicator lamp on a repeating delayed call; the relay ticks only while the group is
// switched on, since a source on an inactive object plays nothing.
#include "career/LampuReting.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/Reflect.h"

namespace ak {

void LampuReting::start() {
    invokeRepeating("FlashLabel", 0.0f, kPeriod);
}

void LampuReting::FlashLabel() {
    if (!flashing_Label) {
        if (!warned_)
            log::warning("LampuReting on \"{}\": flashing_Label is not set; nothing blinks", name());
        warned_ = true;
        return;
    }
    flashing_Label->setActive(!flashing_Label->activeSelf());
    AudioSource* source = getComponent<AudioSource>();
    if (!source || !source->isActiveAndEnabled()) return;
    if (!tick) {
        AssetRegistry& assets = AssetRegistry::of(world());
        if (assets.hasKind("audioClip")) tick = assets.get<AudioClip>("audioClip", "indicatorTick");
        if (!tick) tick = Synth::indicatorTick();
    }
    source->playOneShot(tick);
}

void LampuReting::reflect(TypeBuilder<LampuReting>& t) {
    t.field("flashing_Label", &LampuReting::flashing_Label)
        .field("tick", &LampuReting::tick)
        .op("FlashLabel", &LampuReting::FlashLabel);
}

}  // namespace ak
