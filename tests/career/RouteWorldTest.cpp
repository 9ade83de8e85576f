// The route's world components on real trigger reports: the sensor the player drives through, the
// helicopter's finish count, the passenger counter and the bus's arrival flag.
#include <gtest/gtest.h>

#include <string>

#include "career/CarManager.h"
#include "career/HeliManager.h"
#include "career/JumlahPenumpang.h"
#include "career/SensorTanda.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

using namespace ak;

namespace {

class RouteWorld : public ::testing::Test {
protected:
    static constexpr double kStep = 0.02;
    World world;
    RouteWorld() { physicsOf(world); }
    void step(int n = 1) { world.runFrames(n, kStep); }
    void seconds(double s) { step(static_cast<int>(s / kStep + 0.5)); }

    // A static trigger box, 4 m wide, at `at`.
    SceneObject* zone(const std::string& name, const Vector3& at, const std::string& tag = "Untagged") {
        SceneObject* o = world.createObject(name);
        o->setTag(tag);
        o->transform().setPosition(at);
        auto* box = o->addComponent<BoxCollider>();
        box->setIsTrigger(true);
        box->setSize({4, 4, 4});
        return o;
    }
    // A kinematic 1 m box moved by its transform, far from everything at first.
    SceneObject* mover(const std::string& name, const std::string& tag) {
        SceneObject* o = world.createObject(name);
        o->setTag(tag);
        o->transform().setPosition({0, 0, -50});
        o->addComponent<Rigidbody>()->setKinematic(true);
        o->addComponent<BoxCollider>();
        return o;
    }
    void moveTo(SceneObject* o, const Vector3& at) {
        o->transform().setPosition(at);
        step();
    }
};

TEST_F(RouteWorld, SensorVanishesWhenThePlayerDrivesThroughIt) {
    struct Case {
        const char* name;
        const char* tag;
        bool onChild;  // the collider on an untagged child of the tagged object
        bool gone;
    };
    const Case cases[] = {
        {"the player", "Player", false, true},
        {"anything else", "Untagged", false, false},
        {"a part of the player that carries no tag", "Player", true, false},
    };
    for (const Case& c : cases) {
        Ref<SceneObject> sensor = zone("Sensor", {0, 0, 0});
        sensor->addComponent<SensorTanda>();
        SceneObject* car = world.createObject("Car");
        car->setTag(c.tag);
        car->transform().setPosition({0, 0, -50});
        car->addComponent<Rigidbody>()->setKinematic(true);
        SceneObject* body = c.onChild ? world.createObject("Body", &car->transform()) : car;
        body->addComponent<BoxCollider>();
        step();
        // Destroyed at the end of the frame it was entered in (the handle empties once the
        // contact's exit has been reported, a step later).
        auto gone = [&] { return !sensor || sensor->isDestroyed(); };
        moveTo(car, {0, 0, 0});
        EXPECT_EQ(gone(), c.gone) << c.name;
        moveTo(car, {0, 0, 50});
        EXPECT_EQ(sensor.empty(), c.gone) << c.name;
        if (!gone()) world.destroy(sensor.get());
        world.destroy(car);
        step();
    }
}

TEST_F(RouteWorld, HelicopterNeedsFiveUnbrokenSecondsInTheFinishZone) {
    zone("Helipad", {0, 0, 0}, "Finish");
    SceneObject* heli = mover("Heli", "Player");
    heli->getComponent<BoxCollider>()->setIsTrigger(true);  // the helicopter's landing sensor
    auto* hm = heli->addComponent<HeliManager>();

    moveTo(heli, {0, 0, 0});
    seconds(4.9);
    moveTo(heli, {0, 0, 50});
    EXPECT_FALSE(hm->FinishA);
    EXPECT_NEAR(hm->t, 4.9f, 0.03f) << "leaving keeps the count";

    moveTo(heli, {0, 0, 0});
    EXPECT_FLOAT_EQ(hm->t, 0.0f) << "coming back starts from nothing";
    // Any arrival in the sensor, tagged or not, starts the count again.
    seconds(3);
    SceneObject* bird = mover("Bird", "Untagged");
    moveTo(bird, {0, 0, 0});
    EXPECT_LT(hm->t, 0.05f);
    seconds(4.9);
    EXPECT_FALSE(hm->FinishA);
    seconds(0.2);
    EXPECT_TRUE(hm->FinishA);
}

TEST_F(RouteWorld, PassengerCounterCountsEveryEntryOfFleshFromZero) {
    SceneObject* door = zone("Door", {0, 0, 0});
    auto* counter = door->addComponent<JumlahPenumpang>();
    counter->count = 7;  // whatever the scene says, a drive starts at 0
    SceneObject* walker = mover("Walker", "Flesh");
    SceneObject* crate = mover("Crate", "Untagged");
    step();
    EXPECT_EQ(counter->count, 0);
    EXPECT_TRUE(counter->gameManagera.empty()) << "no manager in this scene";
    for (int i = 0; i < 2; ++i) {
        moveTo(walker, {0, 0, 0});
        step(5);  // staying adds nothing
        moveTo(walker, {0, 0, 50});
    }
    moveTo(crate, {0, 0, 0});
    EXPECT_EQ(counter->count, 2);
    EXPECT_EQ(counter->people(), 1) << "the same walker twice is one passenger";
    SceneObject* second = mover("Walker2", "Flesh");
    moveTo(second, {0, 0, 0});
    EXPECT_EQ(counter->count, 3);
    EXPECT_EQ(counter->people(), 2);
}

TEST_F(RouteWorld, BusKeepsItsArrivalOnceItReachedTheFinish) {
    zone("Destination", {0, 0, 0}, "Finish");
    zone("Somewhere", {0, 0, 20});
    SceneObject* bus = mover("Bus", "Player");
    auto* record = bus->addComponent<CarManager>();
    moveTo(bus, {0, 0, 20});
    EXPECT_FALSE(record->FinishA);
    moveTo(bus, {0, 0, 0});
    EXPECT_TRUE(record->FinishA);
    moveTo(bus, {0, 0, 50});
    EXPECT_TRUE(record->FinishA) << "never reset in a drive";
}

}  // namespace
