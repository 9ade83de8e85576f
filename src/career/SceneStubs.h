// Components the driving scene keeps without behaviour of their own (weather and lamp finders).
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Cuaca : public Component {
public:
    Ref<SceneObject> Kucing;  // not used
};

class CariLampu : public Component {};
class KontrolHujan : public Component {};

}  // namespace ak
