// The pick-up's table of boardable kinds: each boarding tag finds only its own record on the
// volume's root and takes that record's anchors, the parts the kind drives and its flag; a record
// of the right kind without anchors is refused with a line naming it.
#include <functional>
#include <string>

#include "BoardingScene.h"
#include "controls/VehicleKeretaInput.h"
#include "platform/scene/Reflect.h"
#include "player/BikeComponents.h"
#include "player/BoatComponents.h"
#include "player/DoorRecord.h"
#include "player/HelicopterComponents.h"
#include "player/PlayerTypes.h"
#include "player/TrainComponents.h"

namespace ak::test {
namespace {

// Stand-ins for the controllers the pick-up finds by registered name.
template <int N>
class StandIn : public Component {};

// One row states what the pick-up must do for one tag. The tests below loop over the rows and
// compare the controller with them, so a change in what a kind takes has to be made here too.
struct Kind {
    const char* tag;
    const char* record;  // registered name
    bool DriveVehicle::*flag;
    // A function and not a pointer to member, because each kind keeps its record in a field of a
    // different type.
    std::function<Component*(const DriveVehicle&)> kept;  // the controller's field for the record
    // When hasDoor or takesBody is false, the controller's door or rb must stay as it was.
    // takesPhysics stands for two fields, m_VehiclePhysics and m_VehicleSound, which are taken
    // together.
    bool hasDoor, takesBody, takesTombol, takesKereta, takesPhysics;
    Ref<Component> DriveVehicle::*controller;  // taken by name; nullptr: none
    // This is the answer expected from canBoardFrom(). It does not hold back onTriggerStay(),
    // which takes the parts and raises the flag for a kind marked false as well.
    bool boardable;                            // the game has the kind's sequence
};

// The bike is the row without a door and the boat the one without a body, so these two exercise
// the fields that must be left alone.
const Kind kKinds[] = {
    {"BikeTrigger", "BikeComponents", &DriveVehicle::gettingOnBike,
     [](const DriveVehicle& d) { return d.bikeComponents.get(); }, false, true, false, false, false,
     &DriveVehicle::m_BikeRider, false},
    {"CarTrigger", "CarComponents", &DriveVehicle::gettingOnCar,
     [](const DriveVehicle& d) { return d.carComponents.get(); }, true, true, true, false, true, nullptr,
     true},
    {"HelicopterTrigger", "HelicopterComponents", &DriveVehicle::gettingOnHelicopter,
     [](const DriveVehicle& d) { return d.helicopterComponents.get(); }, true, true, false, false, false,
     &DriveVehicle::m_HeliController, true},
    {"TrainTrigger", "TrainComponents", &DriveVehicle::gettingOnTrain,
     [](const DriveVehicle& d) { return d.trainComponents.get(); }, true, true, false, true, true, nullptr,
     false},
    {"BoatTrigger", "BoatComponents", &DriveVehicle::gettingOnBoat,
     [](const DriveVehicle& d) { return d.boatComponents.get(); }, true, false, false, false, false,
     &DriveVehicle::m_BoatController, false},
};

// A vehicle that carries every part any kind could take, with one record added by its name.
struct AnyVehicle {
    SceneObject* root = nullptr;
    // Held by the base type, so the anchors can be set in the same way for each kind. It stays
    // null if the type is unknown or is not a boarding record.
    BoardingRecord* record = nullptr;
    SceneObject *handle = nullptr, *seat = nullptr, *door = nullptr;
    Collider* volume = nullptr;
    Rigidbody* body = nullptr;
    Component *tombol = nullptr, *kereta = nullptr, *physics = nullptr, *sound = nullptr;
    Component *heli = nullptr, *boat = nullptr, *bike = nullptr;
};

class PickUpKinds : public BoardingScene {
public:
    // Each number gives StandIn a distinct type, so looking up one controller's name cannot turn
    // up another's component. This runs again for each scene the tests build, so registering a
    // name twice has to be allowed.
    PickUpKinds() {
        registerPlayerTypes();
        registerComponent<StandIn<0>>("HeliController");
        registerComponent<StandIn<1>>("BoatController");
        registerComponent<StandIn<2>>("BikeController");
    }

