// Canvas scaling, anchored rectangles and hit tests.
#include <cmath>
#include <functional>

#include "UiTestSupport.h"
#include "platform/ui/CanvasGroup.h"

namespace ak::test {
namespace {

// On a 1280 by 720 screen the width ratio is 1280 / 800 = 1.6 and the height ratio 720 / 600 =
// 1.2. Match 0 takes the width and 1 the height, Expand takes the smaller ratio and Shrink the
// larger. Halfway is the geometric mean, about 1.386; the plain average of 1.4 would fail.
TEST(CanvasScaleTest, FollowsTheScreenAgainstTheReferenceSize) {
    using M = Canvas::MatchMode;
    struct Case {
        M mode;
        float match;
        float want;
    };
    const Case cases[] = {{M::MatchWidthOrHeight, 0, 1.6f},
                          {M::MatchWidthOrHeight, 1, 1.2f},
                          {M::MatchWidthOrHeight, 0.5f, std::sqrt(1.6f * 1.2f)},
                          {M::Expand, 0, 1.2f},
                          {M::Shrink, 0, 1.6f}};
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.referenceResolution = {800, 600};
        canvas.screenMatchMode = c.mode;
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.scaleFor(1280, 720), c.want, 1e-5f) << int(c.mode) << " " << c.match;
    }
    // A constant pixel size ignores the screen and returns the factor as set.
    Canvas fixed;
    fixed.scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    fixed.scaleFactor = 2;
    EXPECT_EQ(fixed.scaleFor(1280, 720), 2.0f);
    // A reference size of zero would mean dividing by zero, so the scale falls back to 1.
    Canvas broken;
    broken.referenceResolution = {0, 0};
    EXPECT_EQ(broken.scaleFor(1280, 720), 1.0f);
}

using LayoutTest = UiFixture;

