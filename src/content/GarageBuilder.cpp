// The showroom: one hall, lit from the ceiling and through a big window in the back wall, with the
// turntable in the middle. The disc's collider stands apart from the disc, so the disc can turn
// while the ground under the vehicle stays put (it is round either way).
#include "content/GarageBuilder.h"

#include <cmath>

#include "content/Canvas.h"
#include "content/WorldBuilder.h"
#include "content/WorldBuilderInternal.h"
#include "content/WorldBuilderShapes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace ak::content {

namespace {

constexpr float kHallX = 15.0f, kHallZ = 12.0f, kHallY = 8.0f;  // half width, half depth, height
constexpr float kStandRadius = 7.5f, kStandTop = 0.3f;
constexpr float kWindowHalf = 10.0f, kWindowLow = 1.0f, kWindowHigh = 6.5f;
const Quaternion kNone = Quaternion::identity();

TexturePtr nameBoard() {
    Canvas c(256, 32, Color(0.1f, 0.32f, 0.62f));
    c.fillRect(3, 3, 253, 29, Color(0.12f, 0.38f, 0.72f));
    const char* text = "GARASI ANTARKOTA";
    detail::paintLettering(c, text, (256 - detail::letteringWidth(text, 2)) * 0.5f, 9, 2, Color::white());
    return c.toTexture("tex/garage_board");
}

MeshPtr meshOf(const Geometry& g, const char* name) {
    MeshParts p;
    p[0] = g;
    return p.build(name);
}

}  // namespace

