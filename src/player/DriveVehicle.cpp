// The boarding controller: finding the manager and animator, the pick-up from trigger volumes,
// the switch of the character's own parts, the dispatcher, and the car sequence step by step.
#include "player/DriveVehicle.h"

#include <cmath>

#include "career/GameManager.h"
#include "controls/VehicleKeretaInput.h"
#include "controls/VehicleTombolInput.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/kits/CharacterMotor.h"
#include "platform/kits/CharacterUserControl.h"
#include "platform/kits/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/vehicle/VehicleEngineSound.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "player/BikeComponents.h"
#include "player/BoatComponents.h"
#include "player/CarComponents.h"
#include "player/DoorRecord.h"
#include "player/HelicopterComponents.h"
#include "player/SholatComponents.h"
#include "player/TrainComponents.h"

namespace ak {

namespace {

// Controllers of kinds the game has no class for yet, found on a vehicle by registered name.
constexpr const char* kHeliControllerType = "HeliController";
constexpr const char* kBoatControllerType = "BoatController";
constexpr const char* kBikeControllerType = "BikeController";

using DV = DriveVehicle;

// How a kind's record is found on a vehicle and kept in the controller's field for it.
struct RecordSlot {
    BoardingRecord* (*find)(const SceneObject& root);
    void (*keep)(DriveVehicle& dv, BoardingRecord& record);
};

template <typename Field>
struct RecordIn;
template <typename Record>
struct RecordIn<Ref<Record> DriveVehicle::*> {
    using type = Record;
};

template <auto field>
constexpr RecordSlot slot() {
    using Record = typename RecordIn<decltype(field)>::type;
    return {[](const SceneObject& root) -> BoardingRecord* { return root.getComponent<Record>(); },
            [](DriveVehicle& dv, BoardingRecord& record) { dv.*field = static_cast<Record*>(&record); }};
}

// The vehicle's parts a pick-up takes from its root, each into the controller's field for it.
enum Take : unsigned {
    kBody = 1u << 0,       // rb
    kTombol = 1u << 1,     // m_VehicleTombolInput
    kKereta = 1u << 2,     // m_VehicleKeretaInput
    kPhysics = 1u << 3,    // m_VehiclePhysics and m_VehicleSound
    kHeli = 1u << 4,       // m_HeliController, by registered name
    kBoat = 1u << 5,       // m_BoatController, by registered name
    kBikeRider = 1u << 6,  // m_BikeRider, by registered name
};

void takeParts(DriveVehicle& dv, SceneObject& root, unsigned take) {
    if (take & kBody) dv.rb = root.getComponent<Rigidbody>();
    if (take & kTombol) dv.m_VehicleTombolInput = root.getComponent<VehicleTombolInput>();
    if (take & kKereta) dv.m_VehicleKeretaInput = root.getComponent<VehicleKeretaInput>();
    if (take & kPhysics) {
        dv.m_VehiclePhysics = root.getComponent<VehiclePhysics>();
        dv.m_VehicleSound = root.getComponent<VehicleEngineSound>();
    }
    if (take & kHeli) dv.m_HeliController = root.getComponentByTypeName(kHeliControllerType);
    if (take & kBoat) dv.m_BoatController = root.getComponentByTypeName(kBoatControllerType);
    if (take & kBikeRider) dv.m_BikeRider = root.getComponentByTypeName(kBikeControllerType);
}

// A boardable kind: the tag of its boarding volumes, its record on the volume's root, the flag
// that starts its sequence, the parts taken besides the anchors, and whether the game has the
// kind's sequence yet (the others are refused by their step functions).
struct BoardingKind {
    std::string_view tag;
    RecordSlot record;
    bool DriveVehicle::*gettingOn;
    unsigned take;
    bool hasSequence;
};

// In the order the pick-up tests them. A boat leaves `rb` as it was.
const BoardingKind kKinds[] = {
    {"BikeTrigger", slot<&DV::bikeComponents>(), &DV::gettingOnBike, kBikeRider | kBody, false},
    {"CarTrigger", slot<&DV::carComponents>(), &DV::gettingOnCar, kTombol | kPhysics | kBody, true},
    {"HelicopterTrigger", slot<&DV::helicopterComponents>(), &DV::gettingOnHelicopter, kHeli | kBody, true},
    {"TrainTrigger", slot<&DV::trainComponents>(), &DV::gettingOnTrain, kKereta | kPhysics | kBody, false},
    {"BoatTrigger", slot<&DV::boatComponents>(), &DV::gettingOnBoat, kBoat, false},
};

const BoardingKind* kindTagged(std::string_view tag) {
    for (const BoardingKind& k : kKinds)
        if (k.tag == tag) return &k;
    return nullptr;
}

constexpr const char* kNoAnimatorText = "no Animator on the character; nothing can be boarded";

template <typename E>
void next(E& status) {
    status = static_cast<E>(static_cast<int>(status) + 1);
}

}  // namespace

bool DriveVehicle::samePose(const Transform& a, const Transform& b) {
    return Vector3::samePosition(a.position(), b.position()) &&
           Quaternion::sameRotation(a.rotation(), b.rotation());
}

void DriveVehicle::warnOnce(std::string_view key, std::string_view text) {
    warnings_.warning(key, "DriveVehicle on \"{}\": {}", object().name(), text);
}

void DriveVehicle::onEnable() {
    if (firstEnabled_) return;
    firstEnabled_ = true;
    m_Animator = getComponent<Animator>();
    if (SceneObject* m = world().findWithTag("Manager")) gameManager = m->getComponent<GameManager>();
    if (!m_Animator) warnOnce("animator", kNoAnimatorText);
    if (!Player) {
        warnOnce("Player", "Player is not set; this object's tag is switched instead");
        Player = &object();
    }
}

GameManager* DriveVehicle::manager() {
    // The manager may come into the scene after the character (a template copy, a later load).
    if (!gameManager)
        if (SceneObject* m = world().findWithTag("Manager")) gameManager = m->getComponent<GameManager>();
    GameManager* gm = gameManager.get();
    if (!gm) warnOnce("manager", "no GameManager on an object tagged \"Manager\"; boarding stays off");
    return gm;
}

bool DriveVehicle::drivingFlag() {
    GameManager* gm = manager();
    return gm && gm->driving;
}

bool DriveVehicle::seated() const {
    return playerCarStatus == PlayerCarStatus::Sit || playerTrainStatus == PlayerTrainStatus::Sit ||
           playerHelicopterStatus == PlayerHelicopterStatus::Sit ||
           playerBoatStatus == PlayerBoatStatus::Sit || playerBikeStatus == PlayerBikeStatus::Sit ||
           playerSholatStatus == PlayerSholatStatus::Sit;
}

bool DriveVehicle::boarding() const {
    return gettingOnCar || gettingOnTrain || gettingOnHelicopter || gettingOnBoat || gettingOnBike ||
           gettingOnSholat;
}

bool DriveVehicle::canBoardFrom(const Collider& volume) const {
    const BoardingKind* kind = kindTagged(volume.object().tag());
    if (!m_Animator || !kind || !kind->hasSequence) return false;
    const BoardingRecord* rec = kind->record.find(volume.transform().root().object());
    return rec && rec->hasAnchors();
}

// ---- pick-up ----

void DriveVehicle::onTriggerStay(Collider& other) {
    // A volume has one tag, so at most one kind matches it; the volume reported last in a step
    // wins the shared anchors.
    const BoardingKind* kind = kindTagged(other.object().tag());
    if (!kind || !drivingFlag()) return;
    SceneObject& root = other.transform().root().object();
    BoardingRecord* rec = kind->record.find(root);
    if (!rec) return;
    // The sequences time every step on the animator's clips, and stand the character on anchors.
    if (!m_Animator) {
        warnOnce("animator", kNoAnimatorText);
        return;
    }
    if (!rec->hasAnchors()) {
        warnings_.warning(
            "anchors", "DriveVehicle: {} on \"{}\" lacks its handleTrigger or sitPoint; it cannot be boarded",
            rec->typeName(), root.name());
        return;
    }
    kind->record.keep(*this, *rec);
    takeParts(*this, root, kind->take);
    if (const auto* withDoor = dynamic_cast<const DoorRecord*>(rec)) door = withDoor->door;
    handleTrigger = rec->handleTrigger;
    sitPoint = rec->sitPoint;
    this->*kind->gettingOn = true;
}

// ---- the character's own parts ----

void DriveVehicle::switchOptional(Component* c, bool enabled, const char* what) {
    if (c)
        c->setEnabled(enabled);
    else
        warnOnce(what, fmt::format("characterComponents.{} is not set; it is left as it is", what));
}

void DriveVehicle::ComponentsStatus(bool active) {
    CharacterComponents& cc = characterComponents;
    switchOptional(cc.myCharacterUserControl.get(), active, "myCharacterUserControl");
    switchOptional(cc.myCharacterMotor.get(), active, "myCharacterMotor");
    switchOptional(cc.myNavMeshObstacle.get(), active, "myNavMeshObstacle");
    if (Rigidbody* body = cc.myRigidbody.get()) {
        // The engine keeps a body whose colliders are all off in its world as a tiny sphere that
        // still touches others: carried inside a vehicle it would shove the vehicle away. So while
        // carried the body also leaves the physics world, and comes back at rest.
        if (!active && body->enabled()) body->setVelocity({});
        body->setKinematic(!active);
        body->setEnabled(active);
        if (active) body->setVelocity({});
    } else {
        warnOnce("myRigidbody", "characterComponents.myRigidbody is not set; it is left as it is");
    }
    switchOptional(cc.myCollider.get(), active, "myCollider");
}

// ---- the dispatcher ----

void DriveVehicle::update() {
    if (gettingOnCar) {
        GetinCar();
        return;
    }
    if (gettingOnTrain)
        GetinTrain();
    else if (gettingOnHelicopter)
        GetinHelicopter();
    else if (gettingOnBoat)
        GetinBoat();
    else if (gettingOnBike)
        GetinBike();
    else if (gettingOnSholat)
        GetinSholat();
}

void DriveVehicle::refuse(bool& flag, const char* kind) {
    warnOnce(kind, fmt::format("boarding a {} is not in the game yet; the character stays on foot", kind));
    flag = false;
}

void DriveVehicle::GetinTrain() {
    refuse(gettingOnTrain, "train");
}
void DriveVehicle::GetinBoat() {
    refuse(gettingOnBoat, "boat");
}
void DriveVehicle::GetinBike() {
    refuse(gettingOnBike, "bike");
}
void DriveVehicle::GetinSholat() {
    refuse(gettingOnSholat, "prayer mat");
}

// ---- movement and clip helpers ----

void DriveVehicle::playSound(AudioSource* s) {
    if (s)
        s->play();
    else
        warnOnce("door sound", "the vehicle's openDoor or closeDoor sound is not set; the door is silent");
}

float DriveVehicle::clipTime() const {
    const Animator* a = m_Animator.get();
    return a ? a->currentStateInfo(0).normalizedTime : 0.0f;
}

void DriveVehicle::restartClipTime() {
    if (Animator* a = m_Animator.get()) a->setNormalizedTime(0, 0.0f);
}

template <typename Step>
bool DriveVehicle::nextClipAtEnd(Step& step, float carStatus) {
    Animator* a = m_Animator.get();
    if (!a || clipTime() < 1.0f) return false;
    a->setFloat("CarStatus", carStatus);
    restartClipTime();
    next(step);
    return true;
}

void DriveVehicle::approach(const Transform& target) {
    const float dt = world().clock().deltaTime();
    Transform& self = transform();
    self.setPosition(Vector3::moveTowards(self.position(), target.position(), kApproachSpeed * dt));
    self.setRotation(Quaternion::rotateTowards(self.rotation(), target.rotation(), kApproachTurn * dt));
}

void DriveVehicle::turnDoor(SceneObject* leaf, float angle, float speed) {
    if (!leaf) {
        warnOnce("door leaf", "the vehicle has no door leaf; the door does not move");
        return;
    }
    const float dt = world().clock().deltaTime();
    Transform& t = leaf->transform();
    t.setLocalRotation(
        Quaternion::rotateTowards(t.localRotation(), Quaternion::euler(0, angle, 0), speed * dt));
}

template <typename Status>
void DriveVehicle::abandon(std::string_view why, bool& gettingOn, Status& status) {
    log::warning("DriveVehicle on \"{}\": {}; the character gets out where it is", object().name(), why);
    Transform& self = transform();
    self.setParent(nullptr);
    self.setEulerAngles({0.0f, self.eulerAngles().y, 0.0f});
    ComponentsStatus(true);
    if (SceneObject* p = Player.get()) p->setTag("Player");
    if (Animator* a = m_Animator.get()) {
        a->setBool("DriveCar", false);
        // Out of the middle of the chain, the figure goes straight back to its standing state.
        if (a->controller && !a->controller->layers.empty()) {
            const AnimatorLayer& base = a->controller->layers.front();
            if (base.defaultState >= 0 && base.defaultState < static_cast<int>(base.states.size()))
                a->play(base.states[static_cast<size_t>(base.defaultState)].name, 0, 0.0f);
        }
    }
    gettingOn = false;
    status = Status::Idle;
}

// The body is freed before the driving parts start and held again once they have stopped.
void DriveVehicle::switchCarParts(bool on) {
    Rigidbody* body = rb.get();
    if (on) {
        if (body)
            body->setKinematic(false);
        else
            warnOnce("vehicle body", "the car has no Rigidbody; it cannot be driven");
    }
    const struct {
        Component* part;
        const char* key;
        const char* missing;
    } parts[] = {
        {m_VehicleTombolInput.get(), "vehicle input",
         "the car has no VehicleTombolInput; it takes no driving input"},
        {m_VehiclePhysics.get(), "vehicle physics", "the car has no VehiclePhysics"},
        {m_VehicleSound.get(), "engine sound", "the car has no VehicleEngineSound"},
    };
    for (const auto& p : parts) {
        if (p.part)
            p.part->setEnabled(on);
        else if (on)
            warnOnce(p.key, p.missing);
    }
    if (!on && body) body->setKinematic(true);
}

// ---- the door-type sequences ----

void DriveVehicle::GetinCar() {
    doorSequence(playerCarStatus, gettingOnCar, carComponents.get(),
                 {"car", &DriveVehicle::switchCarParts,
                  [](const SceneObject& root) -> DoorRecord* { return root.getComponent<CarComponents>(); }});
}

void DriveVehicle::GetinHelicopter() {
    doorSequence(
        playerHelicopterStatus, gettingOnHelicopter, helicopterComponents.get(),
        {"helicopter", &DriveVehicle::switchHelicopterParts,
         [](const SceneObject& root) -> DoorRecord* { return root.getComponent<HelicopterComponents>(); }});
}

// Flown: the body is free and the flight model on. Parked: the flight model off and the body held
// wherever it is, in the air too.
void DriveVehicle::switchHelicopterParts(bool on) {
    Rigidbody* body = rb.get();
    if (!body) warnOnce("vehicle body", "the helicopter has no Rigidbody; it cannot be flown");
    if (on && body) body->setKinematic(false);
    if (Component* c = m_HeliController.get())
        c->setEnabled(on);
    else if (on)
        warnOnce("heli controller", "the helicopter has no HeliController; it takes no flying input");
    if (!on && body) body->setKinematic(true);
}

template <typename Status>
void DriveVehicle::doorSequence(Status& status, bool& gettingOn, DoorRecord* rec, const DoorKind& kind) {
    SceneObject* handle = handleTrigger.get();
    SceneObject* seat = sitPoint.get();
    if (!rec || !handle || !seat || !rec->sitPoint) {
        abandon(fmt::format("the {} being boarded has lost its record or anchors", kind.name), gettingOn,
                status);
        return;
    }
    Transform& self = transform();
    Animator* anim = m_Animator.get();
    if (!anim) {
        abandon("the character has no Animator to time the sequence", gettingOn, status);
        return;
    }
    SceneObject* player = Player.get();
    if (!player) warnOnce("Player", "Player is not set; no tag is switched");

    switch (status) {
        case Status::Idle: {
            self.setParent(&rec->sitPoint->transform());
            ComponentsStatus(false);
            const Vector3 before = self.position();
            approach(handle->transform());
            // The figure walks over to the handle rather than gliding there, and is standing by
            // the time it arrives, so that the door clip does not start from the middle of a stride.
            if (CharacterMotor* motor = characterComponents.myCharacterMotor.get()) {
                const float dt = world().clock().deltaTime();
                const float left = Vector3::distance(self.position(), handle->transform().position());
                const float speed = dt > 0.0f ? Vector3::distance(before, self.position()) / dt : 0.0f;
                motor->showWalking(left > kApproachSpeed * kStandBlend ? speed : 0.0f);
            }
            if (samePose(self, handle->transform())) {
                restartClipTime();
                anim->setFloat("CarStatus", 1);
                anim->setBool("DriveCar", true);
                anim->play("Drive Car", 0);
                playSound(rec->openDoor.get());
                next(status);
            }
            break;
        }
        case Status::OpenDoor:
            if (!nextClipAtEnd(status, 2) && clipTime() > 0.6f) turnDoor(door.get(), kDoorOpenAngle, 300.0f);
            break;
        case Status::inCar: {
            if (nextClipAtEnd(status, 3)) break;
            if (clipTime() > 0.3f) {
                approach(seat->transform());
            } else {
                // First face the way the seat faces, then slide into it.
                const float dt = world().clock().deltaTime();
                self.setLocalRotation(Quaternion::rotateTowards(self.localRotation(), Quaternion::identity(),
                                                                kFaceSeatTurn * dt));
            }
            break;
        }
        case Status::RollDoor:
            if (nextClipAtEnd(status, 4))
                playSound(rec->closeDoor.get());
            else if (clipTime() > 0.5f)
                turnDoor(door.get(), 0.0f, 250.0f);
            break;
        case Status::Sit: {
            // Re-applied every frame, so the vehicle stays the user's whatever else touches these.
            (this->*kind.switchParts)(true);
            rec->object().setTag("Player");
            if (player) player->setTag("Untagged");
            // Out only once the seated clip has played through and the get-off control was used.
            if (clipTime() >= 1.0f && !drivingFlag() && nextClipAtEnd(status, 5))
                playSound(rec->openDoor.get());
            break;
        }
        case Status::OutCar: {
            (this->*kind.switchParts)(false);
            rec->object().setTag("Untagged");
            if (player) player->setTag("Player");
            if (nextClipAtEnd(status, 6)) break;
            if (const float t = clipTime(); t > 0.3f)
                approach(handle->transform());
            else if (t > 0.1f)
                turnDoor(door.get(), kDoorOpenAngle, 250.0f);
            break;
        }
        case Status::CloseDoor: {
            const float t = clipTime();
            if (t > 0.5f) {
                gettingOn = false;
                self.setParent(nullptr);
                ComponentsStatus(true);
                playSound(rec->closeDoor.get());
                // Standing upright again: only the heading is kept.
                self.setEulerAngles({0.0f, self.eulerAngles().y, 0.0f});
                status = Status::Idle;
            } else if (t > 0.2f) {
                // The door of the vehicle whose handle the character stands at.
                DoorRecord* at = kind.recordAt(handle->transform().root().object());
                turnDoor(at ? at->door.get() : nullptr, 0.0f, 250.0f);
                anim->setBool("DriveCar", false);
            }
            break;
        }
    }
}

}  // namespace ak
