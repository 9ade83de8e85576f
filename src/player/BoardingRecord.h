// What every boardable thing's record holds, on the root object of its hierarchy: where the
// character stands to get on, where it sits, and a figure of the vehicle's own. The pick-up of
// the boarding controller reads these through this base, whatever the kind.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class SceneObject;
struct TypeInfo;

class BoardingRecord : public Component {
public:
    Ref<SceneObject> handleTrigger;  // transform: where the character stands to get on, and its facing
    Ref<SceneObject> sitPoint;       // transform: the seat; the character is its child while boarding
    Ref<SceneObject> driver;         // transform: read only by the prayer mat

    // The sequences stand the character on both anchors, so a record lacking one cannot be boarded.
    bool hasAnchors() const { return handleTrigger && sitPoint; }

protected:
    // The fields above, for any record type's registration.
    static void reflectAnchors(TypeInfo& info);
};

}  // namespace ak
