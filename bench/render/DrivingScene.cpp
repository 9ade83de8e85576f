// The benchmark's driving scene, built from the engine's mesh builders.
#include "DrivingScene.h"

#include <cmath>
#include <cstdint>

#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace ak::bench {

namespace {

// Fills a World with a repeatable roadside scene and then moves a bus and a following camera
// through it. The helpers merge coloured parts into single meshes, and build places them with
// positions and sizes drawn from rnd. All those draws share g_seed, so adding or reordering a rnd
// call changes everything placed after it. Terrain vertices and tree positions both use
// terrainHeight, which keeps trees on the ground. build must run before drive, since it creates
// the bus and camera that drive moves.
uint32_t g_seed = 12345;
// Returns a value from 0 up to but not including 1. The unsigned multiplication wraps at 32 bits
// by design. Dropping the low 8 bits leaves 24, which a float holds exactly, so the result cannot
// round up to 1.
float rnd() {
    g_seed = g_seed * 1664525u + 1013904223u;
    return static_cast<float>(g_seed >> 8) / static_cast<float>(1u << 24);
}

float terrainHeight(float x, float z) {
    const float h =
        2.5f * std::sin(x * 0.031f) * std::cos(z * 0.027f) + 1.2f * std::sin(x * 0.11f + z * 0.07f);
    // Flat along the road.
    const float flat = std::fmin(1.0f, std::fmax(0.0f, (std::fabs(x) - 12.0f) / 20.0f));
    // The factor is 0 up to 12 m from the centre line, 0.5 at 22 m and 1 from 32 m. The 0.05 drop
    // keeps the ground below the road surface at 0.02.
    return h * flat - 0.05f;
}

Matrix4x4 place(const Vector3& p, const Vector3& s, float yaw = 0) {
    return Matrix4x4::trs(p, Quaternion::euler(0, yaw, 0), s);
}

// The origin is the middle of the footprint at ground level, so a building is placed by its base.
// Windows go only on the two z faces, and build turns the mesh to suit.
MeshPtr buildingMesh(float w, float h, float d, const Color& wall) {
    std::vector<MeshBuilder::Part> parts;
    MeshPtr box = MeshBuilder::box();
    parts.push_back({box, place({0, h / 2, 0}, {w, h, d}), wall});
    parts.push_back({box, place({0, h + 0.3f, 0}, {w + 0.6f, 0.6f, d + 0.6f}), Color(0.35f, 0.33f, 0.32f)});
    const Color glass(0.18f, 0.25f, 0.35f);
    // Both counts round down: a wall 20 high and 10 wide gets 6 floors and 3 columns. The columns
    // are then spread over the full width, here at x = -3.33, 0 and 3.33.
    const int floors = static_cast<int>(h / 3.2f);
    const int cols = static_cast<int>(w / 3.0f);
    for (int f = 0; f < floors; ++f)
        for (int c = 0; c < cols; ++c) {
            const float x = -w / 2 + (c + 0.5f) * (w / cols), y = 1.8f + f * 3.2f;
            // Front and back facades.
            parts.push_back({box, place({x, y, -d / 2 - 0.05f}, {1.4f, 1.6f, 0.12f}), glass});
            parts.push_back({box, place({x, y, d / 2 + 0.05f}, {1.4f, 1.6f, 0.12f}), glass});
        }
    return MeshBuilder::merge(parts);
}

MeshPtr treeMesh() {
    const Color bark(0.35f, 0.25f, 0.15f), leaves(0.18f, 0.42f, 0.16f), leaves2(0.22f, 0.48f, 0.2f);
    return MeshBuilder::merge({{MeshBuilder::cylinder(0.18f, 2.0f, 6), place({0, 1, 0}, {1, 1, 1}), bark},
                               {MeshBuilder::cone(1.6f, 3.0f, 10), place({0, 3.2f, 0}, {1, 1, 1}), leaves},
                               {MeshBuilder::cone(1.1f, 2.4f, 10), place({0, 4.6f, 0}, {1, 1, 1}), leaves2}});
}

MeshPtr busMesh() {
    MeshPtr box = MeshBuilder::box();
    const Color paint(0.95f, 0.75f, 0.1f), glass(0.1f, 0.13f, 0.18f), dark(0.15f, 0.15f, 0.15f);
    // The glass band is 2.56 wide against the body's 2.5, so it shows 0.03 beyond each side. The
    // front is towards +z, where the windscreen sits.
    std::vector<MeshBuilder::Part> parts = {
        {box, place({0, 1.9f, 0}, {2.5f, 2.6f, 12.0f}), paint},
        {box, place({0, 2.5f, 0}, {2.56f, 1.0f, 10.5f}), glass},
        {box, place({0, 2.4f, 6.0f}, {2.3f, 1.4f, 0.1f}), glass},
        {box, place({0, 0.75f, 6.05f}, {2.5f, 0.35f, 0.2f}), dark},
        {box, place({0, 0.75f, -6.05f}, {2.5f, 0.35f, 0.2f}), dark},
        {box, place({0, 3.3f, -2.0f}, {1.6f, 0.3f, 3.0f}), Color(0.8f, 0.8f, 0.8f)},
    };
    MeshPtr wheel = MeshBuilder::wheel(0.55f, 0.35f, 16);
    // Two axles at the rear and one at the front; the centre height equals the 0.55 wheel radius,
    // so the tyres touch y = 0.
    for (float z : {-4.2f, -3.0f, 4.0f})
        for (float x : {-1.1f, 1.1f})
            parts.push_back({wheel, place({x, 0.55f, z}, {1, 1, 1}), Color::white()});
    return MeshBuilder::merge(parts);
}

}  // namespace

