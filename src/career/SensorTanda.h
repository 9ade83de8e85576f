// A marker that vanishes when the player drives through it.
#pragma once

#include "platform/scene/Component.h"

namespace ak {

class SensorTanda : public Component {
public:
    void onTriggerEnter(Collider& other) override;
};

}  // namespace ak