    // The vehicle carries the parts of all kinds at once. An empty field in the controller then
    // shows that the pick-up chose not to take a part, not that the part was missing.
    AnyVehicle vehicle(const std::string& tag, const std::string& recordType) {
        World::Batch batch(world);
        AnyVehicle v;
        v.root = sandbox::createBus(world, {}, 0.0f);
        v.root->setName("Vehicle");
        v.body = v.root->getComponent<Rigidbody>();
        v.body->setKinematic(true);
        v.physics = v.root->getComponent<VehiclePhysics>();
        v.sound = v.root->getComponent<VehicleEngineSound>();
        v.tombol = v.root->addComponent<VehicleTombolInput>();
        v.kereta = v.root->addComponent<VehicleKeretaInput>();
        for (Component* c : {v.physics, v.sound, v.tombol, v.kereta}) c->setEnabled(false);
        v.heli = v.root->addComponent<StandIn<0>>();
        v.boat = v.root->addComponent<StandIn<1>>();
        v.bike = v.root->addComponent<StandIn<2>>();
        Transform* t = &v.root->transform();
        v.handle = world.createObject("Handle", t);
        v.seat = world.createObject("Seat", t);
        SceneObject* volume = world.createObject("Volume", t);
        volume->setTag(tag);
        auto* box = volume->addComponent<BoxCollider>();
        box->setIsTrigger(true);
        v.volume = box;
        const TypeInfo* type = TypeRegistry::global().find(recordType);
        // ASSERT_NE returns without a value and cannot be used in a function that returns one. The
        // fault is noted here, and the caller stops on the null record.
        EXPECT_NE(type, nullptr) << recordType;
        if (!type) return v;
        v.record = dynamic_cast<BoardingRecord*>(v.root->addComponent(type->create(), type));
        EXPECT_NE(v.record, nullptr) << recordType << " is a boarding record";
        if (!v.record) return v;
        v.record->handleTrigger = v.handle;
        v.record->sitPoint = v.seat;
        // Only records that derive from DoorRecord have a door; for the others v.door stays null.
        if (auto* withDoor = dynamic_cast<DoorRecord*>(v.record)) {
            v.door = world.createObject("Door", t);
            withDoor->door = v.door;
        }
        return v;
    }

    // The character and the manager away from the vehicle, so that only the volume handed to the
    // pick-up counts; driving on.
    void standBy() {
        ground();
        makeCharacter({20, 0, 0});
        makeManager();
        frames(2);
        gm->naikKendaraan();
    }
};

// Calls onTriggerStay() directly, so the result depends neither on overlaps nor on frame timing. A
// new scene for each kind keeps one kind's fields from showing up in the next.
TEST(PickUpKindsTable, EachTagTakesItsOwnRecordsAnchorsPartsAndFlag) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.tag);
        PickUpKinds s;
        AnyVehicle v = s.vehicle(k.tag, k.record);
        ASSERT_NE(v.record, nullptr);
        s.standBy();
        // What the pick-up must leave alone when the kind has no door or no body of its own.
        SceneObject* earlierDoor = s.world.createObject("EarlierDoor");
        auto* earlierBody = s.world.createObject("EarlierBody")->addComponent<Rigidbody>();
        // With real objects in place, a field left alone can be told from one that was cleared,
        // which an empty field could not show.
        s.dv->door = earlierDoor;
        s.dv->rb = earlierBody;
        EXPECT_EQ(s.dv->canBoardFrom(*v.volume), k.boardable);

        s.dv->onTriggerStay(*v.volume);