void DrivingScene::build(World& world) {
    // Without this reset a second build in the same process would continue the sequence and give a
    // different layout. The world must already have a RenderSystem, as the pointer below is used
    // unchecked.
    g_seed = 12345;
    RenderSystem* rs = world.system<RenderSystem>();
    rs->settings().fogStart = 120;
    // Fog ends at 450, short of the camera's far plane at 500.
    rs->settings().fogEnd = 450;

    SceneObject* sun = world.createObject("Sun");
    sun->transform().setRotation(Quaternion::euler(48, -35, 0));
    Light* sl = sun->addComponent<Light>();
    sl->type = LightType::Directional;
    sl->color = Color(1.0f, 0.96f, 0.88f);
    sl->intensity = 1.0f;
    sl->shadows = LightShadows::Soft;

    // Terrain: a height field patch around the road, in tiles as a terrain system keeps it (so
    // tiles out of view are culled and only those near the bus take its shadow).
    auto ground = Material::create("Lit", Color::white(), "Ground");
    constexpr int kTiles = 8;
    constexpr float kSize = 400.0f, kTile = kSize / kTiles;
    for (int tz = 0; tz < kTiles; ++tz)
        for (int tx = 0; tx < kTiles; ++tx) {
            MeshPtr tile = MeshBuilder::plane(kTile, kTile, 6, 6);
            // Tile centres run from -175 to 175 in x and from 5 to 355 in z, so the patch covers x
            // -200 to 200 and z -20 to 380.
            const float ox = -kSize / 2 + (tx + 0.5f) * kTile, oz = -20 + (tz + 0.5f) * kTile;
            tile->colors.resize(tile->vertices.size());
            for (size_t i = 0; i < tile->vertices.size(); ++i) {
                Vector3& v = tile->vertices[i];
                // Heights and colours use world coordinates, so neighbouring tiles agree along
                // their shared edges and no cracks open. Only y is written back; x and z stay
                // local to the tile.
                const float wx = v.x + ox, wz = v.z + oz;
                v.y = terrainHeight(wx, wz);
                const float t = 0.5f + 0.5f * std::sin(wx * 0.05f + wz * 0.03f);
                tile->colors[i] = Color::lerp(Color(0.30f, 0.45f, 0.18f), Color(0.42f, 0.50f, 0.22f), t);
            }
            // Has to follow the height changes, since the plane's own normals no longer fit.
            tile->recalculateNormals();
            tile->markModified();
            SceneObject* t = world.createObject("Terrain");
            t->transform().setPosition({ox, 0, oz});
            t->addComponent<MeshRenderer>(tile, ground)->castShadows = false;
        }

    // Road with a centre line, in 40 m pieces.
    auto asphalt = Material::create("Lit", Color(0.22f, 0.22f, 0.24f), "Asphalt");
    auto paint = Material::create("Unlit", Color(0.9f, 0.9f, 0.85f), "Paint");
    MeshPtr roadPiece = MeshBuilder::plane(9, 40, 1, 4), linePiece = MeshBuilder::plane(0.2f, 40, 1, 1);
    // Pieces are centred 40 m apart from 0 to 360, so the road spans z -20 to 380, as the terrain
    // does. The line lies 0.02 above the asphalt to keep the two from fighting for depth.
    for (int i = 0; i < 10; ++i) {
        SceneObject* road = world.createObject("Road");
        road->transform().setPosition({0, 0.02f, i * 40.0f});
        road->addComponent<MeshRenderer>(roadPiece, asphalt)->castShadows = false;
        SceneObject* line = world.createObject("Line");
        line->transform().setPosition({0, 0.04f, i * 40.0f});
        line->addComponent<MeshRenderer>(linePiece, paint)->castShadows = false;
    }

    // Thirty buildings on both sides.
    const Color walls[] = {
        {0.80f, 0.76f, 0.68f}, {0.70f, 0.55f, 0.45f}, {0.62f, 0.66f, 0.70f}, {0.85f, 0.82f, 0.75f}};
    auto wallMat = Material::create("Lit", Color::white(), "Wall");
    for (int i = 0; i < 30; ++i) {
        const float side = (i % 2) ? 1.0f : -1.0f;
        const float w = 9 + rnd() * 6, h = 8 + rnd() * 20, d = 9 + rnd() * 5;
        SceneObject* b = world.createObject("Building");
        // Buildings i and i + 1 of a pair share a base z, 18 m from the next pair: 10 for the
        // first, 262 for the last. Adding d / 2 keeps the near wall at least 16 m from the centre
        // line whatever the depth.
        b->transform().setPosition({side * (16 + d / 2 + rnd() * 6), 0, 10.0f + (i / 2) * 18.0f + rnd() * 4});
        // A quarter turn brings a windowed face towards the road and lays the depth d along x,
        // which the position above relies on.
        b->transform().setRotation(Quaternion::euler(0, 90 * side, 0));
        b->addComponent<MeshRenderer>(buildingMesh(w, h, d, walls[i % 4]), wallMat);
    }

    // Trees: one mesh, one material, so they draw instanced.
    MeshPtr tree = treeMesh();
    auto leafMat = Material::create("Lit", Color::white(), "Tree");
    for (int i = 0; i < 360; ++i) {
        const float side = (i % 2) ? 1.0f : -1.0f;
        const float x = side * (9 + rnd() * 60), z = -10 + rnd() * 380;
        SceneObject* o = world.createObject("Tree");
        const float s = 0.8f + rnd() * 0.6f;
        o->transform().setPosition({x, terrainHeight(x, z), z});
        o->transform().setLocalScale({s, s, s});
        o->transform().setRotation(Quaternion::euler(0, rnd() * 360, 0));
        o->addComponent<MeshRenderer>(tree, leafMat);
    }

    // The bus with its head lamps, switched off as in daylight.
    bus = world.createObject("Bus");
    bus->setTag("Player");
    bus->addComponent<MeshRenderer>(busMesh(), Material::create("Lit", Color::white(), "Bus"))
        ->sharedMaterials[0]
        ->setFloat("_Glossiness", 0.5f);
    // Lamps are children of the bus, so they follow it without any work in drive. Local z 6.2 puts
    // them just ahead of the bumper, which ends at 6.15.
    for (float x : {-0.9f, 0.9f}) {
        SceneObject* lamp = world.createObject("HeadLamp", &bus->transform());
        lamp->transform().setLocalPosition({x, 0.9f, 6.2f});
        lamp->transform().setLocalRotation(Quaternion::euler(8, 0, 0));
        Light* l = lamp->addComponent<Light>();
        l->type = LightType::Spot;
        l->range = 25;
        l->spotAngle = 50;
        l->intensity = 1.2f;
        l->color = Color(1, 0.95f, 0.8f);
        lamp->setActive(false);
    }

    SceneObject* cam = world.createObject("Main Camera");
    cam->setTag("MainCamera");
    camera = cam->addComponent<Camera>();
    camera->fieldOfView = 60;
    camera->farClipPlane = 500;
    // Gives the bus and camera their first pose, so it must come after both exist.
    drive(0);
}

void DrivingScene::drive(float metres) {
    // Callers may set busZ themselves or pass negative metres; there is no lower limit. Past 300
    // the bus jumps back to 20, so 299.5 plus 1 gives 20, not 20.5.
    busZ += metres;
    if (busZ > 300) busZ = 20;
    bus->transform().setPosition({1.8f, 0, busZ});
    // The eye keeps 13 m behind the bus and looks at a point 4 m ahead of its centre. Position is
    // set first because lookAt aims from where the camera stands.
    const Vector3 eye{1.8f, 4.2f, busZ - 13.0f};
    camera->transform().setPosition(eye);
    camera->transform().lookAt({1.8f, 2.0f, busZ + 4.0f});
}

}  // namespace ak::bench