GarageScene buildGarage(World& world) {
    GarageScene out;
    World::Batch batch(world);
    WorldTextures& tex = WorldTextures::of(world);
    SceneObject* root = world.createObject("Garage");
    out.root = root;
    Transform* rt = &root->transform();
    auto object = [&](const char* name, Transform* parent = nullptr) {
        return world.createObject(name, parent ? parent : rt);
    };

    const MaterialPtr floorMat =
        litMaterial("Garage floor", tex.get("tex/roof_1"), Color(0.82f, 0.84f, 0.88f));
    const MaterialPtr plain = litMaterial("Garage paint", nullptr);
    const MaterialPtr grass = litMaterial("Garage yard", tex.get("tex/grass"));
    const MaterialPtr board = litMaterial("Garage board", nameBoard());
    const MaterialPtr glass = Material::create("Lit", Color(0.75f, 0.88f, 1.0f, 0.22f), "Garage window");
    glass->blend = BlendMode::Transparent;
    glass->doubleSided = true;

    // Floor and its collider.
    SceneObject* floor = object("Floor");
    MeshParts fp;
    fp[0].box({0, -0.1f, 0}, kNone, {2 * kHallX, 0.2f, 2 * kHallZ}, Color::white(), 4.0f);
    attachParts(*floor, fp, {floorMat}, "Garage floor");
    auto* fc = floor->addComponent<BoxCollider>();
    fc->setCenter({0, -0.1f, 0});
    fc->setSize({2 * kHallX, 0.2f, 2 * kHallZ});

    // Walls, ceiling and the window frame; the back wall (+z) is mostly window.
    SceneObject* hall = object("Hall");
    MeshParts hp(2);
    Geometry& w = hp[0];
    const Color wall(0.86f, 0.87f, 0.9f), skirting(0.25f, 0.27f, 0.3f), frame(0.2f, 0.22f, 0.25f),
        ceiling(0.92f, 0.92f, 0.9f);
    const float t = 0.3f;
    w.box({-kHallX - t * 0.5f, kHallY * 0.5f, 0}, kNone, {t, kHallY, 2 * kHallZ}, wall);
    w.box({kHallX + t * 0.5f, kHallY * 0.5f, 0}, kNone, {t, kHallY, 2 * kHallZ}, wall);
    w.box({0, kHallY * 0.5f, -kHallZ - t * 0.5f}, kNone, {2 * kHallX, kHallY, t}, wall);
    const float side = kHallX - kWindowHalf;
    const float zb = kHallZ + t * 0.5f;
    w.box({-kHallX + side * 0.5f, kHallY * 0.5f, zb}, kNone, {side, kHallY, t}, wall);
    w.box({kHallX - side * 0.5f, kHallY * 0.5f, zb}, kNone, {side, kHallY, t}, wall);
    w.box({0, kWindowLow * 0.5f, zb}, kNone, {2 * kWindowHalf, kWindowLow, t}, wall);
    w.box({0, (kWindowHigh + kHallY) * 0.5f, zb}, kNone, {2 * kWindowHalf, kHallY - kWindowHigh, t}, wall);
    w.box({0, kHallY + 0.15f, 0}, kNone, {2 * kHallX + 2 * t, 0.3f, 2 * kHallZ + 2 * t}, ceiling);
    for (int k = 0; k <= 5; ++k)
        w.box({-kWindowHalf + k * (2 * kWindowHalf / 5), (kWindowLow + kWindowHigh) * 0.5f, zb}, kNone,
              {0.16f, kWindowHigh - kWindowLow, t + 0.04f}, frame);
    w.box({0, (kWindowLow + kWindowHigh) * 0.5f, zb}, kNone, {2 * kWindowHalf, 0.12f, t + 0.04f}, frame);
    // Skirting along the walls, and lamp housings in the ceiling.
    w.box({-kHallX + 0.05f, 0.15f, 0}, kNone, {0.1f, 0.3f, 2 * kHallZ}, skirting);
    w.box({kHallX - 0.05f, 0.15f, 0}, kNone, {0.1f, 0.3f, 2 * kHallZ}, skirting);
    w.box({0, 0.15f, -kHallZ + 0.05f}, kNone, {2 * kHallX, 0.3f, 0.1f}, skirting);
    hp[1].box({0, (kWindowLow + kWindowHigh) * 0.5f, zb}, kNone,
              {2 * kWindowHalf, kWindowHigh - kWindowLow, 0.02f});
    attachParts(*hall, hp, {plain, glass}, "Garage hall");

    // The name over the window.
    SceneObject* sign = object("NameBoard");
    MeshParts sp;
    sp[0].box({0, 7.2f, kHallZ - 0.06f}, kNone, {8.0f, 1.0f, 0.08f});
    attachParts(*sign, sp, {board}, "Garage board");

    // A little of the yard outside the window: grass, a wall and a few trees.
    SceneObject* yard = object("Yard");
    MeshParts yp(2);
    yp[0].box({0, -0.3f, kHallZ + 60.0f}, kNone, {160.0f, 0.4f, 120.0f}, Color::white(), 8.0f);
    yp[1].box({0, 1.0f, kHallZ + 40.0f}, kNone, {120.0f, 2.0f, 0.4f}, Color(0.78f, 0.74f, 0.66f));
    for (int k = 0; k < 6; ++k) {
        const float x = -30.0f + 12.0f * k, z = kHallZ + 48.0f + 6.0f * (k % 2);
        yp[1].append(*MeshBuilder::cylinder(0.3f, 4.0f, 6), Matrix4x4::translate({x, 2.0f, z}),
                     Color(0.4f, 0.3f, 0.2f));
        yp[1].append(*MeshBuilder::sphere(3.0f, 8, 6), Matrix4x4::translate({x, 6.0f, z}),
                     Color(0.25f, 0.48f, 0.2f));
    }
    attachParts(*yard, yp, {grass, plain}, "Garage yard");

    // The turntable: a disc with a bright rim, turning; its collider on a still twin below.
    SceneObject* stand = object("Stand");
    Geometry disc;
    disc.append(*MeshBuilder::cylinder(kStandRadius, kStandTop, 40),
                Matrix4x4::translate({0, kStandTop * 0.5f, 0}), Color(0.3f, 0.31f, 0.34f));
    disc.append(*MeshBuilder::cylinder(kStandRadius + 0.12f, 0.1f, 40), Matrix4x4::translate({0, 0.05f, 0}),
                Color(0.85f, 0.7f, 0.2f));
    for (int k = 0; k < 8; ++k)
        disc.box(Quaternion::euler(0, k * 45.0f, 0) * Vector3(0, kStandTop + 0.004f, kStandRadius * 0.55f),
                 Quaternion::euler(0, k * 45.0f, 0), {0.12f, 0.01f, kStandRadius * 0.8f},
                 Color(0.5f, 0.52f, 0.56f));
    stand->addComponent<MeshRenderer>(meshOf(disc, "Turntable"), plain);
    SceneObject* point = object("DisplayPoint", &stand->transform());
    // A vehicle placed with this pose shows the camera its front and its door side.
    point->transform().setLocalPositionAndRotation({0, kStandTop, 0}, Quaternion::euler(0, 250, 0));
    SceneObject* base = object("StandCollider");
    const MeshPtr cyl = MeshBuilder::cylinder(kStandRadius, kStandTop, 40);
    auto shape = std::make_shared<PhysicsMesh>();
    for (const Vector3& v : cyl->vertices) shape->vertices.push_back(v + Vector3(0, kStandTop * 0.5f, 0));
    shape->indices = cyl->triangles;
    base->addComponent<MeshCollider>()->setMesh(shape);
    out.stand = stand;
    out.displayPoint = point;
    out.standRadius = kStandRadius;
    out.standTop = kStandTop;

    // The camera: from the front left, a little above a driver's eye, the whole bus in frame.
    SceneObject* camObj = object("GarageCamera");
    camObj->setTag("MainCamera");
    camObj->transform().setPosition({-9.5f, 3.6f, -10.8f});
    camObj->transform().lookAt({0.6f, 1.4f, 0.6f});
    auto* cam = camObj->addComponent<Camera>();
    cam->fieldOfView = 45.0f;
    cam->nearClipPlane = 0.3f;
    cam->farClipPlane = 400.0f;
    out.camera = cam;

    // Daylight through the window, and the hall's own lamps on the stand.
    SceneObject* sun = object("Sun");
    sun->transform().setRotation(Quaternion::euler(40, 200, 0));
    auto* sl = sun->addComponent<Light>();
    sl->type = LightType::Directional;
    sl->intensity = 0.9f;
    sl->color = Color(1.0f, 0.96f, 0.9f);
    sl->shadows = LightShadows::Soft;
    out.lights.push_back(sl);
    const Vector3 spots[] = {
        {-5, kHallY - 0.2f, -5}, {5, kHallY - 0.2f, -5}, {-5, kHallY - 0.2f, 5}, {5, kHallY - 0.2f, 5}};
    for (const Vector3& p : spots) {
        SceneObject* o = object("CeilingLight");
        o->transform().setPosition(p);
        o->transform().lookAt({0, 1.0f, 0});
        auto* l = o->addComponent<Light>();
        l->type = LightType::Spot;
        l->intensity = 1.6f;
        l->range = 18.0f;
        l->spotAngle = 70.0f;
        l->color = Color(1.0f, 0.97f, 0.92f);
        out.lights.push_back(l);
    }
    SceneObject* fill = object("FillLight");
    fill->transform().setPosition({-8, 5, -8});
    auto* fl = fill->addComponent<Light>();
    fl->type = LightType::Point;
    fl->intensity = 0.8f;
    fl->range = 22.0f;
    out.lights.push_back(fl);
    return out;
}

}  // namespace ak::content
