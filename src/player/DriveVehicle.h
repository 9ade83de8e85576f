// The walking character's boarding controller: it notices through trigger volumes which vehicle
// the character stands beside, keeps that vehicle's anchors and controllers, and once a frame
// runs one boarding sequence: walk to the handle, open the door, climb in, sit and hand over
// control and the "Player" tag, and later the way back out.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/LogOnce.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Animator;
class AudioSource;
class BikeComponents;
class BoatComponents;
class CarComponents;
class CharacterMotor;
class CharacterUserControl;
class DoorRecord;
class Collider;
class GameManager;
class HelicopterComponents;
class NavMeshObstacle;
class Rigidbody;
class SceneObject;
class SholatComponents;
class TrainComponents;
class Transform;
class VehicleEngineSound;
class VehicleKeretaInput;
class VehiclePhysics;
class VehicleTombolInput;
template <typename T>
class TypeBuilder;

class DriveVehicle : public Component {
public:
    // The steps of each sequence, numbered from 0 in this order (a scene file may give either the
    // name or the number). Each kind of vehicle keeps an enumeration of its own.
    enum class PlayerCarStatus { Idle, OpenDoor, inCar, RollDoor, Sit, OutCar, CloseDoor };
    enum class PlayerTrainStatus { Idle, OpenDoor, inCar, RollDoor, Sit, OutCar, CloseDoor };
    enum class PlayerHelicopterStatus { Idle, OpenDoor, inCar, RollDoor, Sit, OutCar, CloseDoor };
    enum class PlayerBoatStatus { Idle, OpenDoor, inCar, RollDoor, Sit, OutCar, CloseDoor };
    enum class PlayerBikeStatus { Idle, GettingOn, Sit, GettingOff };
    enum class PlayerSholatStatus { Idle, GettingOn, Sit, GettingOff };

    // The character's own parts, switched off while it boards; set in the scene.
    struct CharacterComponents {
        Ref<Rigidbody> myRigidbody;
        Ref<Collider> myCollider;
        Ref<NavMeshObstacle> myNavMeshObstacle;
        Ref<CharacterMotor> myCharacterMotor;
        Ref<CharacterUserControl> myCharacterUserControl;
    };

    CharacterComponents characterComponents;
    Ref<GameManager> gameManager;    // found when first enabled, on the object tagged "Manager"
    Ref<Animator> m_Animator;        // this object's, taken when first enabled
    Ref<SceneObject> Player;         // the walking character's object, tagged "Player" while on foot
    Ref<SceneObject> handleTrigger;  // transform, from the record of the vehicle being boarded
    Ref<SceneObject> door;           // transform
    Ref<SceneObject> sitPoint;       // transform
    PlayerCarStatus playerCarStatus = PlayerCarStatus::Idle;
    PlayerTrainStatus playerTrainStatus = PlayerTrainStatus::Idle;
    PlayerHelicopterStatus playerHelicopterStatus = PlayerHelicopterStatus::Idle;
    PlayerBoatStatus playerBoatStatus = PlayerBoatStatus::Idle;
    PlayerBikeStatus playerBikeStatus = PlayerBikeStatus::Idle;
    PlayerSholatStatus playerSholatStatus = PlayerSholatStatus::Idle;
    bool gettingOnBike = false;
    bool gettingOnCar = false;
    bool gettingOnTrain = false;
    bool gettingOnBoat = false;
    bool gettingOnHelicopter = false;
    bool gettingOnSholat = false;
    Ref<CarComponents> carComponents;
    Ref<TrainComponents> trainComponents;
    Ref<HelicopterComponents> helicopterComponents;
    Ref<BikeComponents> bikeComponents;
    Ref<BoatComponents> boatComponents;
    Ref<SholatComponents> sholatComponents;  // set in the scene; no pick-up fills it
    Ref<Rigidbody> rb;                       // body of the vehicle picked up (a boat leaves it)
    Ref<Component> m_HeliController;         // the helicopter's flight controller
    Ref<Component> m_BoatController;         // the boat's controller
    Ref<VehicleKeretaInput> m_VehicleKeretaInput;
    Ref<VehicleTombolInput> m_VehicleTombolInput;
    Ref<VehiclePhysics> m_VehiclePhysics;
    Ref<VehicleEngineSound> m_VehicleSound;
    Ref<Component> m_BikeRider;  // the bike's riding controller
    Ref<SceneObject> Sopir;      // the character's visible body; set in the scene

