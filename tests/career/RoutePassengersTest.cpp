// Passengers: a built stop's walkers are switched on while the bus stays in the stop's trigger and
// off when it leaves; with boarding on they walk to the bus's door and ride in its seat area; a
// stop trigger without walkers is reported.
#include <gtest/gtest.h>

#include <vector>

#include "RouteScene.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"

using namespace ak;
using ak::test::RouteScene;

namespace {

constexpr Vector3 kStop{0, 0, 60}, kAway{0, 0, 200};

std::vector<WaypointMover*> moversOf(const PassengerStopObjects& stop) {
    std::vector<WaypointMover*> out;
    for (SceneObject* f : stop.figures) out.push_back(f->getComponent<WaypointMover>());
    return out;
}

TEST_F(RouteScene, WalkersAreSwitchedOnWhileTheBusStaysAndOffWhenItLeaves) {
    buildRoute();
    PassengerStopObjects stop = buildPassengerStop(world, place(kStop), {.walkers = 3});
    const std::vector<WaypointMover*> movers = moversOf(stop);
    step(2);
    for (WaypointMover* m : movers) EXPECT_FALSE(m->enabled()) << "no bus, no walking";

    park(kStop);
    EXPECT_TRUE(passengers().Penumpang);
    EXPECT_EQ(passengers().Parent.get(), stop.root);
    EXPECT_EQ(passengers().Barang.get(), stop.walkers);
    ASSERT_EQ(passengers().penumpang.size(), 3u);
    for (WaypointMover* m : movers) {
        EXPECT_TRUE(m->enabled());
        EXPECT_EQ(m->target.get(), door) << "they head for the door of the bus that stopped";
        EXPECT_EQ(m->gameManager.get(), gm);
    }
    EXPECT_TRUE(gm->ButtonPenumpang->activeSelf());

    // Boarding is off (the manager starts suspended): switched on, they still wait.
    std::vector<Vector3> at;
    for (SceneObject* f : stop.figures) at.push_back(f->transform().position());
    seconds(1);
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_TRUE(Vector3::samePosition(stop.figures[i]->transform().position(), at[i]));
    EXPECT_TRUE(passengers().suspended);

    park(kAway);
    EXPECT_FALSE(passengers().Penumpang);
    for (WaypointMover* m : movers) EXPECT_FALSE(m->enabled());
    EXPECT_FALSE(gm->ButtonPenumpang->activeSelf());
}

TEST_F(RouteScene, WithBoardingOnWalkersWalkToTheDoorAndRideInTheSeatArea) {
    buildRoute();
    PassengerStopObjects stop = buildPassengerStop(world, place(kStop), {.walkers = 3});
    park(kStop);
    gm->PickupPenumpang();  // boarding on
    step();
    EXPECT_FALSE(passengers().suspended);

    // Half-way, boarding off again: everyone stops where they are.
    seconds(2);
    std::vector<Vector3> held;
    for (SceneObject* f : stop.figures) {
        EXPECT_TRUE(f->activeSelf()) << "not at the door yet";
        EXPECT_TRUE(f->getComponent<WaypointMover>()->isMoving());
        held.push_back(f->transform().position());
    }
    gm->PickupPenumpang();
    seconds(1);
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_TRUE(Vector3::samePosition(stop.figures[i]->transform().position(), held[i]));

    gm->PickupPenumpang();
    // Watch each walker until it is gone: the last place it was seen is the door.
    std::vector<Vector3> lastSeen = held;
    for (int i = 0; i < 1000; ++i) {
        step();
        bool anyLeft = false;
        for (size_t k = 0; k < stop.figures.size(); ++k) {
            if (!stop.figures[k]->activeSelf()) continue;
            anyLeft = true;
            lastSeen[k] = stop.figures[k]->transform().position();
        }
        if (!anyLeft) break;
    }
    for (size_t k = 0; k < stop.figures.size(); ++k) {
        SceneObject* f = stop.figures[k];
        EXPECT_FALSE(f->activeSelf()) << f->name() << " boarded";
        EXPECT_EQ(f->transform().parent(), &seats->transform()) << f->name() << " rides in the seat area";
        EXPECT_LT(Vector3::distance(lastSeen[k], door->transform().position()), 0.2f) << f->name();
    }
    EXPECT_EQ(stop.walkers->transform().childCount(), 1) << "only the path is left at the stop";
    // Riders go with the bus.
    park(kAway);
    EXPECT_TRUE(stop.figures[0]->transform().isChildOf(bus->transform()));
}

TEST_F(RouteScene, AStopTriggerWithoutWalkersIsReportedOnce) {
    buildRoute();
    SceneObject* lonely = object("Lonely stop");
    SceneObject* trigger = object("Stop zone", true, lonely);
    trigger->setTag("Penumpang");
    trigger->transform().setPosition(kStop);
    auto* box = trigger->addComponent<BoxCollider>();
    box->setIsTrigger(true);
    box->setSize(kStopZoneSize);
    log::Capture cap;
    park(kStop);
    step(20);
    EXPECT_EQ(cap.countContaining("\"Stop zone\" has no walkers group"), 1);
    EXPECT_TRUE(passengers().Penumpang) << "the bus is still at a stop";
    EXPECT_EQ(passengers().Parent.get(), lonely);
    EXPECT_TRUE(passengers().Barang.empty());
    EXPECT_TRUE(passengers().penumpang.empty());
    park(kAway);
    EXPECT_FALSE(passengers().Penumpang);
    EXPECT_EQ(world.faultCount(), 0u);
}

}  // namespace
