// Fields of the boarding controller and the vehicle records, with the codec of the character's
// nested record and the names of the status values.
#include "player/PlayerTypes.h"

#include <string>
#include <vector>

#include "career/GameManager.h"
#include "controls/VehicleKeretaInput.h"
#include "controls/VehicleTombolInput.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/kits/CharacterMotor.h"
#include "platform/kits/CharacterUserControl.h"
#include "platform/kits/NavMeshObstacle.h"
#include "platform/kits/WalkingCharacter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/VehicleEngineSound.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "player/BikeComponents.h"
#include "player/BoardingButtons.h"
#include "player/BoardingRecord.h"
#include "player/BoatComponents.h"
#include "player/CarComponents.h"
#include "player/DoorRecord.h"
#include "player/DriveVehicle.h"
#include "player/HelicopterComponents.h"
#include "player/SholatComponents.h"
#include "player/TrainComponents.h"

namespace ak {

namespace {
// Step names shared by the four door-type enumerations. A name's place in the list is its step's
// number, so "Idle" is 0, "Sit" is 4 and "CloseDoor" is 6. Inserting or reordering a step in any
// of those enumerations needs the same change here, or scene files would load the wrong step.
struct DoorStepNames {
    static const std::vector<std::string>& names() {
        // Built on the first call and kept for the whole run, so the returned reference stays
        // valid for callers that hold it.
        static const std::vector<std::string> n = {"Idle", "OpenDoor", "inCar",    "RollDoor",
                                                   "Sit",  "OutCar",   "CloseDoor"};
        return n;
    }
};
// The shorter list for kinds that are mounted without a door. "Sit" is 2 here but 4 in the door
// list, so a step number from one family must not be used for the other.
struct MountStepNames {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n = {"Idle", "GettingOn", "Sit", "GettingOff"};
        return n;
    }
};
}  // namespace

// Each kind's enumeration is a distinct type and needs its own specialization, even where the
// names are the same. These have to stand ahead of DriveVehicle::reflect, whose status fields
// depend on them.
template <>
struct EnumNames<DriveVehicle::PlayerCarStatus> : DoorStepNames {};
template <>
struct EnumNames<DriveVehicle::PlayerTrainStatus> : DoorStepNames {};
template <>
struct EnumNames<DriveVehicle::PlayerHelicopterStatus> : DoorStepNames {};
template <>
struct EnumNames<DriveVehicle::PlayerBoatStatus> : DoorStepNames {};
// Bike and prayer mat take the four-step list, matching their enumerations, which have no door or
// roll steps.
template <>
struct EnumNames<DriveVehicle::PlayerBikeStatus> : MountStepNames {};
template <>
struct EnumNames<DriveVehicle::PlayerSholatStatus> : MountStepNames {};

// {"myRigidbody": reference, "myCollider": ..., ...}; parts left out or unusable keep their value,
// and the references follow a copied template like single ones.
template <>
struct FieldCodec<DriveVehicle::CharacterComponents> {
    using CC = DriveVehicle::CharacterComponents;
    static constexpr const char* kind = "characterComponents";

    // Fails as a whole only when the value is not an object. A bad part inside it is reported
    // through ctx and the result is still true, so one wrong reference does not cost the character
    // its other parts. An empty object changes nothing.
    static bool read(const nlohmann::json& j, CC& cc, FieldContext& ctx) {
        if (!j.is_object()) return false;
        // Each bad part is reported on its own; the good ones are kept.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            // Two flags keep the two complaints apart: a misspelt key clears `known` and is
            // reported as ignored, while a known key with an unusable reference clears `good` and
            // is reported as left out.
            bool known = true, good = true;
            if (key == "myRigidbody")
                good = FieldCodec<Ref<Rigidbody>>::read(*it, cc.myRigidbody, ctx);
            else if (key == "myCollider")
                good = FieldCodec<Ref<Collider>>::read(*it, cc.myCollider, ctx);
            else if (key == "myNavMeshObstacle")
                good = FieldCodec<Ref<NavMeshObstacle>>::read(*it, cc.myNavMeshObstacle, ctx);
            else if (key == "myCharacterMotor")
                good = FieldCodec<Ref<CharacterMotor>>::read(*it, cc.myCharacterMotor, ctx);
            else if (key == "myCharacterUserControl")
                good = FieldCodec<Ref<CharacterUserControl>>::read(*it, cc.myCharacterUserControl, ctx);
            else
                known = false;
            if (!known)
                ctx.fault("characterComponents has no part \"" + key + "\"; ignored");
            else if (!good)
                ctx.fault("characterComponents." + key + " does not lead to a part of that kind; left out");
        }
        return true;
    }
    static void write(const CC&, nlohmann::json& j) { j = nlohmann::json::object(); }
    // Passes the table to each of the five references that read() fills. A part added to the
    // struct has to be added in both places, otherwise a copied character would go on pointing at
    // the template's part.
    static void remap(CC& cc, const RemapTable& t) {
        FieldCodec<Ref<Rigidbody>>::remap(cc.myRigidbody, t);
        FieldCodec<Ref<Collider>>::remap(cc.myCollider, t);
        FieldCodec<Ref<NavMeshObstacle>>::remap(cc.myNavMeshObstacle, t);
        FieldCodec<Ref<CharacterMotor>>::remap(cc.myCharacterMotor, t);
        FieldCodec<Ref<CharacterUserControl>>::remap(cc.myCharacterUserControl, t);
    }
};

