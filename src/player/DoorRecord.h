// The record of a vehicle boarded through a door (car or bus, train, helicopter, boat): the
// anchors, the door leaf the character swings and the door's sounds. No behaviour. Each kind
// derives its own record from this one, so the pick-up tells the kinds apart by type.
#pragma once

#include "player/BoardingRecord.h"

namespace ak {

class AudioSource;
template <typename T>
class TypeBuilder;

class DoorRecord : public BoardingRecord {
public:
    Ref<SceneObject> door;  // transform: the door leaf; local rotation zero is closed, -45 about y open
    Ref<AudioSource> closeDoor;
    Ref<AudioSource> openDoor;

    // Found by registerComponent for every kind derived from this one.
    template <typename Record>
    static void reflect(TypeBuilder<Record>& t) {
        reflectDoorFields(t.info());
    }

private:
    static void reflectDoorFields(TypeInfo& info);
};

}  // namespace ak
