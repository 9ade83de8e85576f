// A stand-in for the driving scene seen from behind the bus: a terrain patch, a road, buildings
// on both sides, instanced trees, a bus with its head lamps, and the sun with shadows.
#pragma once

#include "platform/render/Camera.h"
#include "platform/scene/World.h"

namespace ak::bench {

struct DrivingScene {
    SceneObject* bus = nullptr;
    Camera* camera = nullptr;
    float busZ = 20.0f;
    // Builds the scene into the world (which has a RenderSystem).
    void build(World& world);
    // Moves the bus along the road and the camera after it, metres this frame.
    void drive(float metres);
};

}  // namespace ak::bench
