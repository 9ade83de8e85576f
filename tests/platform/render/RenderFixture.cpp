// The shared display and scene helpers of the render tests.
#include "RenderFixture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace ak::test {

// Keeps one display for the whole process and builds a fresh world on it for each test. The
// display is made on first use and handed out as a plain pointer that callers do not own. A test
// adds objects through the helpers, calls frame() to run the world and copy the screen into rgba,
// and then reads colours with pixel() or pixelAt(); the reads are valid only after a frame. The
// world is dropped after each test, while the display stays.
Display* sharedDisplay() {
    static std::unique_ptr<Display> display = [] {
        DisplayOptions o;
        o.headless = true;
        o.offscreen = true;
        o.width = 160;
        o.height = 120;
        return Display::create(o);
    }();
    return display.get();
}

void RenderScene::SetUp() {
    display = sharedDisplay();
    // A skip leaves SetUp here, so world stays null and the test body does not run; resetting the
    // null pointer in TearDown does no harm.
    if (!display->hasGL()) GTEST_SKIP() << "no EGL context on this machine (surfaceless Mesa missing)";
    // An earlier test may have left the shared display at another size.
    display->resize(160, 120);
    world = std::make_unique<World>();
    // The world owns the render system; renderer is a plain pointer into it and must be fetched
    // again whenever a test replaces the world.
    renderer = &world->addSystem(std::make_unique<RenderSystem>(*world, display));
    // Fog would tint distant pixels, so tests that want it switch it on.
    renderer->settings().fog = false;
}

void RenderScene::TearDown() {
    world.reset();
}

SceneObject* RenderScene::addCamera(const Vector3& pos, const Vector3& euler, float fov) {
    SceneObject* o = world->createObject("Camera");
    o->setTag("MainCamera");
    o->transform().setPositionAndRotation(pos, Quaternion::euler(euler));
    o->addComponent<Camera>()->fieldOfView = fov;
    return o;
}

SceneObject* RenderScene::addBox(const Vector3& pos, const Vector3& size, const Color& c,
                                 const char* shader) {
    SceneObject* o = world->createObject("Box");
    o->transform().setPosition(pos);
    o->addComponent<MeshRenderer>(MeshBuilder::box(size), Material::create(shader, c));
    return o;
}

SceneObject* RenderScene::addSun(const Vector3& euler, float intensity, LightShadows shadows) {
    SceneObject* o = world->createObject("Sun");
    o->transform().setRotation(Quaternion::euler(euler));
    Light* l = o->addComponent<Light>();
    l->type = LightType::Directional;
    l->intensity = intensity;
    l->shadows = shadows;
    return o;
}

SceneObject* RenderScene::addQuad(const Vector3& pos, float size, MaterialPtr material) {
    SceneObject* o = world->createObject("Quad");
    o->transform().setPosition(pos);
    // The plane faces +y; pitching it up by 90 degrees turns its face to -z, its uv v to +y.
    o->transform().setRotation(Quaternion::euler(-90, 0, 0));
    o->addComponent<MeshRenderer>(MeshBuilder::plane(size, size), std::move(material));
    return o;
}

void RenderScene::frame() {
    world->frame(1.0 / 30);
    display->present();
    // ASSERT needs a function that returns void, which is why the pixels are left in members.
    ASSERT_TRUE(display->readFrame(rgba, width, height));
}

Rgba RenderScene::pixel(int x, int y) const {
    // Rows start at the bottom, four bytes to a pixel: (12, 22) at width 160 begins at byte 14128.
    // Nothing checks the range, so callers must stay inside the frame.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Rgba RenderScene::pixelAt(const Camera& cam, const Vector3& world) const {
    const Vector3 sp = cam.worldToScreenPoint(world);
    // A point outside the view is moved to the nearest edge pixel, so a test must make sure that
    // its point is on screen.
    const int x = std::clamp(static_cast<int>(sp.x), 0, width - 1),
              y = std::clamp(static_cast<int>(sp.y), 0, height - 1);
    return pixel(x, y);
}

void RenderScene::save(const std::string& name) const {
    const std::string path = std::string(AK_BINARY_DIR) + "/render-" + name + ".png";
    display->saveFrame(path);
}

}  // namespace ak::test
