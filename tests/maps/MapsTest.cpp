// Map rigs: heading-up and north-up following, and the dragged large map's limits.
#include <gtest/gtest.h>

#include <string>

#include "maps/CamMap.h"
#include "maps/MapPanelCamera.h"
#include "maps/MiniMapCam.h"
#include "maps/MiniMapCamCompas.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

using namespace ak;

// The bus stands at x 30, z -40 with a heading of 70 degrees, while both rigs start over the
// origin. Each must take over x and z but keep its own height, 120 and 50.
TEST(Maps, MinimapTurnsWithTheHeadingAndTheCompassNever) {
    World w;
    SceneObject* player = w.createObject("Bus");
    player->setTag("Player");
    player->transform().setPositionAndRotation({30, 2, -40}, Quaternion::euler(0, 70, 0));
    SceneObject* mini = w.createObject("MiniCam");
    mini->transform().setPosition({0, 120, 0});
    mini->addComponent<MiniMapCam>();
    SceneObject* compass = w.createObject("Compass");
    compass->transform().setPosition({0, 50, 0});
    compass->addComponent<MiniMapCamCompas>();
    w.runFrames(2, 0.02);
    EXPECT_TRUE(Vector3::samePosition(mini->transform().position(), {30, 120, -40}));
    // Looking down, the camera's up is the player's forward.
    Vector3 up = mini->transform().up();
    Vector3 fwd = player->transform().forward();
    // Both are unit vectors, so their dot product reaches 1 only when they point the same way.
    EXPECT_NEAR(Vector3::dot(up, fwd), 1.0f, 1e-4);
    EXPECT_TRUE(Vector3::samePosition(compass->transform().position(), {30, 50, -40}));
    EXPECT_TRUE(Quaternion::sameRotation(compass->transform().rotation(), Quaternion::identity()));
}

namespace {
// A map rig with a child camera, and a canvas holding one button over a full-screen picture. Tests
// press at (300, 500) to hit the button and at (900, 200) to miss it.
struct PanFixture : ::testing::Test {
    // Must stay the first member: members are initialised in the order of declaration, and input
    // and ui refer to systems added to this world.
    World w;
    InputSystem& input;
    UiSystem& ui;
    CamMap* map = nullptr;
    SceneObject* cam = nullptr;
    SceneObject* picture = nullptr;
    bool offAtStart = false;
    PanFixture()
        : input(w.addSystem(std::make_unique<InputSystem>())),
          ui(w.addSystem(std::make_unique<UiSystem>(w, AK_ASSET_DIR "/fonts"))) {
        registerInputTypes();
        registerUiTypes();
        // Both systems get the same size, so a scripted pointer position and a widget's rectangle
        // are in the same pixels.
        input.setScreenSize(1280, 720);
        ui.setScreenSize(1280, 720);
        SceneObject* rig = w.createObject("MapRig");
        cam = w.createObject("PanCam", &rig->transform());
        map = rig->addComponent<CamMap>();
        map->targetPanCam = cam;
        map->eventSystem = rig;
        map->PanLimitsLeftRight = {-50, 50};
        map->PanLimitsUpDown = {-30, 30};
        // A widget in the top-left quarter of the screen.
        SceneObject* canvas = w.createObject("Canvas");
        canvas->addComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
        SceneObject* button = w.createObject("CloseButton", &canvas->transform());
        auto* rt = button->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        // With anchors and pivot at the lower left corner, the button covers x 0 to 640 and y 360
        // to 720.
        rt->anchoredPosition = {0, 360};
        rt->sizeDelta = {640, 360};
        button->addComponent<Image>();
        // The map's picture under it, filling the screen.
        picture = w.createObject("MapPicture", &canvas->transform());
        // Siblings are drawn in order, so the picture, though created later, must move to index 0
        // or it would lie over the button.
        picture->transform().setSiblingIndex(0);
        auto* pr = picture->addComponent<RectTransform>();
        pr->anchorMin = {0, 0};
        pr->anchorMax = {1, 1};
        // With the anchors at opposite corners, a zero size difference means exactly the parent's
        // size.
        pr->sizeDelta = {0, 0};
        picture->addComponent<Image>();
        w.frame(0.02);
        // Read after the first frame, when the map has started, and before the next line turns the
        // camera on; the tests could not see it later.
        offAtStart = !cam->activeSelf();
        cam->setActive(true);  // as the open panel does
    }
    // Plays a whole drag as an input script: place the pointer, press, move once a frame, release.
    // The delta is per frame, not in total: {-40, 0} over 40 frames moves at frames 2 to 41, ends
    // 1600 pixels to the left and releases at frame 42. The extra three frames run the script to
    // its release.
    void drag(Vector2 from, Vector2 delta, int frames) {
        std::string s =
            "0 mouse move " + std::to_string(from.x) + " " + std::to_string(from.y) + "\n1 mouse down left\n";
        for (int i = 1; i <= frames; ++i)
            s += std::to_string(i + 1) + " mouse move " + std::to_string(from.x + delta.x * i) + " " +
                 std::to_string(from.y + delta.y * i) + "\n";
        s += std::to_string(frames + 2) + " mouse up left\n";
        input.play(InputScript::parse(s));
        w.runFrames(frames + 3, 0.02);
    }
};
}  // namespace

