// Camera matrices and conversions, and the per-camera calls, with no GL at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"

namespace ak::test {

namespace {

std::vector<std::string>* g_calls = nullptr;

// Writes down each render call it gets, with the camera being drawn at that moment.
class CallLog : public Component {
public:
    std::string label;
    void note(const char* what) {
        if (!g_calls) return;
        Camera* c = Camera::current();
        g_calls->push_back(label + "." + what + "@" + (c ? c->name() : std::string("none")));
    }
    void onPreCull() override { note("preCull"); }
    void onPreRender() override { note("preRender"); }
    void onPostRender() override { note("postRender"); }
    void onWillRenderObject() override { note("willRender"); }
};

struct Headless : ::testing::Test {
    World world;
    RenderSystem* rs = nullptr;
    std::vector<std::string> calls;
    void SetUp() override {
        rs = &world.addSystem(std::make_unique<RenderSystem>(world, nullptr));
        g_calls = &calls;
    }
    void TearDown() override { g_calls = nullptr; }
    Camera* camera(const char* name, const Vector3& pos, const Vector3& euler = {}) {
        SceneObject* o = world.createObject(name);
        o->transform().setPositionAndRotation(pos, Quaternion::euler(euler));
        o->addComponent<CallLog>()->label = name;
        return o->addComponent<Camera>();
    }
    SceneObject* box(const char* name, const Vector3& pos) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(pos);
        o->addComponent<MeshRenderer>(MeshBuilder::box(), Material::create("Lit"));
        o->addComponent<CallLog>()->label = name;
        return o;
    }
};

void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(Headless, CallbacksComeInOrderForWhatEachCameraSees) {
    camera("Front", {0, 0, -10});
    Camera* back = camera("Back", {0, 0, 10}, {0, 180, 0});
    back->depth = 1;
    box("Ahead", {0, 0, -5});    // seen by both
    box("Behind", {0, 0, -20});  // behind Front, so only Back sees it
    world.frame(0.02);
    const std::vector<std::string> expected = {
        "Front.preCull@Front",    "Ahead.willRender@Front", "Front.preRender@Front",
        "Front.postRender@Front", "Back.preCull@Back",      "Ahead.willRender@Back",
        "Behind.willRender@Back", "Back.preRender@Back",    "Back.postRender@Back"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Camera::current(), nullptr);
    EXPECT_EQ(rs->stats().cameras, 2);
}

TEST_F(Headless, CullingMaskAndInactiveObjectsKeepRenderersOut) {
    Camera* cam = camera("Cam", {0, 0, -10});
    SceneObject* water = box("Water", {0, 0, 0});
    water->setLayer(4);
    SceneObject* hidden = box("Hidden", {1, 0, 0});
    cam->cullingMask = ~(1u << 4);
    hidden->setActive(false);
    world.frame(0.02);
    for (const std::string& c : calls) {
        EXPECT_EQ(c.find("Water."), std::string::npos) << c;
        EXPECT_EQ(c.find("Hidden."), std::string::npos) << c;
    }
    EXPECT_FALSE(water->getComponent<MeshRenderer>()->isVisible());
    cam->cullingMask = ~0u;
    world.frame(0.02);
    EXPECT_TRUE(water->getComponent<MeshRenderer>()->isVisible());
}

TEST_F(Headless, DisabledCameraRendersOnDemandIntoItsTexture) {
    camera("Main", {0, 0, -10});
    Camera* mirror = camera("Mirror", {0, 0, 10}, {0, 180, 0});
    mirror->targetTexture = RenderTexture::create(256, 256, 16);
    mirror->setEnabled(false);
    box("Thing", {0, 0, 0});
    // Drawn from inside the main camera's "about to draw" call, as a mirror does.
    struct Trigger : Component {
        Camera* cam = nullptr;
        void onWillRenderObject() override {
            if (Camera::current() && Camera::current()->name() == "Main") cam->render();
        }
    };
    world.find("Thing")->addComponent<Trigger>()->cam = mirror;
    world.frame(0.02);
    EXPECT_EQ(mirror->targetTexture->renderCount(), 1u);
    // The nested camera ran its calls inside the outer one's, and the outer one came back.
    const std::vector<std::string> expected = {"Main.preCull@Main",       "Thing.willRender@Main",
                                               "Mirror.preCull@Mirror",   "Thing.willRender@Mirror",
                                               "Mirror.preRender@Mirror", "Mirror.postRender@Mirror",
                                               "Main.preRender@Main",     "Main.postRender@Main"};
    EXPECT_EQ(calls, expected);
}

TEST_F(Headless, WorldToCameraLooksDownMinusZAndScreenPointsRoundTrip) {
    Camera* cam = camera("Cam", {0, 2, -10});
    cam->fieldOfView = 60;
    const Matrix4x4 v = cam->worldToCameraMatrix();
    expectNear(v.multiplyPoint3x4({0, 2, 0}), {0, 0, -10});
    expectNear(v.multiplyPoint3x4({1, 2, -10}), {1, 0, 0});  // x stays right
    // Straight ahead is the middle of the 1280 x 720 screen, 10 m deep.
    expectNear(cam->worldToScreenPoint({0, 2, 0}), {640, 360, 10});
    // Up on screen is up in the world; the top edge is at tan(30) * depth.
    EXPECT_NEAR(cam->worldToScreenPoint({0, 2 + 10 * std::tan(30 * kDeg2Rad), 0}).y, 720, 0.5f);
    for (const Vector3 sp : {Vector3{100, 50, 5}, Vector3{1200, 700, 40}, Vector3{640, 360, 1}}) {
        const Vector3 w = cam->screenToWorldPoint(sp);
        expectNear(cam->worldToScreenPoint(w), sp, 2e-2f);
        const Ray r = cam->screenPointToRay(sp);
        const Vector3 onRay = r.origin + r.direction * Vector3::distance(r.origin, w);
        expectNear(onRay, w, 2e-2f);
    }
    EXPECT_NEAR(cam->aspect(), 1280.0f / 720.0f, 1e-5f);
}

TEST_F(Headless, OverriddenMatricesHoldUntilReset) {
    Camera* cam = camera("Cam", {0, 0, 0});
    const Matrix4x4 standard = cam->projectionMatrix();
    const Matrix4x4 mirrored = standard * Matrix4x4::scale({-1, 1, 1});
    cam->setProjectionMatrix(mirrored);
    cam->fieldOfView = 90;  // ignored while overridden
    EXPECT_EQ(cam->projectionMatrix(), mirrored);
    EXPECT_NEAR(cam->worldToScreenPoint({1, 0, 10}).x,
                640 - 1 / std::tan(30 * kDeg2Rad) / cam->aspect() / 10 * 640, 0.5f);
    cam->resetProjectionMatrix();
    EXPECT_EQ(cam->projectionMatrix(),
              Matrix4x4::perspective(90, cam->aspect(), cam->nearClipPlane, cam->farClipPlane));
    const Matrix4x4 view = Matrix4x4::translate({0, 0, -3});
    cam->setWorldToCameraMatrix(view);
    cam->transform().setPosition({50, 50, 50});
    EXPECT_EQ(cam->worldToCameraMatrix(), view);
    expectNear(cam->viewPosition(), {0, 0, 3});
    cam->resetWorldToCameraMatrix();
    expectNear(cam->viewPosition(), {50, 50, 50});
    cam->setAspect(2);
    EXPECT_EQ(cam->aspect(), 2);
    cam->resetAspect();
    EXPECT_NEAR(cam->aspect(), 1280.0f / 720.0f, 1e-5f);
}

TEST_F(Headless, ObliqueMatrixPutsTheNearPlaneOnTheClipPlane) {
    Camera* cam = camera("Cam", {0, 0, 0});
    // Camera space plane z = -5 (5 m ahead), keeping what is beyond: normal (0, 0, -1), d = -5.
    const Matrix4x4 m = cam->calculateObliqueMatrix({0, 0, -1, -5});
    auto ndcZ = [&](const Vector3& p) {
        const Vector4 c = m * Vector4(p.x, p.y, p.z, 1);
        return c.z / c.w;
    };
    EXPECT_NEAR(ndcZ({0, 0, -5}), -1, 1e-4f);
    EXPECT_NEAR(ndcZ({2, 1, -5}), -1, 1e-4f);
    EXPECT_LT(ndcZ({0, 0, -4}), -1);                  // in front of the plane: clipped
    EXPECT_GT(ndcZ({0, 0, -50}), ndcZ({0, 0, -10}));  // depth still grows with distance
    EXPECT_LE(ndcZ({0, 0, -cam->farClipPlane}), 1.0001f);
    // x and y are untouched.
    const Matrix4x4 p = cam->projectionMatrix();
    for (int r : {0, 1, 3})
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m.at(r, c), p.at(r, c));
}