    static void reflect(TypeBuilder<DriveVehicle>& t);

    void onEnable() override;
    void update() override;
    void onTriggerStay(Collider& other) override;

    // Switches the character's own parts: on foot (true) or carried by a sequence (false).
    void ComponentsStatus(bool active);
    // One step of each sequence per call.
    void GetinCar();
    void GetinTrain();
    void GetinHelicopter();
    void GetinBoat();
    void GetinBike();
    void GetinSholat();

    // Seated in a vehicle and driving it (the step that waits for the get-off control).
    bool seated() const;
    // A sequence owns the character.
    bool boarding() const;
    // A volume this character could board from once the get-on control is used: a boarding tag,
    // its record with anchors on the volume's root, and a kind whose sequence the game has.
    bool canBoardFrom(const Collider& volume) const;

    // Movement rules of the sequences, public for the other boarding steps and for tests.
    static constexpr float kApproachSpeed = 3.0f;    // m/s
    static constexpr float kApproachTurn = 250.0f;   // degrees per second
    static constexpr float kFaceSeatTurn = 500.0f;   // degrees per second
    static constexpr float kDoorOpenAngle = -45.0f;  // degrees about the leaf's local vertical
    // Seconds before reaching the handle that the figure stops walking: the character's
    // controller blends from walking to standing in 0.2 s, and a frame or two may start it late.
    static constexpr float kStandBlend = 0.25f;
    // Positions closer than 1e-5 m and rotations with a dot product above 0.999999.
    static bool samePose(const Transform& a, const Transform& b);

private:
    GameManager* manager();
    bool drivingFlag();
    // The current base-layer state's normalized time, read afresh at each test.
    float clipTime() const;
    void restartClipTime();
    // Once the step's clip has played through: "CarStatus" names the next clip, which starts from
    // its beginning, and the sequence moves on a step. False while the clip still plays.
    template <typename Step>
    bool nextClipAtEnd(Step& step, float carStatus);
    void approach(const Transform& target);
    void turnDoor(SceneObject* leaf, float angle, float speed);
    void playSound(AudioSource* s);
    // Ends a sequence that lost its vehicle: the character back on its feet where it stands.
    template <typename Status>
    void abandon(std::string_view why, bool& gettingOn, Status& status);
    // What a door-type sequence does differently for its kind: the parts switched while seated
    // (on) and from getting out (off), and the kind's record on a vehicle's root.
    struct DoorKind {
        const char* name;
        void (DriveVehicle::*switchParts)(bool on);
        DoorRecord* (*recordAt)(const SceneObject& root);
    };
    // One step of the door-type sequence shared by the car, the helicopter and the kinds to come.
    template <typename Status>
    void doorSequence(Status& status, bool& gettingOn, DoorRecord* rec, const DoorKind& kind);
    // Boarding of a kind whose sequence the game does not have yet: refused with a log line.
    void refuse(bool& flag, const char* kind);
    // Each problem is said once per controller, under its key.
    void warnOnce(std::string_view key, std::string_view text);
    void switchOptional(Component* c, bool enabled, const char* what);
    // The picked-up car's body and driving parts: driven by the user (true) or parked (false).
    void switchCarParts(bool on);
    void switchHelicopterParts(bool on);

    bool firstEnabled_ = false;
    LogOnce warnings_;
};

}  // namespace ak
