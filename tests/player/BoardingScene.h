// A small driving scene built in code for the boarding tests: ground, a parked coach with its
// boarding record (door leaf with its sounds, handle and seat anchors, a "CarTrigger" volume),
// the walking character with its boarding controller, and the driving-scene manager on an object
// tagged "Manager". Physics, animation, input and a headless mixer run at 50 Hz, one physics
// step a frame.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "career/GameManager.h"
#include "career/Keuangan.h"
#include "controls/VehicleTombolInput.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/ClipLibrary.h"
#include "platform/animation/HumanClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/kits/CharacterMotor.h"
#include "platform/kits/CharacterTestSupport.h"
#include "platform/kits/CharacterUserControl.h"
#include "platform/kits/NavMeshObstacle.h"
#include "platform/kits/WalkingCharacter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/vehicle/VehicleEngineSound.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "platform/vehicle/VehicleSandbox.h"
#include "player/CarComponents.h"
#include "player/DriveVehicle.h"

namespace ak::test {

struct ParkedBus {
    SceneObject* root = nullptr;
    CarComponents* record = nullptr;
    SceneObject *door = nullptr, *handle = nullptr, *seat = nullptr, *volume = nullptr;
    Rigidbody* body = nullptr;
    VehiclePhysics* physics = nullptr;
    VehicleEngineSound* sound = nullptr;
    VehicleTombolInput* input = nullptr;
    AudioSource *openDoor = nullptr, *closeDoor = nullptr;
};

// Public, so that a table test can build one scene per row inside a test.
class BoardingScene : public ::testing::Test {
public:
    static constexpr double kStep = 0.02;

    World world;
    PhysicsSystem& physics = physicsOf(world);
    InputSystem& input = world.addSystem(std::make_unique<InputSystem>());
    AudioSystem& audio =
        world.addSystem(std::make_unique<AudioSystem>(AudioOptions{AudioOptions::Output::Headless}));
    GameManager* gm = nullptr;
    SceneObject* character = nullptr;
    DriveVehicle* dv = nullptr;
    Animator* anim = nullptr;

    std::shared_ptr<SettingsStore> store = std::make_shared<SettingsStore>();  // memory only

    BoardingScene() {
        AnimationSystem::install(world);
        world.provide(store);
        Keuangan::bind(store.get());
        GameManager::Player.reset();
    }
    ~BoardingScene() override { Keuangan::bind(nullptr); }
    void TestBody() override {}

    void frames(int n = 1) { world.runFrames(n, kStep); }
    // Frames until the condition holds (true) or maxFrames ran out (false).
    bool runUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    SceneObject* ground(const Vector3& centre = {}) {
        SceneObject* g = world.createObject("Ground");
        g->transform().setPosition(centre + Vector3{0, -0.5f, 0});
        g->addComponent<BoxCollider>()->setSize({200, 1, 200});
        return g;
    }

