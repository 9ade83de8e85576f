// One car of the road traffic: where it is on the lane network, how fast it goes and what it is
// braking for. The TrafficSpawner that made it moves it every physics step; the car itself runs
// no code of its own, so twenty of them cost nothing per frame beyond their drawing.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace ak {

template <typename T>
class TypeBuilder;
class TrafficSpawner;

class TrafficCar : public Component {
public:
    enum class Blocker { None, Car, Player };

    // Footprint in metres (the body box); set when the car is made.
    float length = 4.4f;
    float width = 1.8f;
    // m/s the car drives at on a free road.
    float cruiseSpeed = 11.0f;

    float speed() const { return speed_; }
    int lane() const { return lane_; }
    // Metres along the lane from its first point; negative while crossing from the last lane.
    float distanceAlongLane() const { return s_; }
    // What it brakes for now, and the free road in front of its bumper to it (metres).
    Blocker blocker() const { return blocker_; }
    float gapAhead() const { return gap_; }
    // The car it brakes for, when that is a car.
    const TrafficCar* blockingCar() const {
        return blocker_ == Blocker::Car ? static_cast<const TrafficCar*>(blockerId_) : nullptr;
    }
    // False while it waits, out of the world, for a place to enter the road again.
    bool onRoad() const { return onRoad_; }

    static void reflect(TypeBuilder<TrafficCar>& t);

private:
    friend class TrafficSpawner;
    int lane_ = -1;
    int nextLane_ = -1;  // taken at the end of this lane; -1: the road ends there
    float s_ = 0.0f;
    float speed_ = 0.0f;
    Vector3 linkFrom_;  // the end of the previous lane, while s_ < 0
    float linkLength_ = 0.0f;
    Blocker blocker_ = Blocker::None;
    const void* blockerId_ = nullptr;
    float gap_ = 0.0f;
    float target_ = 0.0f;
    bool onRoad_ = false;
    bool leaveRoad_ = false;    // reached the end of a road that goes nowhere
    bool byBody_ = false;       // the blocker stands in the way (rather than is about to cross it)
    float gridlock_ = 0.0f;     // seconds nose to nose with a car it cannot pass
    float waited_ = 0.0f;       // seconds standing to let others through a joint
    float facedPlayer_ = 0.0f;  // seconds standing in the way of the player's vehicle, for it
    bool waiting_ = false;      // found no place last time: looks again only now and then
};

}  // namespace ak
