// The map icon: level above its object on the map-icon layer, switched by its flag, its enabled
// state and its object, one icon per copy; and drawn by a camera only through the culling mask.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/kits/MapMarker.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace ak {
namespace {

class MapMarkerTest : public ::testing::Test {
protected:
    void SetUp() override { registerComponent<MapMarker>("MapMarker"); }
    MapMarker* marked(const Vector3& at) {
        SceneObject* o = world.createObject("Halte");
        o->transform().setPosition(at);
        return o->addComponent<MapMarker>();
    }
    // A marker without an icon counts as not shown. Asking for activeInHierarchy also covers an
    // icon hidden because the object above it is inactive.
    static bool shown(const MapMarker& m) { return m.icon() && m.icon()->activeInHierarchy(); }
    World world;
};

TEST_F(MapMarkerTest, IconSitsLevelAboveItsObjectOnTheMapLayerAtItsOwnSize) {
    MapMarker* m = marked({10, 2, -4});
    ASSERT_NE(m->icon(), nullptr);
    SceneObject& icon = *m->icon();
    EXPECT_EQ(icon.layer(), MapMarker::kLayer);
    EXPECT_EQ(MapMarker::kLayerMask, 1u << 20);
    EXPECT_EQ(icon.transform().parent(), &m->transform());
    // The object's height of 2 plus the marker's default height of 25 gives 27.
    EXPECT_TRUE(Vector3::samePosition(icon.transform().position(), {10, 27, -4}));
    ASSERT_NE(icon.getComponent<MeshRenderer>(), nullptr);
    EXPECT_FALSE(icon.getComponent<MeshRenderer>()->castShadows) << "an icon must not shadow the street";

    // The object turns, grows and moves: the icon stays flat, the same size, over it.
    m->transform().setRotation(Quaternion::euler(30, 70, 10));
    // The icon is a child of this object and would inherit the uneven scale and the tilt, so the
    // marker has to cancel both for the checks below to hold.
    m->transform().setLocalScale({2, 3, 4});
    m->transform().setPosition({0, 0, 50});
    m->color = Color::red();
    // The new pose and colour are plain writes that reach the icon when a frame runs.
    world.runFrames(1, 0.1);
    EXPECT_TRUE(Vector3::samePosition(icon.transform().position(), {0, 25, 50}));
    EXPECT_TRUE(Quaternion::sameRotation(icon.transform().rotation(), Quaternion::identity()));
    const Vector3 s = icon.transform().lossyScale();
    // lossyScale is the scale in the world, parents included. Only x and z are compared, the two
    // directions in which the flat icon extends.
    EXPECT_NEAR(s.x, m->size, 1e-3f);
    EXPECT_NEAR(s.z, m->size, 1e-3f);
    EXPECT_EQ(icon.getComponent<MeshRenderer>()->sharedMaterial()->color, Color::red());
}

TEST_F(MapMarkerTest, ShownOnlyWhileActiveEnabledAndItsObjectActive) {
    MapMarker* m = marked({0, 0, 0});
    EXPECT_TRUE(shown(*m));
    m->setActive(false);
    EXPECT_FALSE(shown(*m)) << "setActive hides at once";
    m->setActive(true);
    EXPECT_TRUE(shown(*m));
    m->active = false;  // the plain field, as a scene or a sequence writes it
    // A write to the field calls nothing, so the icon follows only after a frame, unlike with
    // setActive above.
    world.runFrames(1, 0.1);
    EXPECT_FALSE(shown(*m));
    m->active = true;
    world.runFrames(1, 0.1);
    EXPECT_TRUE(shown(*m));

    m->setEnabled(false);
    EXPECT_FALSE(shown(*m));
    m->setActive(true);
    EXPECT_FALSE(shown(*m)) << "a disabled marker stays hidden whatever its flag";
    m->setEnabled(true);
    EXPECT_TRUE(shown(*m));
    // The flag is cleared before the marker goes off and on again, so showing the icon on every
    // enable would be caught.
    m->setActive(false);
    m->setEnabled(false);
    m->setEnabled(true);
    EXPECT_FALSE(shown(*m)) << "enabling again keeps the flag's word";

    m->setActive(true);
    // Now the flag and the enabled state both stay on, and the object alone decides.
    m->object().setActive(false);
    EXPECT_FALSE(shown(*m));
    m->object().setActive(true);
    EXPECT_TRUE(shown(*m));
}

TEST_F(MapMarkerTest, ACopyHasOneIconOfItsOwnAndRemovingTheMarkerRemovesIt) {
    MapMarker* m = marked({0, 0, 0});
    SceneObject* copy = world.instantiate(m->object(), {5, 0, 0}, Quaternion::identity());
    MapMarker* c = copy->getComponent<MapMarker>();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->icon(), nullptr);
    EXPECT_NE(c->icon(), m->icon());
    // Exactly one child: an icon copied along with the object and a second one made by the new
    // marker would give 2.
    EXPECT_EQ(copy->transform().childCount(), 1);
    EXPECT_TRUE(Vector3::samePosition(c->icon()->transform().position(), {5, 25, 0}));