        // Comparing addresses is true only for the row under test, so its flag must be up and the
        // other four down.
        for (const Kind& other : kKinds) EXPECT_EQ(s.dv->*other.flag, &other == &k) << other.tag;
        EXPECT_EQ(k.kept(*s.dv), v.record);
        EXPECT_EQ(s.dv->handleTrigger.get(), v.handle);
        EXPECT_EQ(s.dv->sitPoint.get(), v.seat);
        EXPECT_EQ(s.dv->door.get(), k.hasDoor ? v.door : earlierDoor);
        EXPECT_EQ(s.dv->rb.get(), k.takesBody ? v.body : earlierBody);
        EXPECT_EQ(s.dv->m_VehicleTombolInput.get(), k.takesTombol ? v.tombol : nullptr);
        EXPECT_EQ(s.dv->m_VehicleKeretaInput.get(), k.takesKereta ? v.kereta : nullptr);
        EXPECT_EQ(s.dv->m_VehiclePhysics.get(), k.takesPhysics ? v.physics : nullptr);
        EXPECT_EQ(s.dv->m_VehicleSound.get(), k.takesPhysics ? v.sound : nullptr);
        const struct {
            Ref<Component> DriveVehicle::*field;
            Component* part;
        } byName[] = {{&DriveVehicle::m_HeliController, v.heli},
                      {&DriveVehicle::m_BoatController, v.boat},
                      {&DriveVehicle::m_BikeRider, v.bike}};
        // A part is expected only in the field that the row names. The car and the train name
        // none, so for them all three fields must be empty.
        for (const auto& n : byName)
            EXPECT_EQ((s.dv->*n.field).get(), n.field == k.controller ? n.part : nullptr);
    }
}

// Pairs each tag with the record of the next row, wrapping round at the end: BoatTrigger, the
// last, meets BikeComponents. It is the record's type that has to match, not just the presence of
// a record.
TEST(PickUpKindsTable, ATagIgnoresTheRecordOfAnotherKind) {
    const size_t n = std::size(kKinds);
    for (size_t i = 0; i < n; ++i) {
        const Kind& k = kKinds[i];
        const Kind& other = kKinds[(i + 1) % n];
        SCOPED_TRACE(std::string(k.tag) + " on a root with " + other.record);
        PickUpKinds s;
        AnyVehicle v = s.vehicle(k.tag, other.record);
        s.standBy();
        log::Capture cap;
        EXPECT_FALSE(s.dv->canBoardFrom(*v.volume));
        s.dv->onTriggerStay(*v.volume);
        EXPECT_FALSE(s.dv->boarding());
        EXPECT_EQ(k.kept(*s.dv), nullptr);
        EXPECT_EQ(other.kept(*s.dv), nullptr);
        EXPECT_EQ(s.dv->handleTrigger.get(), nullptr);
        // A record of another kind is passed over in silence, whereas a record of the right kind
        // with a missing anchor gets the line checked in the next test.
        EXPECT_EQ(cap.count(log::Level::Warning), 0) << "quietly";
    }
}

// Either anchor missing is enough for a refusal, so the five kinds are each tried twice, ten
// scenes in all.
TEST(PickUpKindsTable, ARecordWithoutAnAnchorIsRefusedWithALineNamingIt) {
    for (const Kind& k : kKinds) {
        for (const bool handleMissing : {true, false}) {
            SCOPED_TRACE(std::string(k.tag) + (handleMissing ? " without handle" : " without seat"));
            PickUpKinds s;
            AnyVehicle v = s.vehicle(k.tag, k.record);
            ASSERT_NE(v.record, nullptr);
            (handleMissing ? v.record->handleTrigger : v.record->sitPoint).reset();
            s.standBy();
            log::Capture cap;
            EXPECT_FALSE(s.dv->canBoardFrom(*v.volume));
            s.dv->onTriggerStay(*v.volume);
            // A second report stands for the next physics step in the same volume. With
            // canBoardFrom() that makes three calls within the capture, and still the line may
            // appear only once.
            s.dv->onTriggerStay(*v.volume);
            EXPECT_FALSE(s.dv->boarding());
            EXPECT_EQ(k.kept(*s.dv), nullptr);
            // The anchors must be checked before anything is stored, or the body would be left
            // behind in the controller. The boat takes no body, so for it this holds in any case.
            EXPECT_EQ(s.dv->rb.get(), nullptr) << "nothing of the vehicle is taken";
            EXPECT_EQ(cap.countContaining(std::string(k.record) +
                                          " on \"Vehicle\" lacks its handleTrigger or sitPoint"),
                      1);
        }
    }
}

}  // namespace
}  // namespace ak::test
