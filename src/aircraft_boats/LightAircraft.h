// The airfield's light aircraft, put together in code: a high-winged single-engine two-seater on a
// tricycle undercarriage, its rigid body, wheels, propeller, engine sound and flight tuning.
#pragma once

#include "platform/core/Math.h"

namespace ak {

class World;
class SceneObject;
class Slider;
class AviationControl;
class AircraftWheels;
class Rigidbody;

struct LightAircraft {
    SceneObject* root = nullptr;  // origin on the ground under the main wheels' axle, +z forward
    AviationControl* control = nullptr;
    AircraftWheels* wheels = nullptr;
    Rigidbody* body = nullptr;
    SceneObject* propeller = nullptr;
};

// Made at a position on the ground with a heading in degrees; the throttle slider may be set later
// on control->mainSlider and wheels->throttle. withSound false leaves out the engine clip (tests).
LightAircraft buildLightAircraft(World& world, const Vector3& position, float heading, Slider* throttle,
                                 bool withSound = true);

// The tuning, in one place: the defaults of the flight rules are a jet's.
namespace light_aircraft {
constexpr float kMass = 750.0f;          // kg
constexpr float kLiftOffSpeed = 30.0f;   // m/s, 108 km/h
constexpr float kMaxSpeed = 55.0f;       // m/s, 198 km/h cruise
constexpr float kAcceleration = 2.5f;    // m/s of top-speed gain per second at full throttle
constexpr float kLiftForce = 4.4f;       // just above the weight: it leaves the runway by itself
constexpr float kYawSpeed = 8.0f;        // about 12 degrees a second of turn
constexpr float kAltSpeed = 9.0f;        // about 20 degrees a second of pitch
constexpr float kRollStability = 12.0f;  // about 40 degrees of bank at full steering
}  // namespace light_aircraft

}  // namespace ak
