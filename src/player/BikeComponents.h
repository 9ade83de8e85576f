// A bike's boarding record, on the root object of its hierarchy: where the character mounts and
// sits, and the bike's own rider figure and sound object shown while the user rides. No behaviour.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class SceneObject;
template <typename T>
class TypeBuilder;

class BikeComponents : public Component {
public:
    Ref<SceneObject> handleTrigger;  // transform: where the character stands to mount, and its facing
    Ref<SceneObject> sitPoint;       // transform: the saddle
    Ref<SceneObject> driver;         // transform: not read by boarding
    Ref<SceneObject> Supir;          // the bike's own rider figure, shown while the user rides
    Ref<SceneObject> Suara;          // the bike's sound object, active while the user rides

    static void reflect(TypeBuilder<BikeComponents>& t);
};

}  // namespace ak