    // Fetched beforehand because c must not be used once it is destroyed. The icon is still read
    // after the first frame but not after the second, by which time it has left the hierarchy.
    SceneObject* copyIcon = c->icon();
    world.destroy(c);
    world.runFrames(1, 0.1);
    EXPECT_FALSE(copyIcon->activeInHierarchy()) << "hidden as soon as its marker goes";
    world.runFrames(1, 0.1);
    EXPECT_EQ(copy->transform().childCount(), 0);
    // Removing the copy's marker must leave the original's icon in place.
    EXPECT_EQ(m->object().transform().childCount(), 1);
}

TEST_F(MapMarkerTest, BadSizeAndHeightAreReportedAndReplaced) {
    MapMarker* m = marked({0, 0, 0});
    m->size = -3.0f;
    m->height = std::nanf("");
    world.runFrames(1, 0.1);
    // The replacements are written back into the public fields: -3 becomes 1 and the height that
    // is not a number becomes 0, which puts the icon at the object's own position.
    EXPECT_FLOAT_EQ(m->size, 1.0f);
    EXPECT_FLOAT_EQ(m->height, 0.0f);
    EXPECT_TRUE(Vector3::samePosition(m->icon()->transform().position(), {0, 0, 0}));
}

// One off-screen picture from straight above: the icon shows only to a camera whose mask has
// the map layer, and not while the marker is off.
TEST(MapMarkerPicture, OnlyAMapCameraSeesTheIcon) {
    DisplayOptions o;
    o.headless = true;
    o.offscreen = true;
    o.width = 64;
    o.height = 64;
    // Declared before the world so that it is destroyed after it; the render system in that world
    // holds a plain pointer to this display.
    std::unique_ptr<Display> display = Display::create(o);
    if (!display->hasGL()) GTEST_SKIP() << "no EGL context on this machine";
    // This test does not use the fixture, so it registers the type itself.
    registerComponent<MapMarker>("MapMarker");
    World world;
    world.addSystem(std::make_unique<RenderSystem>(world, display.get()));

    SceneObject* cam = world.createObject("MapCamera");
    // Pitch 90 looks straight down from y = 100 over the origin, so the icon at y = 25 falls on
    // the middle of the picture.
    cam->transform().setPositionAndRotation({0, 100, 0}, Quaternion::euler(90, 0, 0));
    Camera* camera = cam->addComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 20;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color::black();
    MapMarker* m = world.createObject("Halte")->addComponent<MapMarker>();
    m->color = Color(0, 1, 0, 1);

    // Each call runs and presents a new frame before reading, so changes to the mask or the marker
    // made just before it are in the picture.
    auto centre = [&] {
        world.runFrames(1, 1.0 / 30);
        display->present();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(display->readFrame(rgba, w, h));
        // Four bytes a pixel, row by row: for 64 by 64 the middle pixel starts at (32 * 64 + 32) *
        // 4 = 8320.
        const size_t i = (static_cast<size_t>(h / 2) * w + w / 2) * 4;
        return std::vector<int>{rgba[i], rgba[i + 1], rgba[i + 2]};
    };
    camera->cullingMask = MapMarker::kLayerMask;
    const std::vector<int> map = centre();
    EXPECT_GT(map[1], 200);
    // Low red along with high green shows the marker's own colour, not merely something bright.
    EXPECT_LT(map[0], 40);
    camera->cullingMask = ~MapMarker::kLayerMask;
    EXPECT_LT(centre()[1], 40) << "a driving camera leaves the map layer out";
    // The mask is set back to the map layer first, so a dark middle can only come from switching
    // the marker off.
    camera->cullingMask = MapMarker::kLayerMask;
    m->setActive(false);
    EXPECT_LT(centre()[1], 40);
}

}  // namespace
}  // namespace ak