    // A coach parked as the scene holds it: kinematic, its driving parts off. The driver's door is
    // on its right at the front, hinged at its front edge so that -45 degrees swings it out; the
    // handle stands outside it facing the coach's side, with the small tilt a handle on a parked
    // bus may have; the seat is on the cabin floor.
    ParkedBus parkedBus(const std::string& name, const Vector3& position, float heading = 0.0f) {
        World::Batch batch(world);
        ParkedBus b;
        b.root = sandbox::createBus(world, position, heading);
        b.root->setName(name);
        b.body = b.root->getComponent<Rigidbody>();
        b.body->setKinematic(true);
        b.physics = b.root->getComponent<VehiclePhysics>();
        b.physics->setEnabled(false);
        b.sound = b.root->getComponent<VehicleEngineSound>();
        b.sound->setEnabled(false);
        b.input = b.root->addComponent<VehicleTombolInput>();
        b.input->setEnabled(false);
        Transform* t = &b.root->transform();
        b.door = world.createObject("Door", t);
        b.door->transform().setLocalPosition({1.25f, 0.6f, 5.2f});
        b.openDoor = b.door->addComponent<AudioSource>();
        b.openDoor->setPlayOnAwake(false);
        b.openDoor->setClip(Synth::doorOpen());
        b.closeDoor = b.door->addComponent<AudioSource>();
        b.closeDoor->setPlayOnAwake(false);
        b.closeDoor->setClip(Synth::doorClose());
        b.handle = world.createObject("Handle", t);
        b.handle->transform().setLocalPositionAndRotation({1.85f, 0.0f, 4.4f}, Quaternion::euler(2, -90, 1));
        b.seat = world.createObject("Seat", t);
        b.seat->transform().setLocalPosition({0.6f, 1.0f, 4.6f});
        b.volume = world.createObject("BoardingVolume", t);
        b.volume->setTag("CarTrigger");
        b.volume->transform().setLocalPosition({2.4f, 1.0f, 4.4f});
        auto* box = b.volume->addComponent<BoxCollider>();
        box->setSize({2.2f, 2.0f, 3.0f});
        box->setIsTrigger(true);
        b.record = b.root->addComponent<CarComponents>();
        b.record->handleTrigger = b.handle;
        b.record->door = b.door;
        b.record->sitPoint = b.seat;
        b.record->openDoor = b.openDoor;
        b.record->closeDoor = b.closeDoor;
        return b;
    }

    // Where the character stands in the volume, a step or two from the handle.
    static Vector3 beside(const ParkedBus& b) {
        return b.root->transform().transformPoint({2.8f, 0.0f, 3.6f});
    }

    // The walking character with its boarding controller, tagged "Player".
    void makeCharacter(const Vector3& feet, float heading = 0.0f) {
        World::Batch batch(world);  // the controller's fields are set before it first runs
        walking::CharacterOptions options;
        options.body = false;
        options.controller = characterController();
        character = walking::createCharacter(world, "Walker", feet, heading, options);
        anim = character->getComponent<Animator>();
        dv = character->addComponent<DriveVehicle>();
        auto& cc = dv->characterComponents;
        cc.myRigidbody = character->getComponent<Rigidbody>();
        cc.myCollider = character->getComponent<CapsuleCollider>();
        cc.myNavMeshObstacle = character->getComponent<NavMeshObstacle>();
        cc.myCharacterMotor = character->getComponent<CharacterMotor>();
        cc.myCharacterUserControl = character->getComponent<CharacterUserControl>();
        dv->Player = character;
    }

    void makeManager() {
        SceneObject* m = world.createObject("Manager");
        m->setTag("Manager");
        gm = m->addComponent<GameManager>();
    }

    // The usual scene: ground, one bus, the character beside its door, the manager.
    ParkedBus scene(const Vector3& at = {}, float heading = 0.0f) {
        ground(at);
        ParkedBus b = parkedBus("Bus", at, heading);
        makeCharacter(beside(b), heading - 90.0f);
        makeManager();
        frames(5);
        return b;
    }

    float clipTime() const { return anim->currentStateInfo(0).normalizedTime; }
    bool status(DriveVehicle::PlayerCarStatus s) const { return dv->playerCarStatus == s; }
    static bool closed(const SceneObject* door) {
        return Quaternion::sameRotation(door->transform().localRotation(), Quaternion::identity());
    }
    static bool open(const SceneObject* door) {
        return Quaternion::sameRotation(door->transform().localRotation(),
                                        Quaternion::euler(0, DriveVehicle::kDoorOpenAngle, 0));
    }
    // The character on foot, as the end of a sequence leaves it.
    void expectOnFoot() const {
        const auto& cc = dv->characterComponents;
        EXPECT_TRUE(cc.myCharacterUserControl->enabled());
        EXPECT_TRUE(cc.myCharacterMotor->enabled());
        EXPECT_TRUE(cc.myNavMeshObstacle->enabled());
        EXPECT_TRUE(cc.myCollider->enabled());
        EXPECT_FALSE(cc.myRigidbody->isKinematic());
        EXPECT_TRUE(cc.myRigidbody->enabled());
        EXPECT_EQ(character->transform().parent(), nullptr);
        EXPECT_EQ(character->tag(), "Player");
    }
};

}  // namespace ak::test