TEST_F(PanFixture, DraggingNeverLeavesTheLimitsAndFollowsTheFinger) {
    drag({900, 200}, {-40, 0}, 40);  // far to the left: the map follows, the camera goes right
    Vector3 p = cam->transform().localPosition();
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LE(p.x, 50.0f);
    // Pulling left and down sends the camera right and up, far enough to meet both upper limits,
    // 50 and 30.
    drag({900, 200}, {-200, -200}, 200);
    // Four more seconds without input: any motion left after the release must not carry the camera
    // past the limits.
    w.runFrames(200, 0.02);
    p = cam->transform().localPosition();
    EXPECT_FLOAT_EQ(p.x, 50.0f);
    EXPECT_FLOAT_EQ(p.y, 30.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    EXPECT_TRUE(offAtStart) << "the child camera is off until the panel shows it";
}

TEST_F(PanFixture, TheMapPicturePansTheCloseButtonDoesNotAndAClosedMapNever) {
    map->dragSurface = picture;
    drag({300, 500}, {5, 2}, 30);  // on the button, over the picture
    EXPECT_TRUE(map->uiBlocking);
    EXPECT_FLOAT_EQ(map->velocityPanX, 0.0f);
    drag({900, 200}, {-5, 0}, 30);  // on the picture only
    EXPECT_FALSE(map->uiBlocking);
    EXPECT_GT(cam->transform().localPosition().x, 0.0f);

    // The panel's camera switch: shown with the panel, off with it; a closed map does not pan.
    SceneObject* panel = w.createObject("PanelMap");
    // Off before the component is added, so the component first comes on when its mapCamera is
    // already set.
    panel->setActive(false);
    panel->addComponent<MapPanelCamera>()->mapCamera = cam;
    panel->setActive(true);
    EXPECT_TRUE(cam->activeSelf());
    panel->setActive(false);
    EXPECT_FALSE(cam->activeSelf());
    // Compared with its value before the drag and not with zero, since the earlier pan may have
    // left some speed behind.
    const float before = map->velocityPanX;
    drag({900, 200}, {-5, 0}, 30);
    EXPECT_FLOAT_EQ(map->velocityPanX, before);
}

// No dragSurface is set here, so the button must block the pan without one.
TEST_F(PanFixture, NoPanWhileThePointerIsOverAWidget) {
    drag({300, 500}, {5, 2}, 30);  // stays over the widget
    EXPECT_TRUE(map->uiBlocking);
    EXPECT_FLOAT_EQ(map->velocityPanX, 0.0f);
    EXPECT_TRUE(Vector3::samePosition(cam->transform().localPosition(), Vector3::zero()));
}
