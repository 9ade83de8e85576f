// Buttons, opacity groups, drags, on-screen axis buttons and sliders driven by input scripts.
#include "UiTestSupport.h"
#include "platform/core/Log.h"
#include "platform/input/AxisTouchButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Slider.h"

namespace ak::test {
namespace {

// Drives the interface with scripted touches, mouse moves and keys, then checks what came out: the
// counters of a bound Target, a list of recorded events, or the value of an input axis. A test
// places widgets on the fixture's canvas, plays a script whose frame numbers count from the moment
// it is played, and steps at least as many frames as the script uses before looking. ButtonTest
// binds clicks to one shared Target, DragTest writes each event down as text, and PedalTest reads
// the axis its widgets feed.
struct ButtonTest : UiFixture {
    Target* target = world.createObject("Manager")->addComponent<Target>();

    // The binding goes in as the first entry of onClick, which lets a test append further bindings
    // or redirect onClick[0]. An empty arg suits operations such as Hit that take none.
    Button* button(const std::string& name, Rect r, const char* op, Value arg = {}) {
        Button* b = widget(name, r)->addComponent<Button>();
        b->onClick.push_back({Ref<Component>(target), op, arg});
        return b;
    }
};

TEST_F(ButtonTest, AClickCallsTheBoundOperationsWithTheirArgument) {
    Button* b = button("Pay", {100, 100, 200, 80}, "Pay", 5);
    b->onClick.push_back({Ref<Component>(target), "Hit", {}});
    tap({150, 120});
    EXPECT_EQ(target->paid, std::vector<int>{5});
    EXPECT_EQ(target->hits, 1);

    // The mouse is a finger too.
    play("0 mouse move 290 170\n0 mouse down left\n1 mouse up left\n");
    // Two steps cover script frames 0 and 1, the press and the release; (290, 170) lies inside the
    // button, which spans 100 to 300 by 100 to 180.
    step(2);
    EXPECT_EQ(target->paid, (std::vector<int>{5, 5}));
}

TEST_F(ButtonTest, OnlyAPressAndReleaseOverTheButtonIsAClick) {
    button("Hit", {100, 100, 200, 80}, "Hit");
    tap({150, 120}, {400, 400});  // slid off before lifting
    tap({400, 400}, {150, 120});  // slid on
    // One unit left of the edge at x = 100, so it misses, while the corner point (100, 100) itself
    // counts as inside.
    tap({99, 120});
    EXPECT_EQ(target->hits, 0);
    tap({100, 100});
    EXPECT_EQ(target->hits, 1);
}

TEST_F(ButtonTest, TheTopmostWidgetTakesTheClick) {
    Button* under = button("Under", {0, 0, 200, 200}, "Pay", 1);
    // Created after its sibling, so it lies on top where the two overlap, from (100, 100) to (200,
    // 200).
    Button* over = button("Over", {100, 100, 200, 200}, "Pay", 2);
    tap({150, 150});
    over->setEnabled(false);  // its picture still covers the one below
    tap({150, 150});
    over->object().setActive(false);
    tap({150, 150});
    under->interactable = false;
    tap({150, 150});
    // Four taps at one point give two payments: 2 from the upper button, nothing while it is
    // disabled but still covering, 1 from the lower button once the upper is inactive, and nothing
    // when the lower is not interactable.
    EXPECT_EQ(target->paid, (std::vector<int>{2, 1}));
}

TEST_F(ButtonTest, AnOpacityGroupCanLetThePointerThroughOrStopItsButtons) {
    Button* behind = button("Behind", {0, 0, 300, 300}, "Pay", 1);
    // The panel has no Image of its own, so only the front button stands between the pointer and
    // the button behind.
    SceneObject* panel = widget("Panel", {0, 0, 300, 300}, nullptr, false);
    Button* front = widget("Front", {50, 50, 100, 100}, panel)->addComponent<Button>();
    front->onClick.push_back({Ref<Component>(target), "Pay", 2});
    CanvasGroup* group = panel->addComponent<CanvasGroup>();

    tap({100, 100});
    group->interactable = false;
    tap({100, 100});  // pressed but not used: the panel's button stays quiet
    group->blocksRaycasts = false;
    tap({100, 100});  // goes through to the button behind
    EXPECT_EQ(target->paid, (std::vector<int>{2, 1}));

    // The group still lets rays through here, so a direct raycast finds the rear button, just as
    // the last tap did.
    EXPECT_EQ(ui.raycast({100, 100}), &behind->object());
}

TEST_F(ButtonTest, GroupAlphaMultipliesWhatIsDrawn) {
    SceneObject* panel = widget("Panel", {0, 0, 100, 100});
    panel->getComponent<Image>()->color = {1, 1, 1, 0.5f};
    panel->addComponent<CanvasGroup>()->alpha = 0.5f;
    SceneObject* child = widget("Child", {10, 10, 10, 10}, panel);
    SceneObject* inner = widget("Inner", {0, 0, 5, 5}, child);
    inner->addComponent<CanvasGroup>()->alpha = 0.4f;
    UiBatch batch;
    ui.draw(batch);
    ASSERT_EQ(batch.size(), 3u);
    // The panel's own colour alpha times its group's alpha: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(batch.quads()[0].color.a, 0.25f);
    // Only the group's alpha is inherited, not the alpha of the panel's colour; otherwise the
    // child would come out at 0.25.
    EXPECT_FLOAT_EQ(batch.quads()[1].color.a, 0.5f);
    // Nested groups multiply: 0.5 from the panel and 0.4 from the widget's own group.
    EXPECT_FLOAT_EQ(batch.quads()[2].color.a, 0.2f);
}

TEST_F(ButtonTest, BrokenBindingsAreLoggedOnceAndHarmless) {
    // The capture has to exist before the taps, since the messages are logged when a click runs
    // its binding.
    log::Capture cap;
    button("Typo", {0, 0, 100, 100}, "Pya", 5);
    Button* gone = button("Gone", {200, 0, 100, 100}, "Hit");
    Target* other = world.createObject("Other")->addComponent<Target>();
    // Redirected to a component that is then destroyed, so the reference no longer resolves when
    // the button is clicked.
    gone->onClick[0].target = Ref<Component>(other);
    world.destroy(&other->object());
    button("Extra", {400, 0, 100, 100}, "Hit", 3);
    // Every button is tapped twice, so a count of one shows that the repeat was not logged again.
    for (int i = 0; i < 2; ++i) {
        tap({50, 50});
        tap({250, 50});
        tap({450, 50});
    }
    EXPECT_EQ(cap.countContaining("has no operation 'Pya'"), 1);
    EXPECT_EQ(cap.countContaining("has no target"), 1);
    EXPECT_EQ(cap.countContaining("takes no argument"), 1);
    // Both hits come from the button with the surplus argument: the argument is reported, yet the
    // operation still runs.
    EXPECT_EQ(target->hits, 2);
    EXPECT_TRUE(target->paid.empty());
    EXPECT_EQ(world.faultCount(), 0u);
}

TEST_F(ButtonTest, PointerOverTheInterfaceByTouchAndByMouse) {
    button("B", {0, 0, 100, 100}, "Hit");
    play("0 touch down 1 50 50\n0 touch down 2 500 500\n0 mouse move 20 20\n");
    step();
    EXPECT_TRUE(ui.isPointerOverUI(0));
    // The argument is a zero-based position among the touches, not the script's finger number: 1
    // means finger 2 at (500, 500), off the button, and 7 matches no touch.
    EXPECT_FALSE(ui.isPointerOverUI(1));
    EXPECT_FALSE(ui.isPointerOverUI(7));
    EXPECT_TRUE(ui.isPointerOverUI());
    play("0 mouse move 700 20\n");
    step();
    // Finger 1 still rests on the button, so the call without an argument answers for the mouse
    // alone.
    EXPECT_FALSE(ui.isPointerOverUI());
}

// Records the events a widget receives, as the steering wheel listens to them.
struct DragTest : UiFixture {
    std::vector<std::string> seen;
    // Member initialisers run after the base constructor, so the canvas that widget() needs
    // already exists.
    EventTrigger* trigger = widget("Wheel", {100, 100, 200, 200})->addComponent<EventTrigger>();
    Target* owner = world.createObject("Owner")->addComponent<Target>();

