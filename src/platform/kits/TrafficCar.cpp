// A traffic car's fields for scene files; the spawner does its driving.
#include "platform/kits/TrafficCar.h"

#include "platform/scene/Reflect.h"

namespace ak {

void TrafficCar::reflect(TypeBuilder<TrafficCar>& t) {
    t.field("length", &TrafficCar::length)
        .field("width", &TrafficCar::width)
        .field("cruiseSpeed", &TrafficCar::cruiseSpeed);
}

}  // namespace ak
