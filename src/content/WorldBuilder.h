// Turns the generated layout into the driving scene's static world: terrain chunks and their
// height-field collider, road ribbons, the sea, the depot, the towns' buildings and street lamps,
// the bus stops' shelters and the trees; and hands back what the scene assembly wires later.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/Textures.h"
#include "content/WorldLayout.h"
#include "platform/render/Material.h"
#include "platform/scene/Handle.h"

namespace ak {
class World;
class SceneObject;
class Light;
class TerrainCollider;
}  // namespace ak

namespace ak::content {

// The world's painted textures by resource name, held by a World as a service so that the
// driving scene, the bus templates and the garage paint them only once.
class WorldTextures {
public:
    explicit WorldTextures(uint32_t seed = kTextureSeed);
    // An unknown name is logged once and gives the placeholder.
    TexturePtr get(std::string_view name) const;
    const std::vector<NamedTexture>& all() const { return textures_; }
    // The World's set, painted on first use.
    static WorldTextures& of(World& world);

private:
    std::vector<NamedTexture> textures_;
    TexturePtr placeholder_;
};

struct WorldBuildOptions {
    bool colliders = true;  // terrain height field, buildings, shelters, lamps, tree trunks
    bool trees = true;
    bool treeColliders = true;
    bool lamps = true;
    bool lampsLit = false;          // each lamp's "Shape" starts active (lit) when true
    bool sun = true;                // a directional light "Sun" with soft shadows
    Vector3 sunAngles{50, -35, 0};  // the sun's Euler angles: pitch down, heading
    // Levels of detail, as metres from the camera to a piece's box: terrain has its full grid
    // within the first distance, every other vertex within the second, every fourth beyond;
    // roads and pavements likewise lose stations and kerbs; trees keep their full model within
    // the first, then a few-sided stand-in, then a bare crown.
    float terrainDetailDistance = 280.0f, terrainMidDistance = 600.0f;
    float roadDetailDistance = 200.0f, roadMidDistance = 450.0f;
    float treeDetailDistance = 120.0f, treeMidDistance = 380.0f;
    // Terrain cells along a chunk's side (at least 2, even); roads are cut on the same grid. A
    // chunk draws once per material it holds, and the software rasteriser pays dearly per draw,
    // so chunks are large: about 30 of them in view instead of about 100.
    int chunkCells = 32;
};

struct BuiltStop {
    RoadsidePoint point;       // from the layout
    Ref<SceneObject> shelter;  // the shelter standing there (shared by routes that share it)
};

struct BuiltRoute {
    std::string code;
    int town = -1;
    std::vector<BuiltStop> stops;
    std::vector<CargoJob> cargo;  // pick-up and delivery points, from the layout
    Vector3 destination;          // the marker, on the lane
    float destinationHeading = 0;
};

struct BuiltTown {
    std::string code, name;
    Vector3 centre;
    Vector3 marker;  // the destination marker of the route that ends here
    float markerHeading = 0;
    Ref<SceneObject> root;  // "Town <code>": buildings, pavements, lamps
};

struct BuiltWorld {
    bool valid = false;        // false when the layout could not be built (logged)
    Ref<SceneObject> root;     // "World": every object below is under it
    Ref<SceneObject> terrain;  // "Terrain": the chunks; the height field is on it
    Ref<TerrainCollider> terrainCollider;
    Ref<SceneObject> roads;
    Ref<SceneObject> sea;  // "Sea", layer 4, with a trigger box whose top is the surface
    Ref<SceneObject> depot;
    Ref<Light> sun;

    // Where the bus starts: on the depot's left lane line, facing out of the gate.
    Vector3 spawnPosition;
    Quaternion spawnRotation;
    float spawnHeading = 0;
    // Where the walking character starts: beside the bus's front door, facing it.
    Vector3 characterPosition;
    Quaternion characterRotation;

    std::vector<BuiltTown> towns;              // in layout order
    std::vector<BuiltRoute> routes;            // in layout order: routes[i] ends in towns[i]
    std::vector<Ref<SceneObject>> lampShapes;  // each street lamp's "Shape": glowing head and light
    // Facade materials by scheme: the night look swaps their main texture for
    // "tex/facade_N_night".
    std::vector<MaterialPtr> facadeMaterials;

    int terrainChunks = 0;
    int buildings = 0;
    int treeCount = 0;
};

// Builds into the world's current scene (or the scene being loaded). Safe on a bad layout: it
// logs what is wrong and builds what it can.
BuiltWorld buildWorld(World& world, const WorldLayout& layout, const WorldBuildOptions& options = {});

// Height of the terrain as the height field (and the near terrain mesh) has it: two triangles per
// cell, split from (x+1, z) to (x, z+1). Differs from the layout's bilinear height by a few cm.
float terrainSurfaceHeight(const HeightGrid& grid, float x, float z);

}  // namespace ak::content
