// Ready-made vehicles and ground for tests, benchmarks and the demo: a 12 t, 12 m coach on six
// wheels (three axles), a 1.3 t car, and flat or sloped ground.
#pragma once

#include "platform/core/Math.h"

namespace ak {

class SceneObject;
class World;

namespace sandbox {

// The coach's origin sits on the road under its middle; +z is forward. withSound adds the
// engine sound (and through it a sound source).
SceneObject* createBus(World& world, const Vector3& position, float headingDegrees = 0.0f,
                       bool withSound = true);
SceneObject* createCar(World& world, const Vector3& position, float headingDegrees = 0.0f,
                       bool withSound = true);
// A flat static box whose top is at y = 0, centred on the origin.
SceneObject* createGround(World& world, float sizeX, float sizeZ);
// A ramp rising along +z by `grade` (0.1 for 10 %), its top surface through the origin.
SceneObject* createSlope(World& world, float grade, float length, float width);

}  // namespace sandbox
}  // namespace ak
