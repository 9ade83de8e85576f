// The menu scene's showroom: a tiled floor, walls with one big window onto a yard, a turntable
// stand where the vehicle on show stands, a camera framing it, and the lights of the hall.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Handle.h"

namespace ak {
class World;
class SceneObject;
class Camera;
class Light;
}  // namespace ak

namespace ak::content {

struct GarageScene {
    Ref<SceneObject> root;          // "Garage"
    Ref<SceneObject> stand;         // "Stand": the turntable's disc, turning about its local y
    Ref<SceneObject> displayPoint;  // "Stand/DisplayPoint": where the vehicle on show stands
    Ref<Camera> camera;             // on "GarageCamera", tagged "MainCamera"
    std::vector<Ref<Light>> lights;
    float standRadius = 0;  // metres
    float standTop = 0;     // height of the disc's top above the floor
};

// Builds into the world's current scene (or the scene being loaded).
GarageScene buildGarage(World& world);

}  // namespace ak::content