    // Every listener is registered with owner, and destroying that component silences them. They
    // capture this to append to seen, and cut positions down to whole numbers so that the expected
    // strings stay simple.
    void listen() {
        auto rec = [this](const char* what) {
            return [this, what](PointerEvent& e) {
                seen.push_back(std::string(what) + " " + std::to_string(int(e.position.x)) + "," +
                               std::to_string(int(e.position.y)));
                e.use();
            };
        };
        trigger->addListener(PointerEventType::PointerDown, rec("down"), owner);
        trigger->addListener(PointerEventType::BeginDrag, rec("begin"), owner);
        trigger->addListener(PointerEventType::Drag, rec("drag"), owner);
        trigger->addListener(PointerEventType::EndDrag, rec("end"), owner);
    }
};

TEST_F(DragTest, DownDragAndEndDragArriveWithPositions) {
    listen();
    play("0 touch down 1 150 150\n1 touch move 1 160 150\n2 touch move 1 600 150\n4 touch up 1\n");
    step(6);
    // Without a threshold the drag begins at the press point, before any movement. The move to x =
    // 600 leaves the widget, which ends at 300, yet the drag and its end still go to it.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 150,150", "begin 150,150", "drag 160,150", "drag 600,150",
                                              "end 600,150"}));
}

TEST_F(DragTest, ATapWithoutMovingStillEndsItsDrag) {
    listen();
    play("0 mouse move 150 150\n0 mouse down left\n1 mouse up left\n");
    step(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 150,150", "begin 150,150", "end 150,150"}));
}

TEST_F(DragTest, WithAThresholdADragStartsOnlyOnceThePointerHasMoved) {
    // The first move covers 10 units and stays under the threshold; the second is 30 from the
    // press, so begin and the first drag both arrive at x = 180.
    ui.dragThreshold = 20;
    listen();
    play("0 touch down 1 150 150\n1 touch move 1 160 150\n2 touch move 1 180 150\n3 touch up 1\n");
    step(5);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"down 150,150", "begin 180,150", "drag 180,150", "end 180,150"}));
}

