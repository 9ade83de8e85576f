// A street lamp: its lit part shows from 18:00 until 6:00 by the sky's clock.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class SkyTime;
template <typename T>
class TypeBuilder;

class LampuKota : public Component {
public:
    Ref<SceneObject> Shape;  // scene; the lit part of the lamp

    // The rule itself: lit before 6 and from 18 on.
    static bool litAt(int hour) { return hour < 6 || hour >= 18; }

    void update() override;
    static void reflect(TypeBuilder<LampuKota>& t);

private:
    Ref<SkyTime> sky_;
    float nextLookup_ = 0.0f;  // when to look for a sky again while there is none
    bool warnedSky_ = false, warnedShape_ = false;
};

}  // namespace ak
