// The car sequence: walking to the handle, the door, climbing in, the hand-over of control and of
// the "Player" tag, getting out at the get-off control, and the character back on its feet.
#include <cmath>

#include "BoardingScene.h"
#include "platform/animation/HumanFigure.h"

namespace ak::test {
namespace {

using Status = DriveVehicle::PlayerCarStatus;
using CarBoarding = BoardingScene;

TEST_F(CarBoarding, InAndOutAgainAnywhereInTheWorld) {
    // Far from the origin floats are coarse: the approach must still land on the handle exactly.
    const struct {
        const char* name;
        Vector3 at;
        float heading;
    } places[] = {{"origin", {0, 0, 0}, 0}, {"far corner", {1150, 35, -1130}, 137}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        BoardingScene s;  // a scene of its own per place
        ParkedBus bus = s.scene(place.at, place.heading);
        Transform& me = s.character->transform();
        const float dt = static_cast<float>(kStep);
        s.gm->naikKendaraan();

        // Walking to the handle: straight, at 3 m/s and 250 degrees a second, never past it.
        float lastDistance = Vector3::distance(me.position(), bus.handle->transform().position());
        ASSERT_GT(lastDistance, 0.5f);
        bool opened = false;
        for (int i = 0; i < 200 && !opened; ++i) {
            const Vector3 p = me.position();
            const Quaternion q = me.rotation();
            s.frames(1);
            if (!s.dv->gettingOnCar) continue;
            EXPECT_LE(Vector3::distance(p, me.position()), 3.0f * dt + 1e-4f);
            EXPECT_LE(Quaternion::angle(q, me.rotation()), 250.0f * dt + 0.01f);
            const float d = Vector3::distance(me.position(), bus.handle->transform().position());
            EXPECT_LE(d, lastDistance + 1e-5f);
            lastDistance = d;
            opened = s.status(Status::OpenDoor);
        }
        ASSERT_TRUE(opened);
        EXPECT_TRUE(DriveVehicle::samePose(me, bus.handle->transform()));
        EXPECT_EQ(me.parent(), &bus.seat->transform());
        EXPECT_FALSE(s.dv->characterComponents.myCollider->enabled());
        EXPECT_TRUE(s.dv->characterComponents.myRigidbody->isKinematic());
        EXPECT_TRUE(s.anim->currentStateInfo(0).isName("Drive Car"));
        EXPECT_EQ(s.anim->getFloat("CarStatus"), 1.0f);
        EXPECT_TRUE(s.anim->getBool("DriveCar"));
        EXPECT_TRUE(bus.openDoor->isPlaying());
        EXPECT_TRUE(s.closed(bus.door));

        // The door swings open in the last part of the clip and the character climbs in.
        ASSERT_TRUE(s.runUntil([&] { return s.status(Status::inCar); }));
        EXPECT_TRUE(s.open(bus.door));
        EXPECT_TRUE(DriveVehicle::samePose(me, bus.handle->transform()))
            << "nothing moves it while the door opens";
        ASSERT_TRUE(s.runUntil([&] { return s.status(Status::RollDoor); }));
        EXPECT_TRUE(DriveVehicle::samePose(me, bus.seat->transform()));
        ASSERT_TRUE(s.runUntil([&] { return s.status(Status::Sit); }));
        EXPECT_TRUE(s.closed(bus.door));
        EXPECT_TRUE(bus.closeDoor->isPlaying());
        EXPECT_TRUE(s.anim->currentStateInfo(0).isName("Sit") || s.anim->getFloat("CarStatus") == 4.0f);

        // Seated: the bus is the user's.
        s.frames(2);
        EXPECT_FALSE(bus.body->isKinematic());
        EXPECT_TRUE(bus.physics->enabled());
        EXPECT_TRUE(bus.sound->enabled());
        EXPECT_TRUE(bus.input->enabled());
        EXPECT_EQ(bus.root->tag(), "Player");
        EXPECT_EQ(s.character->tag(), "Untagged");
        EXPECT_EQ(s.world.findWithTag("Player"), bus.root);
        // Whatever else switches the bus while seated, the next frame switches it back.
        bus.physics->setEnabled(false);
        bus.body->setKinematic(true);
        bus.root->setTag("Untagged");
        s.frames(1);
        EXPECT_TRUE(bus.physics->enabled());
        EXPECT_FALSE(bus.body->isKinematic());
        EXPECT_EQ(bus.root->tag(), "Player");

        // Out again.
        s.gm->turunKendaraan();
        ASSERT_TRUE(s.runUntil([&] { return s.status(Status::OutCar); }));
        EXPECT_TRUE(bus.openDoor->isPlaying());
        s.frames(1);
        EXPECT_TRUE(bus.body->isKinematic());
        EXPECT_FALSE(bus.physics->enabled());
        EXPECT_FALSE(bus.sound->enabled());
        EXPECT_FALSE(bus.input->enabled());
        EXPECT_EQ(bus.root->tag(), "Untagged");
        EXPECT_EQ(s.character->tag(), "Player");
        ASSERT_TRUE(s.runUntil([&] { return s.status(Status::CloseDoor); }));
        EXPECT_TRUE(s.open(bus.door));
        EXPECT_TRUE(DriveVehicle::samePose(me, bus.handle->transform()));
        ASSERT_TRUE(s.runUntil([&] { return !s.dv->gettingOnCar; }));
        EXPECT_TRUE(s.status(Status::Idle));
        EXPECT_TRUE(s.closed(bus.door));
        EXPECT_TRUE(bus.closeDoor->isPlaying());
        EXPECT_FALSE(s.anim->getBool("DriveCar"));
        EXPECT_EQ(s.anim->getFloat("CarStatus"), 6.0f);

        // On its feet: upright with the handle's heading, every walking part back, the bus frozen.
        s.expectOnFoot();
        const Vector3 e = me.eulerAngles();
        EXPECT_EQ(e.x, 0.0f);
        EXPECT_EQ(e.z, 0.0f);
        EXPECT_NEAR(math::deltaAngle(e.y, bus.handle->transform().eulerAngles().y), 0.0f, 0.01f);
        EXPECT_TRUE(bus.body->isKinematic());
        EXPECT_EQ(s.world.findWithTag("Player"), s.character);
        // The figure walks again from where it stands: its feet stay on the ground.
        s.frames(60);
        EXPECT_NEAR(me.position().y, bus.handle->transform().position().y, 0.02f);
        EXPECT_TRUE(s.anim->currentStateInfo(0).isName("idle1"));
    }
}

TEST_F(CarBoarding, TheFigureWalksToTheDoorAndNeverSnapsBetweenPoses) {
    ParkedBus bus = scene();
    // A level handle: the upright end then turns nothing.
    bus.handle->transform().setLocalRotation(Quaternion::euler(0, -90, 0));
    auto* body = dv->characterComponents.myRigidbody.get();
    body->setPosition(bus.root->transform().transformPoint({3.2f, 0, 3.1f}));
    frames(10);
    Transform& root = character->transform();
    std::vector<Transform*> joints;
    for (int i = 0; i < human::kJointCount; ++i)
        joints.push_back(root.find(human::path(static_cast<HumanJoint>(i))));
    std::vector<Vector3> last(joints.size());
    std::vector<float> moved;  // the most any joint moved against the figure, per frame
    std::vector<std::string> where;
    bool walkedOver = false;
    std::string stateOnArrival;
    const double dt = 1.0 / 60.0;  // a display's frames, some without a physics step
    auto frame = [&] {
        const bool approaching = dv->gettingOnCar && status(Status::Idle);
        const std::string before = anim->currentStateInfo(0).name;
        world.runFrames(1, dt);
        if (approaching) {
            walkedOver = walkedOver || anim->currentStateInfo(0).isName("walk");
            if (status(Status::OpenDoor)) stateOnArrival = before;
        }
        float most = 0.0f;
        for (size_t j = 0; j < joints.size(); ++j) {
            const Vector3 p = root.inverseTransformPoint(joints[j]->position());
            most = std::max(most, Vector3::distance(p, last[j]));
            last[j] = p;
        }
        moved.push_back(most);
        where.push_back(anim->currentStateInfo(0).name + " in step " +
                        std::to_string(int(dv->playerCarStatus)));
    };
    for (int i = 0; i < 5; ++i) frame();
    gm->naikKendaraan();
    for (int i = 0; i < 1200 && !status(Status::Sit); ++i) frame();
    ASSERT_TRUE(status(Status::Sit));
    for (int i = 0; i < 60; ++i) frame();
    gm->turunKendaraan();
    for (int i = 0; i < 1200 && dv->gettingOnCar; ++i) frame();
    ASSERT_FALSE(dv->gettingOnCar);
    for (int i = 0; i < 60; ++i) frame();

    EXPECT_TRUE(walkedOver) << "the figure walks to the handle";
    EXPECT_EQ(stateOnArrival, "idle1") << "and stands when it gets there";
    // A snap is one frame that moves a joint far more than the frames either side of it do.
    for (size_t i = 6; i + 1 < moved.size(); ++i) {
        const float around = std::max(moved[i - 1], moved[i + 1]);
        EXPECT_FALSE(moved[i] > 0.04f && moved[i] > 2.0f * around)
            << "frame " << i << ": " << moved[i] << " m against " << around << " m, " << where[i];
    }
}

TEST_F(CarBoarding, StandingInTheHandlesPoseOpensTheDoorInTheFirstFrame) {
    ParkedBus bus = scene();
    auto* body = dv->characterComponents.myRigidbody.get();
    body->setPosition(bus.handle->transform().position());
    body->setRotation(bus.handle->transform().rotation());
    gm->naikKendaraan();
    frames(1);
    ASSERT_TRUE(dv->gettingOnCar);
    EXPECT_TRUE(status(Status::OpenDoor));
    EXPECT_TRUE(bus.openDoor->isPlaying());
    EXPECT_TRUE(anim->currentStateInfo(0).isName("Drive Car"));
}

TEST_F(CarBoarding, GetOffBeforeSeatedStillSitsAndLeavesOnceTheSeatedClipHasPlayed) {
    scene();
    gm->naikKendaraan();
    ASSERT_TRUE(runUntil([&] { return status(Status::inCar); }));
    gm->turunKendaraan();
    ASSERT_TRUE(runUntil([&] { return !status(Status::inCar); }));
    ASSERT_TRUE(runUntil([&] { return !status(Status::RollDoor); }));
    ASSERT_TRUE(status(Status::Sit)) << "the way in is never cut short";
    int seatedFrames = 0;
    ASSERT_TRUE(runUntil([&] {
        if (status(Status::Sit)) ++seatedFrames;
        return status(Status::OutCar);
    }));
    // The seated clip is 2 s: it plays through once, no more.
    EXPECT_GE(seatedFrames, 99);
    EXPECT_LE(seatedFrames, 102);
    ASSERT_TRUE(runUntil([&] { return !dv->gettingOnCar; }));
    expectOnFoot();
}

TEST_F(CarBoarding, GetOffAndOnAgainWhileTheSeatedClipIsUnderOneKeepsTheCharacterSeated) {
    ParkedBus bus = scene();
    gm->naikKendaraan();
    ASSERT_TRUE(runUntil([&] { return status(Status::Sit); }));
    frames(20);
    ASSERT_LT(clipTime(), 1.0f);
    gm->turunKendaraan();
    frames(20);
    ASSERT_LT(clipTime(), 1.0f);
    gm->naikKendaraan();
    frames(300);  // the seated clip loops on
    EXPECT_GT(clipTime(), 2.0f);
    EXPECT_TRUE(status(Status::Sit));
    EXPECT_EQ(bus.root->tag(), "Player");
}

TEST_F(CarBoarding, AfterGettingOutTheVolumeBoardsNothingUntilGetOnIsPressedAgain) {
    scene();
    gm->naikKendaraan();
    ASSERT_TRUE(runUntil([&] { return status(Status::Sit); }));
    gm->turunKendaraan();
    ASSERT_TRUE(runUntil([&] { return !dv->gettingOnCar; }));
    // Standing at the handle, in the volume.
    frames(100);
    EXPECT_FALSE(dv->gettingOnCar);
    EXPECT_TRUE(status(Status::Idle));
    expectOnFoot();
    gm->naikKendaraan();
    frames(1);
    EXPECT_TRUE(dv->gettingOnCar);
    EXPECT_FALSE(dv->characterComponents.myCollider->enabled());
}

TEST_F(CarBoarding, SeatedTheUserDrivesTheBusAndTheCharacterRidesWithoutPushingIt) {
    ParkedBus bus = scene();
    gm->naikKendaraan();
    ASSERT_TRUE(runUntil([&] { return status(Status::Sit); }));
    frames(100);  // settled on its wheels
    const Vector3 at = bus.root->transform().position();
    frames(100);
    const Vector3 now = bus.root->transform().position();
    EXPECT_LT(Vector3::distance({at.x, 0, at.z}, {now.x, 0, now.z}), 0.01f) << "the bus stands still";
    EXPECT_LT(bus.body->velocity().magnitude(), 0.05f);
    EXPECT_TRUE(DriveVehicle::samePose(character->transform(), bus.seat->transform()));
    // Driven away with the pedal key, the seat carries the character.
    input.queueEvent(InputEvent::key(InputEvent::Kind::KeyDown, 'w'));
    frames(150);
    EXPECT_GT(bus.physics->currentSpeed(), 1.0f);
    EXPECT_GT(Vector3::dot(bus.root->transform().position() - now, bus.root->transform().forward()), 2.0f);
    EXPECT_LT(Vector3::distance(character->transform().position(), bus.seat->transform().position()), 1e-3f);
}

TEST_F(CarBoarding, ABusThatLosesItsAnchorsMidwayLetsTheCharacterOut) {
    ParkedBus bus = scene();
    gm->naikKendaraan();
    ASSERT_TRUE(runUntil([&] { return status(Status::inCar); }));
    log::Capture cap;
    world.destroy(bus.handle);
    frames(2);
    EXPECT_TRUE(cap.contains("lost its record or anchors"));
    EXPECT_FALSE(dv->gettingOnCar);
    EXPECT_TRUE(status(Status::Idle));
    expectOnFoot();
    const Vector3 e = character->transform().eulerAngles();
    EXPECT_EQ(e.x, 0.0f);
    EXPECT_EQ(e.z, 0.0f);
    frames(60);
    EXPECT_TRUE(anim->currentStateInfo(0).isName("idle1")) << "not left in the boarding clips";
}

}  // namespace
}  // namespace ak::test