TEST_F(Headless, MainCameraIsTheEnabledOneTaggedMainCamera) {
    Camera* a = camera("A", {0, 0, 0});
    Camera* b = camera("B", {0, 0, 0});
    EXPECT_EQ(Camera::main(world), nullptr);
    a->object().setTag("MainCamera");
    b->object().setTag("MainCamera");
    EXPECT_EQ(Camera::main(world), a);
    a->setEnabled(false);
    EXPECT_EQ(Camera::main(world), b);
}

// Under a pixel across at its distance a renderer is left out of a perspective view, whatever
// its size; an orthographic view (a map) keeps it.
TEST_F(Headless, RenderersUnderAPixelAcrossAreLeftOut) {
    Camera* cam = camera("Cam", {0, 0, -10});
    struct Case {
        float scale, z;
        bool seen;
    } cases[] = {
        {0.01f, -9, true},    // 1.7 cm at 1 m: about 11 pixels
        {0.01f, 20, false},   // at 30 m: a third of a pixel
        {1.0f, 190, true},    // a metre box at 200 m: about 5 pixels
        {40.0f, 2000, true},  // a building at 2 km: about 20
    };
    std::vector<SceneObject*> boxes;
    for (const Case& c : cases) {
        SceneObject* o = box("Box", {0, 0, c.z});
        o->transform().setLocalScale(Vector3(c.scale, c.scale, c.scale));
        boxes.push_back(o);
    }
    cam->farClipPlane = 5000;
    world.frame(0.02);
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i]->getComponent<MeshRenderer>()->isVisible(), cases[i].seen) << "case " << i;
    cam->orthographic = true;
    cam->orthographicSize = 2;
    world.frame(0.02);
    EXPECT_TRUE(boxes[1]->getComponent<MeshRenderer>()->isVisible());
}