TEST_F(DragTest, ListenersEndWithTheirOwnerAndBindingsCallOperations) {
    listen();
    Target* t = world.createObject("T")->addComponent<Target>();
    trigger->pointerDown.push_back({Ref<Component>(t), "Pay", 7});
    trigger->pointerUp.push_back({Ref<Component>(t), "Pay", 8});
    world.destroy(&owner->object());
    step();
    play("0 touch down 1 150 150\n1 touch up 1\n");
    step(3);
    EXPECT_TRUE(seen.empty());
    // The bindings belong to the trigger and point at another component, so they outlive the
    // listeners: 7 for the press, 8 for the release.
    EXPECT_EQ(t->paid, (std::vector<int>{7, 8}));
}

struct PedalTest : UiFixture {
    AxisTouchButton* pedal(const std::string& name, Rect r, const char* axis, float value) {
        AxisTouchButton* b = widget(name, r)->addComponent<AxisTouchButton>();
        // The axis name and value are set while the component is disabled, so that enabling it
        // sees the final settings.
        b->setEnabled(false);
        b->axisName = axis;
        b->axisValue = value;
        b->setEnabled(true);
        return b;
    }
};

TEST_F(PedalTest, HeldPedalsGiveExactlyTheirValueAndZeroWhenLetGo) {
    pedal("Gas", {1000, 0, 200, 200}, "Vertical", 1);
    pedal("Brake", {800, 0, 150, 200}, "Vertical", -1);
    play(
        "0 touch down 1 1100 100\n"
        "2 touch move 1 600 400\n"  // slid off: still held until lifted
        "3 touch down 2 850 100\n"  // both pedals
        "4 touch up 1\n"
        "5 key down up\n"  // the key for the gas pedal, the finger on the brake
        "6 touch up 2\n6 key up up\n");
    // One value per frame: gas alone, gas slid off twice over, both pedals cancelling as 1 - 1,
    // brake alone, brake against the up key, then nothing held. The comparison is exact, so any
    // smoothing of the axis would fail it.
    const float want[] = {1, 1, 1, 0, -1, 0, 0, 0};
    for (float w : want) {
        step();
        EXPECT_EQ(input.getAxis("Vertical"), w) << "frame " << world.clock().frameCount();
    }
}

TEST_F(PedalTest, AHiddenPedalLetsGo) {
    AxisTouchButton* gas = pedal("Gas", {0, 0, 100, 100}, "Vertical", 1);
    play("0 touch down 1 50 50\n");
    step();
    EXPECT_EQ(input.getAxis("Vertical"), 1.0f);
    // The finger is never lifted in the script, so the release has to come from hiding the widget.
    gas->object().setActive(false);
    step();
    EXPECT_EQ(input.getAxis("Vertical"), 0.0f);
    gas->object().setActive(true);
    step();
    EXPECT_FALSE(gas->isPressed());  // the finger never pressed it again
}

TEST_F(UiFixture, ASliderFollowsThePointerAndDrivesItsAxis) {
    Target* t = world.createObject("T")->addComponent<Target>();
    SceneObject* track = widget("Track", {100, 100, 200, 40});
    SceneObject* fill = widget("Fill", {}, track, true);
    RectTransform* fr = fill->getComponent<RectTransform>();
    fr->anchorMin = {0, 0};
    fr->anchorMax = {0, 1};
    // With no extra size the fill covers just the area between its anchors: full height and, to
    // begin with, no width.
    fr->sizeDelta = {};
    Slider* s = track->addComponent<Slider>();
    s->setEnabled(false);
    s->fillRect = Ref<RectTransform>(fr);
    s->axisName = "Throttle";
    // The binding carries no argument of its own; the slider passes its current value to Level
    // instead.
    s->onValueChanged.push_back({Ref<Component>(t), "Level", {}});
    s->setEnabled(true);
    play("0 touch down 1 150 120\n1 touch move 1 250 120\n2 touch move 1 900 120\n");
    step();
    // The track runs from x = 100 to 300, so a touch at 150 gives 50 / 200 = 0.25. Later 250 gives
    // 0.75, and 900 is held at 1.
    EXPECT_FLOAT_EQ(s->value, 0.25f);
    EXPECT_FLOAT_EQ(input.getAxis("Throttle"), 0.25f);
    step(2);
    EXPECT_FLOAT_EQ(s->value, 1.0f);
    EXPECT_EQ(t->levels, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    // Brings the rectangles up to date with the last value before they are read; at 1 the fill
    // must match the whole track.
    ui.layoutNow();
    EXPECT_EQ(fr->screenBounds(), (Rect{100, 100, 200, 40}));
}

}  // namespace
}  // namespace ak::test
