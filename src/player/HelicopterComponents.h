// A helicopter's boarding record, on the root object of its hierarchy: the anchors the walking
// character is moved between, the door leaf it swings and the door's sounds. No behaviour.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class AudioSource;
class SceneObject;
template <typename T>
class TypeBuilder;

class HelicopterComponents : public Component {
public:
    Ref<SceneObject> handleTrigger;  // transform: where the character stands to open the door, and its facing
    Ref<SceneObject> door;      // transform: the door leaf; local rotation zero is closed, -45 about y open
    Ref<SceneObject> sitPoint;  // transform: the driver's seat, on the cabin floor under the hips
    Ref<SceneObject> driver;    // transform: not read by boarding
    Ref<AudioSource> closeDoor;
    Ref<AudioSource> openDoor;

    static void reflect(TypeBuilder<HelicopterComponents>& t);
};

}  // namespace ak
