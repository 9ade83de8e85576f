// A bike's boarding record, on the root object of its hierarchy: the anchors, and the bike's own
// rider figure and sound object shown while the user rides. No behaviour; a bike has no door.
#pragma once

#include "player/BoardingRecord.h"

namespace ak {

template <typename T>
class TypeBuilder;

class BikeComponents : public BoardingRecord {
public:
    Ref<SceneObject> Supir;  // the bike's own rider figure, shown while the user rides
    Ref<SceneObject> Suara;  // the bike's sound object, active while the user rides

    static void reflect(TypeBuilder<BikeComponents>& t);
};

}  // namespace ak
