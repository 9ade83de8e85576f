// The get-on and get-off buttons: shown only when they make sense, and E pressing the one shown.
#include "BoardingScene.h"
#include "platform/ui/Button.h"
#include "player/BoardingButtons.h"

namespace ak::test {
namespace {

using Status = DriveVehicle::PlayerCarStatus;

class BoardingButtonsTest : public BoardingScene {
public:
    Button* getOn = nullptr;
    Button* getOff = nullptr;
    BoardingButtons* buttons = nullptr;
    int getOnClicks = 0, getOffClicks = 0;

    ParkedBus sceneWithButtons() {
        ParkedBus b = scene();
        getOn = world.createObject("TombolNaik")->addComponent<Button>();
        getOff = world.createObject("TombolTurun")->addComponent<Button>();
        // As the scene binds them.
        getOn->addListener([this] { ++getOnClicks, gm->naikKendaraan(); });
        getOff->addListener([this] { ++getOffClicks, gm->turunKendaraan(); });
        buttons = character->addComponent<BoardingButtons>();
        buttons->getOnButton = getOn;
        buttons->getOffButton = getOff;
        return b;
    }
    void pressE() { input.queueEvent(InputEvent::key(InputEvent::Kind::KeyDown, 'e')); }
    void releaseE() { input.queueEvent(InputEvent::key(InputEvent::Kind::KeyUp, 'e')); }
    bool onShown() const { return getOn->object().activeSelf(); }
    bool offShown() const { return getOff->object().activeSelf(); }
    // Frames of a 60 Hz display: some have no physics step, and nothing may flicker in them.
    void displayFrames(int n, bool on, bool off) {
        for (int i = 0; i < n; ++i) {
            world.runFrames(1, 1.0 / 60.0);
            ASSERT_EQ(onShown(), on) << "frame " << i;
            ASSERT_EQ(offShown(), off) << "frame " << i;
        }
    }
};

TEST_F(BoardingButtonsTest, EachButtonShowsWhenItMakesSenseAndEPressesIt) {
    ParkedBus bus = sceneWithButtons();
    auto* body = dv->characterComponents.myRigidbody.get();

    // Away from the bus: nothing to press, and E does nothing.
    body->setPosition(bus.root->transform().transformPoint({8, 0, 0}));
    displayFrames(10, false, false);
    pressE();
    displayFrames(2, false, false);
    releaseE();
    EXPECT_EQ(getOnClicks, 0);
    EXPECT_FALSE(gm->driving);

    // In the door's volume on foot.
    body->setPosition(beside(bus));
    frames(2);
    displayFrames(30, true, false);
    pressE();
    frames(1);
    releaseE();
    EXPECT_EQ(getOnClicks, 1);
    EXPECT_TRUE(gm->driving);
    frames(1);
    EXPECT_FALSE(onShown()) << "pressed once is enough";

    // Nothing to press while climbing in; get-off once seated.
    ASSERT_TRUE(runUntil([&] {
        EXPECT_FALSE(offShown() && !dv->seated());
        EXPECT_FALSE(onShown());
        return status(Status::Sit);
    }));
    frames(1);
    displayFrames(30, false, true);
    pressE();
    frames(1);
    releaseE();
    EXPECT_EQ(getOffClicks, 1);
    EXPECT_EQ(getOnClicks, 1);
    EXPECT_FALSE(gm->driving);
    frames(1);
    EXPECT_FALSE(offShown());

    // Out again, standing at the handle in the volume: get-on is offered once more.
    ASSERT_TRUE(runUntil([&] { return !dv->gettingOnCar; }));
    frames(2);
    EXPECT_TRUE(onShown());
    EXPECT_FALSE(offShown());
}

TEST_F(BoardingButtonsTest, AVolumeThatCannotBeBoardedOffersNothing) {
    ParkedBus bus = sceneWithButtons();
    bus.record->sitPoint.reset();
    frames(20);
    EXPECT_FALSE(onShown());
    EXPECT_FALSE(offShown());
}

TEST_F(BoardingButtonsTest, WhatIsMissingIsSaidOnceAndWhatIsThereStillWorks) {
    ParkedBus bus = sceneWithButtons();
    buttons->getOffButton.reset();
    // Buttons on an object without a boarding controller stay hidden.
    SceneObject* loose = world.createObject("Loose");
    Button* looseOn = world.createObject("LooseOn")->addComponent<Button>();
    {
        World::Batch batch(world);
        loose->addComponent<BoardingButtons>()->getOnButton = looseOn;
    }
    log::Capture cap;
    dv->characterComponents.myRigidbody->setPosition(beside(bus));
    frames(30);
    EXPECT_TRUE(onShown()) << "get-on works without get-off";
    EXPECT_FALSE(looseOn->object().activeSelf());
    EXPECT_EQ(cap.countContaining("BoardingButtons on \"Walker\": getOnButton or getOffButton is not set"),
              1);
    EXPECT_EQ(cap.countContaining("BoardingButtons on \"Loose\": no DriveVehicle"), 1);
}

}  // namespace
}  // namespace ak::test
