// The garage stand: turns slowly, and turns the vehicle on show with it about the stand's centre.
// The vehicle is found by tag each frame, since browsing replaces it.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Reflect.h"

namespace ak {

class Turntable : public Component {
public:
    float degreesPerSecond = 12.0f;  // a full turn in half a minute: slow enough to read the name
    std::string turnTag = "Player";  // what stands on it; empty: only the stand turns

    static void reflect(TypeBuilder<Turntable>& t) {
        t.field("degreesPerSecond", &Turntable::degreesPerSecond).field("turnTag", &Turntable::turnTag);
    }
    void update() override;
};

}  // namespace ak
