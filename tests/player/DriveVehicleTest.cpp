// The boarding controller's pick-up from trigger volumes and its dispatcher.
#include <functional>

#include "BoardingScene.h"
#include "platform/physics/Collider.h"
#include "player/BikeComponents.h"

namespace ak::test {
namespace {

using Status = DriveVehicle::PlayerCarStatus;
using PickUp = BoardingScene;

// Boarding needs two things at once: a trigger volume reported to the character and driving
// switched on by naikKendaraan(). The test first spends fifty frames in the volume with driving
// off, then switches it on and advances in short frames to find the very frame in which boarding
// starts.
TEST_F(PickUp, StandingInACarVolumeBoardsOnlyOnTheStepAfterGetOn) {
    ParkedBus bus = scene();
    frames(50);
    EXPECT_FALSE(dv->gettingOnCar) << "driving is false: nothing boards";
    EXPECT_TRUE(status(Status::Idle));
    EXPECT_TRUE(dv->characterComponents.myCollider->enabled());
    EXPECT_FALSE(dv->carComponents);

    gm->naikKendaraan();
    // Short frames: the ones without a physics step change nothing.
    const uint64_t steps = physics.stepCount();
    // Counted so that the check after the loop proves a frame without a physics step really
    // occurred. If the first frame already had one, the loop would only have looked at the state
    // right after the call.
    int framesWithoutStep = 0;
    while (physics.stepCount() == steps) {
        // Checked before the frame runs, so the frame that finally takes the physics step is not
        // held to it.
        EXPECT_FALSE(dv->gettingOnCar);
        world.runFrames(1, 0.006);
        if (physics.stepCount() == steps) ++framesWithoutStep;
    }
    EXPECT_GT(framesWithoutStep, 0);
    EXPECT_TRUE(dv->gettingOnCar);
    // The pick-up leaves the record, its anchors and the vehicle's parts in the controller's own
    // fields. The dispatcher test below fills four of them by hand to start from the same state.
    EXPECT_EQ(dv->carComponents.get(), bus.record);
    EXPECT_EQ(dv->handleTrigger.get(), bus.handle);
    EXPECT_EQ(dv->sitPoint.get(), bus.seat);
    EXPECT_EQ(dv->door.get(), bus.door);
    EXPECT_EQ(dv->rb.get(), bus.body);
    EXPECT_EQ(dv->m_VehiclePhysics.get(), bus.physics);
    EXPECT_EQ(dv->m_VehicleSound.get(), bus.sound);
    EXPECT_EQ(dv->m_VehicleTombolInput.get(), bus.input);
    EXPECT_FALSE(dv->characterComponents.myCollider->enabled()) << "the sequence ran in that frame";
}

// Writes down the volumes reported to the character, in order.
class VolumeLog : public Component {
public:
    std::vector<Collider*> seen;
    void onTriggerStay(Collider& other) override { seen.push_back(&other); }
};

// Nothing is assumed about the order in which the physics reports the two volumes. The log tells
// which came last, and the expectations are built from that bus.
TEST_F(PickUp, OfTwoOverlappingCarVolumesTheOneReportedLastIsBoarded) {
    ground();
    ParkedBus a = parkedBus("Bus A", {0, 0, 0}, 0.0f);
    // Facing the other way beside it, so that the two doors' volumes overlap.
    ParkedBus b = parkedBus("Bus B", {6.5f, 0, 8.8f}, 180.0f);
    // Halfway between the buses: half of (6.5, 0, 8.8) is (3.25, 0, 4.4). As the second bus is
    // turned by 180 degrees, this point lies the same way in both door volumes.
    makeCharacter({3.25f, 0, 4.4f}, 90.0f);
    auto* log = character->addComponent<VolumeLog>();
    makeManager();
    frames(5);
    // Drops the reports of the five settling frames, so that the log covers just the frame after
    // driving is switched on.
    log->seen.clear();
    gm->naikKendaraan();
    frames(1);
    // Two entries also mean that this frame took a single physics step, since a second one would
    // report both volumes again. The indexing below relies on the assertion.
    ASSERT_EQ(log->seen.size(), 2u) << "stands in both";
    ASSERT_NE(log->seen[0], log->seen[1]);
    // A volume sits below its bus, so the record on its root tells which bus it belongs to.
    const ParkedBus& last =
        log->seen.back()->transform().root().object().getComponent<CarComponents>() == a.record ? a : b;
    // The conditional above yields a or b itself and not a copy, so comparing addresses finds the
    // other bus.
    const ParkedBus& other = &last == &a ? b : a;
    EXPECT_EQ(dv->carComponents.get(), last.record);
    EXPECT_EQ(dv->handleTrigger.get(), last.handle);
    EXPECT_EQ(dv->sitPoint.get(), last.seat);
    EXPECT_EQ(dv->door.get(), last.door);
    EXPECT_EQ(dv->rb.get(), last.body);
    EXPECT_NE(dv->handleTrigger.get(), other.handle);
    EXPECT_EQ(character->transform().parent(), &last.seat->transform());
}

// Each row spoils one condition of boarding and leaves the rest intact, so a refusal can be put
// down to that row alone.
TEST_F(PickUp, VolumesThatCannotBeBoardedAreIgnored) {
    struct Case {
        const char* name;
        std::function<void(BoardingScene&, ParkedBus&)> spoil;
        const char* logged;  // nullptr: quietly
    } cases[] = {
        {"no record on the root", [](BoardingScene& s, ParkedBus& b) { s.world.destroy(b.record); }, nullptr},
        {"a bike's tag on a car", [](BoardingScene&, ParkedBus& b) { b.volume->setTag("BikeTrigger"); },
         nullptr},
        {"untagged volume", [](BoardingScene&, ParkedBus& b) { b.volume->setTag("Untagged"); }, nullptr},
        {"record without a seat", [](BoardingScene&, ParkedBus& b) { b.record->sitPoint.reset(); },
         "lacks its handleTrigger or sitPoint"},
        {"character without an animator", [](BoardingScene& s, ParkedBus&) { s.dv->m_Animator.reset(); },
         "no Animator"},
        {"no manager", [](BoardingScene& s, ParkedBus&) { s.world.destroy(&s.gm->object()); },
         "no GameManager"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each row, because spoiling destroys objects and clears references that
        // the next row needs.
        BoardingScene s;
        ParkedBus bus = s.scene();
        c.spoil(s, bus);
        // Runs before the capture opens, so lines logged in this frame are not counted as the
        // refusal's.
        s.frames(1);
        log::Capture cap;
        // The last row has destroyed the object that gm belongs to, so there is nothing left to
        // call. Going through std::string compares the text and not the pointers.
        if (c.name != std::string("no manager")) s.gm->naikKendaraan();
        s.frames(20);
        EXPECT_FALSE(s.dv->boarding());
        EXPECT_TRUE(s.dv->characterComponents.myCollider->enabled());
        if (c.logged) {
            EXPECT_TRUE(cap.contains(c.logged));
        }
    }
}

// Each row raises two neighbouring flags, and the second flag of one row is the first of the next.
// Together the five rows fix the whole order: car, train, helicopter, boat, bike, prayer mat.
TEST_F(PickUp, TheDispatcherRunsOnlyTheFirstSequenceInItsOrder) {
    struct Case {
        // Pointers to members let a row name its two flags, which the loop then sets and reads on
        // that row's own controller.
        bool DriveVehicle::*first;
        bool DriveVehicle::*second;
        const char* firstLog;  // what the first one says; nullptr: the car, which runs
        const char* secondLog;
    } cases[] = {
        {&DriveVehicle::gettingOnCar, &DriveVehicle::gettingOnTrain, nullptr, "a train"},
        // The helicopter's sequence runs, and without a record lets the character go at once.
        {&DriveVehicle::gettingOnTrain, &DriveVehicle::gettingOnHelicopter, "a train",
         "helicopter being boarded"},
        {&DriveVehicle::gettingOnHelicopter, &DriveVehicle::gettingOnBoat, "helicopter being boarded",
         "a boat"},
        {&DriveVehicle::gettingOnBoat, &DriveVehicle::gettingOnBike, "a boat", "a bike"},
        {&DriveVehicle::gettingOnBike, &DriveVehicle::gettingOnSholat, "a bike", "a prayer mat"},
    };
    for (const Case& c : cases) {
        BoardingScene s;
        ParkedBus bus = s.scene();
        SCOPED_TRACE(c.secondLog);
        // The car's record as a pick-up would leave it; driving stays false so none comes in.
        s.dv->carComponents = bus.record;
        s.dv->handleTrigger = bus.handle;
        s.dv->sitPoint = bus.seat;
        s.dv->door = bus.door;
        s.dv->*c.first = true;
        s.dv->*c.second = true;
        log::Capture cap;
        s.frames(1);
        EXPECT_TRUE(s.dv->*c.second) << "untouched this frame";
        EXPECT_FALSE(cap.contains(c.secondLog));
        if (c.firstLog) {
            EXPECT_TRUE(cap.contains(c.firstLog));
            EXPECT_FALSE(s.dv->*c.first) << "refused and cleared";
            EXPECT_TRUE(s.dv->characterComponents.myCollider->enabled());
        } else {
            EXPECT_TRUE(s.dv->gettingOnCar);
            EXPECT_FALSE(s.dv->characterComponents.myCollider->enabled()) << "the car's first step ran";
            EXPECT_EQ(s.character->transform().parent(), &bus.seat->transform());
        }
        // The next frame it is the second one's turn, unless the car still runs.
        s.frames(1);
        // The capture spans both frames, and the line was absent after the first, so finding it
        // now dates it to the second. In the car's row firstLog is nullptr and the line must still
        // be missing.
        EXPECT_EQ(cap.contains(c.secondLog), c.firstLog != nullptr);
    }
}

// These parts are optional, unlike the seat or the animator above, whose absence refuses boarding.
// Each row therefore goes through a full ride, from getting on to standing free again.
TEST_F(PickUp, SceneValuesLeftOutAreSkippedWithALogLineAndTheSequenceStillRuns) {
    struct Case {
        const char* name;
        std::function<void(BoardingScene&, ParkedBus&)> leaveOut;
        const char* logged;
    } cases[] = {
        {"navigation obstacle",
         [](BoardingScene& s, ParkedBus&) { s.dv->characterComponents.myNavMeshObstacle.reset(); },
         "myNavMeshObstacle"},
        {"door leaf", [](BoardingScene&, ParkedBus& b) { b.record->door.reset(); }, "no door leaf"},
        {"door sounds", [](BoardingScene&, ParkedBus& b) { b.record->openDoor.reset(); },
         "openDoor or closeDoor"},
        {"driving input", [](BoardingScene& s, ParkedBus& b) { s.world.destroy(b.input); },
         "VehicleTombolInput"},
        // Each missing part of the car under its own key: the sound is said after the input.
        {"driving input and engine sound",
         [](BoardingScene& s, ParkedBus& b) {
             s.world.destroy(b.input);
             s.world.destroy(b.sound);
         },
         "VehicleEngineSound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardingScene s;
        ParkedBus bus = s.scene();
        c.leaveOut(s, bus);
        s.frames(1);
        log::Capture cap;
        s.gm->naikKendaraan();
        ASSERT_TRUE(s.runUntil([&] { return s.status(Status::Sit); }));
        s.frames(1);
        // The Player tag moves to the vehicle while the user is seated. The last check of the loop
        // sees it back on the character.
        EXPECT_EQ(bus.root->tag(), "Player");
        s.gm->turunKendaraan();
        ASSERT_TRUE(s.runUntil([&] { return !s.dv->gettingOnCar; }));
        EXPECT_TRUE(cap.contains(c.logged));
        // The capture covers the whole ride, so a line written again in each frame or in both
        // halves of the sequence would raise the count above one.
        EXPECT_EQ(cap.countContaining(c.logged), 1) << "said once";
        EXPECT_EQ(s.character->transform().parent(), nullptr);
        EXPECT_EQ(s.character->tag(), "Player");
    }
}

}  // namespace
}  // namespace ak::test