TEST_F(Headless, RenderersMovedByGameCodeAreCulledWhereTheyAreNow) {
    camera("Cam", {0, 0, -10});
    SceneObject* b = box("Mover", {0, 0, 0});
    world.frame(0.02);
    EXPECT_TRUE(b->getComponent<MeshRenderer>()->isVisible());
    b->transform().setPosition({0, 0, -30});  // behind the camera
    world.frame(0.02);
    EXPECT_FALSE(b->getComponent<MeshRenderer>()->isVisible());
    const Bounds bb = b->getComponent<MeshRenderer>()->bounds();
    expectNear(bb.center, {0, 0, -30});
    expectNear(bb.extents, {0.5f, 0.5f, 0.5f});
    // A parent moving counts too.
    SceneObject* parent = world.createObject("Parent");
    b->transform().setParent(&parent->transform());
    parent->transform().setPosition({0, 0, 30});
    world.frame(0.02);
    EXPECT_TRUE(b->getComponent<MeshRenderer>()->isVisible());
}

TEST_F(Headless, DestroyedCamerasAndRenderersLeaveTheRenderer) {
    Camera* cam = camera("Cam", {0, 0, -10});
    SceneObject* b = box("Gone", {0, 0, 0});
    world.frame(0.02);
    world.destroy(b);
    world.destroy(&cam->object());
    world.frame(0.02);
    calls.clear();
    world.frame(0.02);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(rs->stats().cameras, 0);
}

TEST(RendererGone, ComponentsOutliveTheRendererSafely) {
    auto world = std::make_unique<World>();
    auto rs = std::make_unique<RenderSystem>(*world, nullptr);
    RenderSystem* raw = rs.get();
    world->addSystem(std::move(rs));
    SceneObject* o = world->createObject("Box");
    o->addComponent<MeshRenderer>(MeshBuilder::box(), Material::create("Lit"));
    o->addComponent<Camera>();
    world->frame(0.02);
    EXPECT_EQ(raw->stats().cameras, 1);
    world.reset();  // objects and the renderer go in whatever order the world picks
    SUCCEED();
}

}  // namespace ak::test
