// The driving input components on a free body: the pedal mapping row by row, the steering styles,
// the tilt reader, the reset key, the train's sliders and the gear button.
#include <gtest/gtest.h>

#include <vector>

#include "ControlsFixture.h"
#include "controls/CarInput.h"
#include "controls/Setir.h"
#include "controls/VehicleKeretaInput.h"
#include "controls/VehicleTombolInput.h"
#include "platform/core/Log.h"
#include "platform/input/TiltInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace ak::test {
namespace {

// A body floating free (no gravity, no wheels) so its speed is whatever the test sets.
struct VehicleInputTest : ControlsWorld {
    // The bus hangs under this rig, so a component put on the rig sits on the bus's parent. The
    // tilt test relies on that.
    SceneObject* rig = world.createObject("Rig");
    SceneObject* bus = nullptr;
    Rigidbody* rb = nullptr;
    VehiclePhysics* vp = nullptr;
    VehicleTombolInput* in = nullptr;
    AxisDriver vertical = input.driveAxis("Vertical");
    AxisDriver horizontal = input.driveAxis("Horizontal");
    AxisDriver jump = input.driveAxis("Jump");

    // The wheel collider is a child of the bus, and the whole vehicle is built inside one
    // World::Batch. The input component is already disabled when the batch ends with the
    // constructor, so a test first stores its settings or places its wheel and then enables it.
    VehicleInputTest() {
        World::Batch batch(world);
        bus = world.createObject("Bus", &rig->transform());
        bus->addComponent<BoxCollider>();
        world.createObject("Wheel", &bus->transform())->addComponent<WheelCollider>();
        rb = bus->addComponent<Rigidbody>();
        rb->setUseGravity(false);
        vp = bus->addComponent<VehiclePhysics>();
        in = bus->addComponent<VehicleTombolInput>();
        in->setEnabled(false);  // as in the scene: on only while somebody drives
    }
    // A wheel tagged "Setir" turned to a given angle.
    Setir* wheelAt(float angle) {
        SceneObject* w = world.createObject("Wheel", &canvas->transform());
        w->addComponent<RectTransform>();
        w->addComponent<Image>();
        Setir* s = w->addComponent<Setir>();
        // The tests expect angle / 500 as steering: 250 gives 0.5 and -125 gives -0.25. The helper
        // leaves maxAngle at its default, so a change of that default changes these figures.
        s->wheelAngle = angle;
        s->wheelFreeSpeed = 0.0f;  // stays where it was put
        return s;
    }
    // One frame of 0.02 s, used as one physics step: the input component hands its values to
    // VehiclePhysics here, so the tests read vp afterwards.
    void fixedStep() { world.runFrames(1, 0.02); }
};

TEST_F(VehicleInputTest, PedalsMapByDirectionAndSpeed) {
    in->setEnabled(true);
    // No test assigns the target; the component has to find the VehiclePhysics on its own object.
    ASSERT_EQ(in->target.get(), vp);
    struct Row {
        float speed, vertical, throttle, brake;
        const char* what;
    };
    // The same pedal means drive or brake depending on the speed, and the rows at 0.1 and -0.1 m/s
    // pin the edge of "rolling" on both sides. At 0.05 m/s a pedal of 0.08 must give neither
    // throttle nor brake, while 0.5 at a standstill drives.
    const Row rows[] = {
        {5.0f, 0.7f, 0.7f, 0.0f, "rolling forwards, forward pedal drives"},
        {5.0f, -0.6f, 0.0f, 0.6f, "rolling forwards, back pedal brakes"},
        {0.0f, -1.0f, -1.0f, 0.0f, "standing, back pedal reverses"},
        {0.1f, -1.0f, -1.0f, 0.0f, "0.1 m/s is not yet rolling forwards"},
        {-2.0f, 1.0f, 0.0f, 1.0f, "rolling backwards, forward pedal brakes"},
        {-2.0f, -0.5f, -0.5f, 0.0f, "rolling backwards, back pedal keeps reversing"},
        {-0.1f, 1.0f, 1.0f, 0.0f, "-0.1 m/s is not yet rolling backwards"},
        {0.0f, 0.5f, 0.5f, 0.0f, "standing, forward pedal drives"},
        {0.05f, 0.08f, 0.0f, 0.0f, "a light touch forwards at a crawl does nothing"},
        {0.05f, -0.08f, 0.0f, 0.0f, "a light touch backwards at a crawl does nothing"},
        {0.0f, 0.0f, 0.0f, 0.0f, "no pedal"},
    };
    for (const Row& r : rows) {
        // No row expects 0.33, so a row passes only if the step writes both values, the zeros
        // included.
        vp->setThrottle(0.33f);  // whatever was there before
        vp->setBrake(0.33f);
        // The speed is set again for each row, because the throttle or brake of the row before may
        // have changed it and the speed decides which way a pedal maps.
        rb->setVelocity({0, 0, r.speed});
        vertical.set(r.vertical);
        fixedStep();
        EXPECT_FLOAT_EQ(vp->throttle(), r.throttle) << r.what;
        EXPECT_FLOAT_EQ(vp->brake(), r.brake) << r.what;
    }
    // The handbrake is the Jump axis, read 0..1.
    jump.set(1.0f);
    fixedStep();
    EXPECT_FLOAT_EQ(vp->handbrake(), 1.0f);
    // The axis can go down to -1 but the handbrake cannot: a negative reading has to arrive as 0,
    // and it must also clear the 1 left by the step before.
    jump.set(-1.0f);
    fixedStep();
    EXPECT_FLOAT_EQ(vp->handbrake(), 0.0f);
}

TEST_F(VehicleInputTest, TheStoredStyleChoosesWhatSteers) {
    // The wheel and the axis differ in sign and size, 0.5 against -0.75, so the steering value
    // alone tells which of them was read.
    wheelAt(250.0f);  // the wheel says 0.5
    horizontal.set(-0.75f);
    struct Case {
        const char* style;  // null: nothing stored yet
        float steering;
        bool warned;
    };
    // With no style, an empty one, "Kiri" or "Kanan" the wheel steers; "Tombol" and "Tilt" read
    // the Horizontal axis. Names are matched by exact case: "kanan" is unknown, falls back to the
    // axis and is logged.
    const Case cases[] = {{nullptr, 0.5f, false},  {"", 0.5f, false},         {"Kiri", 0.5f, false},
                          {"Kanan", 0.5f, false},  {"Tombol", -0.75f, false}, {"Tilt", -0.75f, false},
                          {"kanan", -0.75f, true}, {"Setir", -0.75f, true}};
    in->setEnabled(true);
    for (const Case& c : cases) {
        if (c.style)
            settings.setString("Setir", c.style);
        else
            settings.deleteKey("Setir");
        // A new capture for each case counts only that case's lines. Two steps follow but one
        // warning is expected, so an unknown style must not be reported on every step.
        log::Capture cap;
        fixedStep();
        fixedStep();
        EXPECT_FLOAT_EQ(vp->steering(), c.steering) << (c.style ? c.style : "(none)");
        EXPECT_EQ(cap.countContaining("is not known"), c.warned ? 1 : 0) << (c.style ? c.style : "(none)");
    }
}

TEST_F(VehicleInputTest, InTheWheelStylesAHeldKeySteersThroughTheWheel) {
    Setir* wheel = wheelAt(0.0f);
    // Replaces the helper's 0, so that the wheel turns back by itself once the key is up; without
    // it the final check for 0 could not pass.
    wheel->wheelFreeSpeed = 10.0f;
    in->setEnabled(true);
    for (const char* style : {"", "Kiri", "Kanan"}) {
        settings.setString("Setir", style);
        input.play(InputScript::parse("0 key down d\n"));
        world.runFrames(10, 0.02);
        EXPECT_GT(vp->steering(), 0.15f) << style;
        // The physics step reads the wheel as the last frame left it.
        EXPECT_NEAR(vp->steering(), wheel->GetInput(), 0.021f) << style;
        // The d key is released before a goes down, so the two never pull against each other. The
        // 30 frames give the wheel 0.6 s to come back from the right and pass -0.3 on the left.
        input.play(InputScript::parse("0 release all\n0 key down a\n"));
        world.runFrames(30, 0.02);
        EXPECT_LT(vp->steering(), -0.3f) << style;
        input.play(InputScript::parse("0 release all\n"));
        // 1.6 s without a key must bring the wheel exactly to 0, which also gives the next style a
        // centred start.
        world.runFrames(80, 0.02);
        EXPECT_FLOAT_EQ(vp->steering(), 0.0f) << style;
    }
}

TEST_F(VehicleInputTest, AWheelShownOnlyAfterBoardingIsFoundWhenItIsNeeded) {
    // The button style needs no wheel, so enabling the component without one is a normal state
    // here.
    settings.setString("Setir", "Tombol");
    in->setEnabled(true);  // no wheel in the scene yet
    EXPECT_FALSE(in->steeringWheelController);
    // The wheel appears after the component was enabled, so the search has to happen again in the
    // step that first needs it. -125 / 500 gives the -0.25 expected below.
    wheelAt(-125.0f);
    settings.setString("Setir", "Kiri");
    fixedStep();
    EXPECT_FLOAT_EQ(vp->steering(), -0.25f);

    // With no wheel at all the steering stays straight, and the log says why, once.
    world.destroy(&in->steeringWheelController->object());
    // Runs before the capture starts, so the count below covers only the two physics steps made
    // without a wheel.
    step();
    log::Capture cap;
    // A steering value left over from before must be overwritten with 0, not kept, when there is
    // no wheel to read.
    vp->setSteering(0.9f);
    fixedStep();
    fixedStep();
    EXPECT_FLOAT_EQ(vp->steering(), 0.0f);
    EXPECT_EQ(cap.countContaining("no Setir is tagged"), 1);
    EXPECT_EQ(world.faultCount(), 0u);
}

TEST_F(VehicleInputTest, TheTiltReaderIsOnWhileTiltIsTheStyleOfWhoeverDrives) {
    TiltInput* tilt = rig->addComponent<TiltInput>();
    // Starts switched off, so whenever it is found on before the scene's own switch below, the
    // input component did it.
    tilt->setEnabled(false);
    settings.setString("Setir", "Tombol");
    in->setEnabled(true);
    EXPECT_FALSE(tilt->enabled());
    in->setEnabled(false);

    settings.setString("Setir", "Tilt");
    in->setEnabled(true);
    EXPECT_TRUE(tilt->enabled()) << "found on the parent";
    // Tilting the device steers now.
    play("0 tilt 0.42 -0.9 0\n");
    // The frame takes in the scripted tilt first; the physics step after it turns that into
    // steering.
    step();
    fixedStep();
    EXPECT_GT(vp->steering(), 0.5f);
    // Buttons chosen during the drive: tilt no longer adds to them.
    settings.setString("Setir", "Tombol");
    // The style is looked at again in the physics step, so a change during the drive takes effect
    // without disabling and enabling the component.
    fixedStep();
    EXPECT_FALSE(tilt->enabled());
    settings.setString("Setir", "Tilt");
    fixedStep();
    EXPECT_TRUE(tilt->enabled());
    // Getting out switches it off; a reader the scene itself switched on is left alone.
    in->setEnabled(false);
    EXPECT_FALSE(tilt->enabled());
    // Here the test switches the reader on, not the component. The style is "Tombol" as in the
    // earlier step that switched the reader off, yet it must stay on: the component may only undo
    // its own switching.
    tilt->setEnabled(true);
    settings.setString("Setir", "Tombol");
    in->setEnabled(true);
    fixedStep();
    in->setEnabled(false);
    EXPECT_TRUE(tilt->enabled());
}

TEST_F(VehicleInputTest, TiltWithoutATiltReaderIsLoggedOnce) {
    settings.setString("Setir", "Tilt");
    log::Capture cap;
    // The capture is already open, so enabling and both steps together may produce one line, not
    // one each.
    in->setEnabled(true);
    fixedStep();
    fixedStep();
    EXPECT_EQ(cap.countContaining("no TiltInput"), 1);
}

TEST_F(VehicleInputTest, TheResetKeyAsksOnlyWithATargetAndAPendingResetDiesWithTheDrive) {
    // No vehicle-physics component to reset: the key is ignored.
    SceneObject* loose = world.createObject("Loose");
    // This one has no VehiclePhysics beside it and is left enabled, so it sees the same key press
    // as the bus.
    VehicleTombolInput* orphan = loose->addComponent<VehicleTombolInput>();
    in->setEnabled(true);
    play("0 key down return\n");
    // A plain step and not fixedStep, because m_doReset is only a request: the key sets it, and it
    // waits for a physics step.
    step();
    EXPECT_FALSE(orphan->m_doReset);
    EXPECT_TRUE(in->m_doReset);
    // Got out before the next physics step: the next driver does not get a reset.
    in->setEnabled(false);
    EXPECT_FALSE(in->m_doReset);

    // A key of the player's choosing, and a name that is no key.
    in->resetVehicleKey = "r";
    in->setEnabled(true);
    // Return goes down again in the second frame and r in the third. After two steps nothing may
    // be pending, since return no longer counts; the third step sets the request.
    play("0 key up return\n1 key down return\n2 key down r\n");
    step(2);
    EXPECT_FALSE(in->m_doReset);
    step();
    EXPECT_TRUE(in->m_doReset);
    log::Capture cap;
    in->resetVehicleKey = "hapus";
    // Three steps with a name that is no key still give one log line.
    step(3);
    EXPECT_EQ(cap.countContaining("hapus"), 1);
}

TEST(VehicleInputNoStore, WithoutStoredSettingsTheWheelSteersAndTheLogSaysWhy) {
    // Built without the fixture, so the world has an input system but no settings store. That must
    // act like a store with no style in it: the wheel steers, 100 / 500 = 0.2, and three frames
    // log the reason once.
    World world;
    world.addSystem(std::make_unique<InputSystem>());
    registerControlsTypes();
    log::Capture cap;
    SceneObject* w = world.createObject("Wheel");
    w->addComponent<Image>();
    Setir* wheel = w->addComponent<Setir>();
    wheel->wheelAngle = 100.0f;
    wheel->wheelFreeSpeed = 0.0f;
    SceneObject* bus = world.createObject("Bus");
    bus->addComponent<BoxCollider>();
    bus->addComponent<Rigidbody>()->setUseGravity(false);
    world.createObject("Wheel", &bus->transform())->addComponent<WheelCollider>();
    VehiclePhysics* vp = bus->addComponent<VehiclePhysics>();
    bus->addComponent<VehicleTombolInput>();
    world.runFrames(3, 0.02);
    EXPECT_FLOAT_EQ(vp->steering(), 0.2f);
    EXPECT_EQ(cap.countContaining("no settings store"), 1);
    EXPECT_EQ(world.faultCount(), 0u);
}

TEST(CarInputTest, TheGearButtonSwapsPicturesAndPedalSetsAndBack) {
    World world;
    registerControlsTypes();
    SceneObject* button = world.createObject("Gear");
    Image* image = button->addComponent<Image>();
    SceneObject* maju = world.createObject("Maju");
    SceneObject* mundur = world.createObject("Mundur");
    // The starting state has to agree with ReverseGear being false: forward pedals shown, reverse
    // pedals hidden.
    mundur->setActive(false);
    CarInput* gear = button->addComponent<CarInput>();
    // Two different textures, so comparing sprites can tell the D picture from the R picture.
    gear->ReverseSprite_D = Sprite{Texture::create(4, 4, Color::green(), "D"), {}};
    gear->ReverseSprite_R = Sprite{Texture::create(4, 4, Color::red(), "R"), {}};
    gear->ReverseTarget = image;
    gear->Maju = maju;
    gear->Mundur = mundur;
    EXPECT_FALSE(gear->ReverseGear);

    ASSERT_TRUE(gear->call("ToggleReverse"));  // as the button calls it, by name
    EXPECT_TRUE(gear->ReverseGear);
    EXPECT_EQ(image->sprite, gear->ReverseSprite_R);
    EXPECT_FALSE(maju->activeSelf());
    EXPECT_TRUE(mundur->activeSelf());

    gear->ToggleReverse();
    EXPECT_FALSE(gear->ReverseGear);
    EXPECT_EQ(image->sprite, gear->ReverseSprite_D);
    EXPECT_TRUE(maju->activeSelf());
    EXPECT_FALSE(mundur->activeSelf());

    // Missing parts: the rest still changes, with one log line.
    log::Capture cap;
    gear->ReverseTarget.reset();
    world.destroy(mundur);
    // Lets a frame pass after the destroy, so the toggles below meet a reverse pedal set that is
    // already gone.
    world.runFrames(1, 0.02);
    // Three toggles go from false to true, false and true, so the gear ends in reverse with Maju
    // hidden. All three calls share one log line, which names both missing parts.
    gear->ToggleReverse();
    gear->ToggleReverse();
    gear->ToggleReverse();
    EXPECT_TRUE(gear->ReverseGear);
    EXPECT_FALSE(maju->activeSelf());
    EXPECT_EQ(cap.countContaining("ReverseTarget Mundur is not set"), 1);
    EXPECT_EQ(world.faultCount(), 0u);
}

struct KeretaTest : ControlsWorld {
    SceneObject* train = nullptr;
    VehiclePhysics* vp = nullptr;
    VehicleKeretaInput* in = nullptr;
    // Only the lower end is set: -1 lets the main slider ask for reverse, 0 keeps the brake slider
    // from going negative.
    Slider* slider(const char* name, float lo) {
        SceneObject* o = world.createObject(name, &canvas->transform());
        o->addComponent<RectTransform>();
        Slider* s = o->addComponent<Slider>();
        s->minValue = lo;
        return s;
    }
    KeretaTest() {
        World::Batch batch(world);
        train = world.createObject("Kereta");
        train->addComponent<BoxCollider>();
        world.createObject("Wheel", &train->transform())->addComponent<WheelCollider>();
        train->addComponent<Rigidbody>()->setUseGravity(false);
        vp = train->addComponent<VehiclePhysics>();
        in = train->addComponent<VehicleKeretaInput>();
        in->setEnabled(false);
    }
};

TEST_F(KeretaTest, SlidersPassStraightThroughAndOnlyTheKeyboardHandbrakeHolds) {
    in->mainSlider = slider("Main", -1.0f);
    in->breakSlider = slider("Break", 0.0f);
    in->setEnabled(true);
    EXPECT_EQ(in->target.get(), vp);
    in->mainSlider->setValue(-0.4f);
    in->breakSlider->setValue(0.65f);
    AxisDriver busHandbrake = input.driveAxis("Jump");  // the bus panel's button, held
    // The axis stays at 1 to the end of the test. The train must ignore it, and the handbrake
    // comes on only when the space key itself goes down.
    busHandbrake.set(1.0f);
    world.runFrames(1, 0.02);
    EXPECT_FLOAT_EQ(vp->throttle(), -0.4f);
    EXPECT_FLOAT_EQ(vp->brake(), 0.65f);
    EXPECT_FLOAT_EQ(vp->handbrake(), 0.0f);
    EXPECT_FLOAT_EQ(vp->steering(), 0.0f);
    play("0 key down space\n");
    world.runFrames(2, 0.02);
    EXPECT_FLOAT_EQ(vp->handbrake(), 1.0f);
}

TEST_F(KeretaTest, MissingSlidersReadZeroWithALogLine) {
    log::Capture cap;
    in->setEnabled(true);
    // A throttle already set must drop to 0 when the slider is missing. Both sliders are absent
    // for three frames, and one line covers them.
    vp->setThrottle(0.5f);
    world.runFrames(3, 0.02);
    EXPECT_FLOAT_EQ(vp->throttle(), 0.0f);
    EXPECT_FLOAT_EQ(vp->brake(), 0.0f);
    EXPECT_EQ(cap.countContaining("is not set"), 1);
    EXPECT_EQ(world.faultCount(), 0u);
}

TEST(ControlsTypesTest, EveryTypeListsItsFieldsInDeclaredOrder) {
    registerControlsTypes();
    struct Expect {
        const char* type;
        std::vector<std::string> fields;
    };
    // The vectors are compared whole, so adding, removing, renaming or reordering a registered
    // field fails here until this table is changed too.
    const Expect expected[] = {
        {"Setir",
         {"setir", "maxAngle", "wheelFreeSpeed", "centerDeadZoneRadius", "defaultAlpha", "activeAlpha",
          "Interactable", "wheelRect", "canvasGroup", "wheelAngle", "wheelTempAngle", "wheelNewAngle",
          "isHold", "wheelCenter", "touchPos", "eventTrigger"}},
        {"VehicleTombolInput", {"target", "resetVehicleKey", "steeringWheelController", "m_doReset"}},
        {"VehicleKeretaInput", {"target", "mainSlider", "breakSlider"}},
        {"CarInput",
         {"ReverseSprite_D", "ReverseSprite_R", "ReverseTarget", "ReverseGear", "Maju", "Mundur"}},
    };
    for (const Expect& e : expected) {
        const TypeInfo* info = TypeRegistry::global().find(e.type);
        ASSERT_NE(info, nullptr) << e.type;
        std::vector<std::string> names;
        for (const FieldInfo& f : info->fields) names.push_back(f.name);
        EXPECT_EQ(names, e.fields) << e.type;
    }
    // The gear button's call by name depends on this operation being registered.
    EXPECT_NE(TypeRegistry::global().find("CarInput")->operation("ToggleReverse"), nullptr);
}

}  // namespace
}  // namespace ak::test