// The strings are the keys used in scene files, so renaming a member here must leave its key alone
// or existing scenes lose the value. The member's type selects how it is read: characterComponents
// goes through the codec above and the status fields through the name lists. The private run-time
// state, firstEnabled_ and warnings_, is deliberately absent from the list.
void DriveVehicle::reflect(TypeBuilder<DriveVehicle>& t) {
    t.field("characterComponents", &DriveVehicle::characterComponents)
        .field("gameManager", &DriveVehicle::gameManager)
        .field("m_Animator", &DriveVehicle::m_Animator)
        .field("Player", &DriveVehicle::Player)
        .field("handleTrigger", &DriveVehicle::handleTrigger)
        .field("door", &DriveVehicle::door)
        .field("sitPoint", &DriveVehicle::sitPoint)
        .field("playerCarStatus", &DriveVehicle::playerCarStatus)
        .field("playerTrainStatus", &DriveVehicle::playerTrainStatus)
        .field("playerHelicopterStatus", &DriveVehicle::playerHelicopterStatus)
        .field("playerBoatStatus", &DriveVehicle::playerBoatStatus)
        .field("playerBikeStatus", &DriveVehicle::playerBikeStatus)
        .field("playerSholatStatus", &DriveVehicle::playerSholatStatus)
        .field("gettingOnBike", &DriveVehicle::gettingOnBike)
        .field("gettingOnCar", &DriveVehicle::gettingOnCar)
        .field("gettingOnTrain", &DriveVehicle::gettingOnTrain)
        .field("gettingOnBoat", &DriveVehicle::gettingOnBoat)
        .field("gettingOnHelicopter", &DriveVehicle::gettingOnHelicopter)
        .field("gettingOnSholat", &DriveVehicle::gettingOnSholat)
        .field("carComponents", &DriveVehicle::carComponents)
        .field("trainComponents", &DriveVehicle::trainComponents)
        .field("helicopterComponents", &DriveVehicle::helicopterComponents)
        .field("bikeComponents", &DriveVehicle::bikeComponents)
        .field("boatComponents", &DriveVehicle::boatComponents)
        .field("sholatComponents", &DriveVehicle::sholatComponents)
        .field("rb", &DriveVehicle::rb)
        .field("m_HeliController", &DriveVehicle::m_HeliController)
        .field("m_BoatController", &DriveVehicle::m_BoatController)
        .field("m_VehicleKeretaInput", &DriveVehicle::m_VehicleKeretaInput)
        .field("m_VehicleTombolInput", &DriveVehicle::m_VehicleTombolInput)
        .field("m_VehiclePhysics", &DriveVehicle::m_VehiclePhysics)
        .field("m_VehicleSound", &DriveVehicle::m_VehicleSound)
        .field("m_BikeRider", &DriveVehicle::m_BikeRider)
        .field("Sopir", &DriveVehicle::Sopir);
}

// Adds the anchors common to the vehicle records to the type description it is given. The builder
// is typed for the base class but writes into the caller's `info`, so a derived record gets these
// fields beside its own without repeating them.
void BoardingRecord::reflectAnchors(TypeInfo& info) {
    TypeBuilder<BoardingRecord>(info)
        .field("handleTrigger", &BoardingRecord::handleTrigger)
        .field("sitPoint", &BoardingRecord::sitPoint)
        .field("driver", &BoardingRecord::driver);
}

// Layers the door fields over the anchors in the same description, so a door-type record needs
// this one call and must not call reflectAnchors as well.
void DoorRecord::reflectDoorFields(TypeInfo& info) {
    reflectAnchors(info);
    TypeBuilder<DoorRecord>(info)
        .field("door", &DoorRecord::door)
        .field("closeDoor", &DoorRecord::closeDoor)
        .field("openDoor", &DoorRecord::openDoor);
}

// Takes the description out of the builder so that the inherited anchors and the bike's own two
// fields end up in one type.
void BikeComponents::reflect(TypeBuilder<BikeComponents>& t) {
    reflectAnchors(t.info());
    t.field("Supir", &BikeComponents::Supir).field("Suara", &BikeComponents::Suara);
}

// Uses the plain anchors without the door fields, since the mat's record derives directly from
// BoardingRecord.
void SholatComponents::reflect(TypeBuilder<SholatComponents>& t) {
    reflectAnchors(t.info());
    t.field("driving", &SholatComponents::driving);
}

void BoardingButtons::reflect(TypeBuilder<BoardingButtons>& t) {
    t.field("driveVehicle", &BoardingButtons::driveVehicle)
        .field("getOnButton", &BoardingButtons::getOnButton)
        .field("getOffButton", &BoardingButtons::getOffButton)
        .field("key", &BoardingButtons::key);
}

// Ties each component class to the name a scene file uses for it, so it has to run before a scene
// naming these types is loaded. The walking character's types are registered here too, because
// DriveVehicle's fields refer to them. A new vehicle record needs its line here.
void registerPlayerTypes() {
    walking::registerWalkingCharacterTypes();
    registerComponent<DriveVehicle>("DriveVehicle");
    registerComponent<CarComponents>("CarComponents");
    registerComponent<TrainComponents>("TrainComponents");
    registerComponent<HelicopterComponents>("HelicopterComponents");
    registerComponent<BoatComponents>("BoatComponents");
    registerComponent<BikeComponents>("BikeComponents");
    registerComponent<SholatComponents>("SholatComponents");
    registerComponent<BoardingButtons>("BoardingButtons");
}

}  // namespace ak
