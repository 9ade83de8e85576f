// The helicopter's door sequence: the same steps as the car's, with the flight model handed over
// while seated and the helicopter held wherever it is from the moment the user gets out.
#include "BoardingScene.h"
#include "aircraft_boats/AircraftBoatsTypes.h"
#include "aircraft_boats/HeliController.h"
#include "player/HelicopterComponents.h"

namespace ak::test {
namespace {

using Status = DriveVehicle::PlayerHelicopterStatus;

// Plain pointers into the scene, kept for the assertions. They are good only as long as the world
// that created the objects.
struct ParkedHeli {
    SceneObject* root = nullptr;
    HelicopterComponents* record = nullptr;
    SceneObject *door = nullptr, *handle = nullptr, *seat = nullptr;
    Rigidbody* body = nullptr;
    HeliController* heli = nullptr;
};

struct HeliBoarding : BoardingScene {
    float vertical = 0.0f;
    // The lambda reads the field through this at each call, so a test moves the stick just by
    // assigning vertical.
    AxisDriver climb = input.driveAxis("Vertical", [this] { return vertical; });

    // A 1.5 t helicopter parked as the scene holds it: kinematic, its flight model off.
    ParkedHeli parkedHeli(const Vector3& at) {
        registerAircraftBoatsTypes();
        World::Batch batch(world);
        ParkedHeli h;
        h.root = world.createObject("Heli");
        // The box is 2 m high and centred on the root, so raising the root by 1 m rests its
        // underside at the height passed in.
        h.root->transform().setPosition(at + Vector3{0, 1.0f, 0});
        h.root->addComponent<BoxCollider>()->setSize({2.0f, 2.0f, 5.0f});
        h.body = h.root->addComponent<Rigidbody>();
        h.body->setMass(1500.0f);
        h.body->setKinematic(true);
        Transform* t = &h.root->transform();
        world.createObject("HeliPivot", t);
        h.heli = h.root->addComponent<HeliController>();
        // For 1500 kg this gives 20 m/s², about twice ordinary gravity, which leaves lift to spare
        // for the climb.
        h.heli->MaxEngineForce = 30000.0f;
        h.heli->setEnabled(false);
        h.door = world.createObject("Door", t);
        h.door->transform().setLocalPosition({1.0f, 0.0f, 1.0f});
        h.handle = world.createObject("Handle", t);
        // The root is 1 m up, so a local height of -1 brings the handle down to ground level. Its
        // -90 degree heading is the one the test gives the character.
        h.handle->transform().setLocalPositionAndRotation({1.6f, -1.0f, 0.5f}, Quaternion::euler(0, -90, 0));
        h.seat = world.createObject("Seat", t);
        h.seat->transform().setLocalPosition({0.4f, -0.4f, 1.0f});
        SceneObject* volume = world.createObject("BoardingVolume", t);
        volume->setTag("HelicopterTrigger");
        volume->transform().setLocalPosition({2.4f, 0.0f, 0.5f});
        auto* box = volume->addComponent<BoxCollider>();
        // Centred at x = 2.4 and z = 0.5, the volume reaches from 1.6 to 3.2 across and from -0.5
        // to 1.5 along. The character's spot at local x = 2.8, z = 0 falls inside.
        box->setSize({1.6f, 2.0f, 2.0f});
        box->setIsTrigger(true);
        h.record = h.root->addComponent<HelicopterComponents>();
        h.record->handleTrigger = h.handle;
        h.record->door = h.door;
        h.record->sitPoint = h.seat;
        return h;
    }
    bool status(Status s) const { return dv->playerHelicopterStatus == s; }
};

TEST_F(HeliBoarding, FlownWhileSeatedAndLeftStandingInTheAirOnGettingOut) {
    ground();
    ParkedHeli h = parkedHeli({});
    makeCharacter(h.root->transform().transformPoint({2.8f, -1.0f, 0.0f}), -90.0f);
    makeManager();
    frames(5);
    // Asked while driving is still off: the answer depends on the volume and its record, not on
    // the switch. A misplaced or incomplete record shows up here and not as a timeout below.
    ASSERT_TRUE(
        dv->canBoardFrom(*h.root->transform().find("BoardingVolume")->object().getComponent<Collider>()));
    gm->naikKendaraan();
    ASSERT_TRUE(runUntil([&] { return status(Status::Sit); }));
    frames(1);
    // Being seated reverses what parkedHeli() set up: the physics moves the body and the flight
    // model runs.
    EXPECT_FALSE(h.body->isKinematic());
    EXPECT_TRUE(h.heli->enabled());
    EXPECT_EQ(h.root->tag(), "Player");
    EXPECT_EQ(character->tag(), "Untagged");
    EXPECT_EQ(character->transform().parent(), &h.seat->transform());

    // Up to 6 m and held there.
    vertical = 1.0f;
    // The root starts at a height of 1 m and has to gain 5 m, so the wait gets a limit of its own.
    ASSERT_TRUE(runUntil([&] { return h.root->transform().position().y > 6.0f; }, 1000));
    vertical = 0.0f;
    frames(50);
    // Up to 2 m of sinking after the stick is released is accepted. What counts is that the
    // helicopter is well off the ground when the user gets out.
    ASSERT_GT(h.root->transform().position().y, 4.0f);

    gm->turunKendaraan();
    ASSERT_TRUE(runUntil([&] { return status(Status::OutCar); }));
    frames(1);
    EXPECT_TRUE(h.body->isKinematic());
    EXPECT_FALSE(h.heli->enabled());
    // Place and engine force are noted as soon as the body is held. They are compared only after
    // the sequence has ended and fifty more frames have passed, so slow drift would show as well.
    const Vector3 parked = h.root->transform().position();
    const float frozenForce = h.heli->CurEngineForce;
    ASSERT_TRUE(runUntil([&] { return !dv->gettingOnHelicopter; }));
    frames(50);
    EXPECT_TRUE(Vector3::samePosition(h.root->transform().position(), parked)) << "still in the air";
    EXPECT_EQ(h.heli->CurEngineForce, frozenForce);
    EXPECT_EQ(anim->getFloat("CarStatus"), 6.0f);
    EXPECT_EQ(h.root->tag(), "Untagged");
    EXPECT_EQ(character->tag(), "Player");
    EXPECT_TRUE(status(Status::Idle));
    EXPECT_EQ(character->transform().parent(), nullptr);
}

}  // namespace
}  // namespace ak::test
