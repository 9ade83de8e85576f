// The prayer mat's record: where the character stands and kneels, the figure already kneeling on
// the mat, and the flag that keeps that figure on its place (read by the prayer-mat boarding).
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class SceneObject;
template <typename T>
class TypeBuilder;

class SholatComponents : public Component {
public:
    Ref<SceneObject> handleTrigger;  // transform: where the character steps onto the mat, and its facing
    Ref<SceneObject> sitPoint;       // transform: the place on the mat
    Ref<SceneObject> driver;         // transform: the figure kneeling on the mat
    bool driving = true;             // while true the kneeling figure belongs on the place

    static void reflect(TypeBuilder<SholatComponents>& t);
};

}  // namespace ak
