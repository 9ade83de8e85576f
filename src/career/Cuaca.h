// The weather holder the driving scene keeps; the sky system does the weather itself.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Cuaca : public Component {
public:
    Ref<SceneObject> Kucing;  // not used
};

}  // namespace ak