// The panel spans (100, 100) to (500, 300). Offsets are measured from the anchors, here the
// panel's corners: the stretched child runs from (110, 120) to (470, 260), which is 360 by 140.
TEST_F(LayoutTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    SceneObject* panel = widget("Panel", {100, 100, 400, 200});
    SceneObject* stretched = widget("Stretched", {}, panel);
    RectTransform* s = stretched->getComponent<RectTransform>();
    s->anchorMin = {0, 0};
    s->anchorMax = {1, 1};
    s->sizeDelta = {};
    s->anchoredPosition = {};
    s->setOffsetMin({10, 20});
    s->setOffsetMax({-30, -40});
    SceneObject* centred = widget("Centred", {}, panel);
    RectTransform* c = centred->getComponent<RectTransform>();
    // Both anchors meet at the panel's centre, (300, 200), and the position of (5, 5) puts the
    // pivot at (305, 205). As the pivot is the lower-right corner, the rectangle extends 50 to the
    // left and starts at x 255.
    c->anchorMin = c->anchorMax = {0.5f, 0.5f};
    c->pivot = {1, 0};
    c->anchoredPosition = {5, 5};
    c->sizeDelta = {50, 20};
    ui.layoutNow();
    EXPECT_EQ(s->screenBounds(), (Rect{110, 120, 360, 140}));
    EXPECT_EQ(s->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(s->offsetMax(), Vector2(-30, -40));
    EXPECT_EQ(c->screenBounds(), (Rect{255, 205, 50, 20}));
    EXPECT_EQ(c->screenPivot(), Vector2(305, 205));

    // A canvas twice the pixel size doubles everything on the screen.
    canvas->getComponent<Canvas>()->scaleFactor = 2;
    // Screen bounds follow the canvas scale, but `rect()` stays in canvas units: the stretched
    // child still reports the numbers it had before the factor changed.
    ui.layoutNow();
    EXPECT_EQ(c->screenBounds(), (Rect{510, 410, 100, 40}));
    EXPECT_EQ(s->rect(), (Rect{110, 120, 360, 140}));
}

// A and B overlap from 100 to 200 on both axes, so (150, 150) shows which sibling wins. A child
// lies above its parent, but below a later sibling of that parent.
TEST_F(LayoutTest, LaterSiblingsAreOnTopAndInactiveOnesAreNotThere) {
    SceneObject* a = widget("A", {0, 0, 200, 200});
    SceneObject* b = widget("B", {100, 100, 200, 200});
    SceneObject* child = widget("AChild", {50, 50, 20, 20}, a);
    EXPECT_EQ(ui.raycast({150, 150}), b);
    EXPECT_EQ(ui.raycast({60, 60}), child);
    EXPECT_EQ(ui.raycast({250, 250}), b);
    EXPECT_EQ(ui.raycast({350, 350}), nullptr);
    b->setActive(false);
    EXPECT_EQ(ui.raycast({150, 150}), a);
    // Clearing `raycastTarget` takes only A itself out of the hit test; its child still catches
    // the pointer.
    a->getComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(ui.raycast({150, 150}), nullptr);
    EXPECT_EQ(ui.raycast({60, 60}), child);
}

TEST_F(LayoutTest, ATurnedWidgetIsHitWhereItIsDrawn) {
    SceneObject* w = widget("Wheel", {590, 310, 100, 100});
    // Moving the pivot to the middle changes what the position refers to, so the position becomes
    // the centre, (640, 360), and the square stays where it was.
    w->getComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    w->getComponent<RectTransform>()->anchoredPosition = {640, 360};
    w->transform().setLocalEulerAngles({0, 0, 45});
    ui.layoutNow();
    EXPECT_EQ(ui.raycast({640, 360}), w);
    // This point is 45 off on both axes, about 63.6 from the centre. Along that diagonal the
    // turned square reaches only 50, while along the x axis it reaches about 70.7.
    EXPECT_EQ(ui.raycast({685, 405}), nullptr);  // the corner of the unturned square
    EXPECT_EQ(ui.raycast({705, 360}), w);        // the turned corner reaches 70 pixels out
    EXPECT_NEAR(w->getComponent<RectTransform>()->screenPivot().x, 640.0f, 1e-4f);
}

// No layout or frame is asked for here, so reading the rectangle has to bring the layout up to
// date itself. `screenPoint` takes a fraction of the rectangle: its middle is (100 + 100, 40 +
// 100).
TEST_F(LayoutTest, ARectangleReadBeforeAnyFrameIsLaidOutOnTheSpot) {
    // As the steering wheel reads its centre when first enabled, before anything was drawn.
    SceneObject* w = widget("Wheel", {100, 40, 200, 200});
    EXPECT_EQ(w->getComponent<RectTransform>()->screenPivot(), Vector2(100, 40));
    EXPECT_EQ(w->getComponent<RectTransform>()->screenPoint({0.5f, 0.5f}), Vector2(200, 140));
}

// Both widgets cover the same pixels on different canvases, so only the sorting order decides. At
// 5 the new canvas is above the fixture's, at -1 below it, although it was created later.
TEST_F(LayoutTest, HigherCanvasesTakeThePointerFirst) {
    SceneObject* below = widget("Below", {0, 0, 100, 100});
    SceneObject* top = world.createObject("Top");
    Canvas* c = top->addComponent<Canvas>();
    c->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    c->sortingOrder = 5;
    SceneObject* over = widget("Over", {0, 0, 100, 100}, top);
    EXPECT_EQ(ui.raycast({50, 50}), over);
    c->sortingOrder = -1;
    ui.layoutNow();
    EXPECT_EQ(ui.raycast({50, 50}), below);
}

// The layout is kept from frame to frame and only redone when what it was made from changed:
// each kind of change must still show in the next frame's hit tests.
TEST(LayoutKeptTest, EveryKindOfChangeReachesTheNextFrame) {
    // The fixture is used here as a plain object, so that each case can build a scene of its own
    // within one test. GoogleTest leaves `TestBody` pure virtual, hence the empty override.
    struct Scene : UiFixture {
        void TestBody() override {}
        SceneObject* back = nullptr;
        SceneObject* panel = nullptr;
        Scene() {
            // Back and Panel share one rectangle, with Panel on top as the later sibling. Anything
            // that hides, lowers or opens Panel therefore shows up as a hit on Back.
            back = widget("Back", {590, 310, 100, 100});
            panel = widget("Panel", {590, 310, 100, 100});
            panel->addComponent<CanvasGroup>();
        }
        RectTransform& rt() { return *panel->getComponent<RectTransform>(); }
    };
    // `centre` lies on both widgets and `right` on neither. Panel covers x 590 to 690 and gets to
    // 800 only when moved to 760, or when made three times as wide, to reach 890.
    const Vector2 centre{640, 360}, right{800, 360};
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        Vector2 probe;
        const char* hit;  // null: nothing there
    };
    const Case cases[] = {
        {"position",
         [](Scene& s) {
             s.rt().anchoredPosition = {760, 310};
         },
         right, "Panel"},
        {"size",
         [](Scene& s) {
             s.rt().sizeDelta = {300, 100};
         },
         right, "Panel"},
        {"scale",
         [](Scene& s) {
             s.panel->transform().setLocalScale({3, 1, 1});
         },
         right, "Panel"},
        {"new child",
         [](Scene& s) {
             s.widget("Cover", {780, 350, 40, 40});
         },
         right, "Cover"},
        {"child brought in",
         [](Scene& s) {
             SceneObject* loose = s.world.createObject("Loose");
             RectTransform* r = loose->addComponent<RectTransform>();
             r->anchorMin = r->anchorMax = r->pivot = {0, 0};
             r->anchoredPosition = {780, 350};
             r->sizeDelta = {40, 40};
             loose->addComponent<Image>();
             // The object spends a frame outside the canvas first, so that the change under test
             // is the new parent alone and not the creation of the object.
             s.step();
             loose->transform().setParent(&s.canvas->transform());
         },
         right, "Loose"},
        {"hidden", [](Scene& s) { s.panel->setActive(false); }, centre, "Back"},
        {"sibling order", [](Scene& s) { s.panel->transform().setSiblingIndex(0); }, centre, "Back"},
        {"group lets through", [](Scene& s) { s.panel->getComponent<CanvasGroup>()->blocksRaycasts = false; },
         centre, "Back"},
        {"group switched off",
         [](Scene& s) {
             s.back->addComponent<CanvasGroup>()->blocksRaycasts = false;
             // The frame in between lets the kept layout take in the group that lets the pointer
             // through. Switching the group off must then undo that, or the probe would find
             // nothing once Panel is hidden.
             s.step();
             s.back->getComponent<CanvasGroup>()->setEnabled(false);
             s.panel->setActive(false);
         },
         centre, "Back"},
        {"canvas scale", [](Scene& s) { s.canvas->getComponent<Canvas>()->scaleFactor = 2; }, centre,
         nullptr},
        {"canvas gone", [](Scene& s) { s.canvas->getComponent<Canvas>()->setEnabled(false); }, centre,
         nullptr},
    };
    for (const Case& c : cases) {
        Scene s;
        // The scene has to settle and be hit as expected before the change; otherwise a case could
        // pass without its change having had any effect. After the change a single frame must be
        // enough.
        s.step(2);
        ASSERT_EQ(s.ui.raycast(centre), s.panel) << c.what;
        ASSERT_EQ(s.ui.raycast(right), nullptr) << c.what;
        c.change(s);
        s.step();
        SceneObject* got = s.ui.raycast(c.probe);
        EXPECT_EQ(got ? got->name() : "nothing", c.hit ? c.hit : "nothing") << c.what;
    }
}

}  // namespace
}  // namespace ak::test
