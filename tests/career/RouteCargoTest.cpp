// Cargo on the bus: what the pick-up and delivery zones record (and when they must not), the
// buttons they lead to, a built job carried through loading and delivery, and a malformed job.
#include <gtest/gtest.h>

#include "RouteScene.h"
#include "platform/core/Log.h"
#include "platform/kits/MapMarker.h"
#include "platform/physics/BoxCollider.h"

using namespace ak;
using ak::test::RouteScene;

namespace {

// Points on one line along z, at least 60 m apart and away from the bus's start at the origin, so
// a parked bus is in one zone at a time. No zone is built at kAway.
constexpr Vector3 kPickup{0, 0, 60}, kDelivery{0, 0, 120}, kAway{0, 0, 200};

TEST_F(RouteScene, PutZoneWithNoCargoSetsPutButTheUnloadButtonWaitsForCargo) {
    buildRoute();
    buildCargoJob(world, place(kPickup), place(kDelivery));
    step(2);
    park(kDelivery);
    EXPECT_TRUE(cargo().Put);
    EXPECT_FALSE(cargo().Pickup);
    EXPECT_TRUE(gm->Put);
    EXPECT_FALSE(gm->ButtonPut->activeSelf()) << "nothing loaded, nothing to unload";

    // The flag is set by hand and the bus does not move, so Status and the button must follow from
    // staying in the zone, without a new entry.
    hold().loaded = true;  // the same zone with cargo on board
    step();
    EXPECT_TRUE(cargo().Status);
    EXPECT_TRUE(gm->ButtonPut->activeSelf());

    // The hold is still loaded here, so the button goes because the zone was left, not because the
    // cargo did.
    park(kAway);
    EXPECT_FALSE(cargo().Put);
    EXPECT_FALSE(gm->ButtonPut->activeSelf());
}

TEST_F(RouteScene, PickupZoneOffersItsJobOnlyWhileNothingIsLoaded) {
    buildRoute();
    CargoJobObjects job = buildCargoJob(world, place(kPickup), place(kDelivery));
    step(2);

    // Loaded: staying in another job's pick-up zone changes nothing at all.
    hold().loaded = true;
    // A stand-alone parent and a Put flag, as an earlier job could have left them, so that any
    // overwriting by the pick-up zone becomes visible.
    SceneObject* earlier = object("Earlier job");
    cargo().Parent = earlier;
    cargo().Put = true;
    park(kPickup);
    // With the two steps inside park, the bus has spent seven steps in the zone by now.
    step(5);
    EXPECT_FALSE(cargo().Pickup);
    EXPECT_TRUE(cargo().Put);
    EXPECT_EQ(cargo().Parent.get(), earlier);
    EXPECT_TRUE(cargo().Barang.empty());
    EXPECT_FALSE(gm->ButtonPickup->activeSelf());

    // Nothing loaded: the very next step records the job, part by part.
    hold().loaded = false;
    // The bus has stood still since park, so the job is recorded by a report of staying; a record
    // made only on entry would fail here.
    step(2);
    EXPECT_TRUE(cargo().Pickup);
    // Recording a pick-up also clears the Put flag set by hand above.
    EXPECT_FALSE(cargo().Put);
    EXPECT_EQ(cargo().Parent.get(), job.root);
    EXPECT_EQ(cargo().TandaStart.get(), job.pickupTrigger);
    EXPECT_EQ(cargo().TandaFinish.get(), job.deliveryMarker);
    EXPECT_EQ(cargo().PutPoint.get(), job.putPoint);
    EXPECT_EQ(cargo().Barang.get(), job.crate);
    EXPECT_TRUE(gm->ButtonPickup->activeSelf());
    EXPECT_EQ(gm->Barang.get(), job.crate);

    park(kAway);
    EXPECT_FALSE(cargo().Pickup);
    EXPECT_FALSE(gm->ButtonPickup->activeSelf());
}

TEST_F(RouteScene, BuiltJobsRideOnTheBusAndAreSetDownWithTheManagersButtons) {
    buildRoute();
    CargoJobObjects first = buildCargoJob(world, place(kPickup), place(kDelivery));
    CargoJobObjects second = buildCargoJob(world, place({0, 0, 300}), place({0, 0, 360}));
    step(2);
    // Only the difference is checked at the end, so the scene may start with any balance.
    const int before = store->getInt("Currency");
    auto* body = bus->getComponent<Rigidbody>();

    // Two jobs run one after the other on the same bus, so anything the first leaves behind, such
    // as a flag, a parent or a mass, would upset the second.
    for (const CargoJobObjects* job : {&first, &second}) {
        park(job->pickupTrigger->transform().position());
        ASSERT_TRUE(gm->ButtonPickup->activeSelf());
        gm->PickupBarang();
        EXPECT_EQ(job->crate->transform().parent(), &cargo().sitPoint->transform());
        EXPECT_FALSE(job->pickupTrigger->activeSelf());
        EXPECT_TRUE(job->deliveryMarker->activeSelf());
        // Loading adds 1000 to the empty bus's 3500. Seeing 4500 again on the second job shows
        // that the first crate's share was taken off when it was set down.
        EXPECT_FLOAT_EQ(body->mass(), 4500.0f);
        step(2);
        EXPECT_FALSE(cargo().Pickup) << "the pick-up zone went with its marker";
        // The crate rides along.
        park(job->putPoint->transform().position() + Vector3{5.25f, 0, 0});
        EXPECT_TRUE(Vector3::samePosition(job->crate->transform().position(),
                                          cargo().sitPoint->transform().position()));
        ASSERT_TRUE(gm->ButtonPut->activeSelf());
        gm->PutBarang();
        EXPECT_TRUE(
            Vector3::samePosition(job->crate->transform().position(), job->putPoint->transform().position()));
        // From here the crate belongs to the put point and no longer travels with the bus.
        EXPECT_EQ(job->crate->transform().parent(), &job->putPoint->transform());
        MapMarker* icon = job->deliveryMarker->getComponent<MapMarker>();
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->icon()->activeInHierarchy()) << "the delivery's map icon goes at once";
        // 0.9 s is 45 steps of 0.02 s and the marker must still be there; 10 more steps bring it
        // to 1.1 s, so the two checks bracket the one-second delay.
        seconds(0.9);
        EXPECT_TRUE(job->deliveryMarker->activeSelf());
        seconds(0.2);
        EXPECT_FALSE(job->deliveryMarker->activeSelf()) << "the marker itself a second later";
        // The put point is at the kerb, 5.25 m to -x, so adding 5.25 gives the stopping point
        // again: {-5.25, 0, 120} becomes {0, 0, 120}. The bus is back at the delivery, now empty,
        // and neither button may show.
        park(job->putPoint->transform().position() + Vector3{5.25f, 0, 0});
        EXPECT_FALSE(gm->ButtonPut->activeSelf());
        EXPECT_FALSE(gm->ButtonPickup->activeSelf());
    }
    // Paid for both deliveries together.
    EXPECT_EQ(store->getInt("Currency") - before, 600000);
    EXPECT_FLOAT_EQ(body->mass(), 3500.0f);
}

TEST_F(RouteScene, APickUpTriggerOutsideAJobIsReportedOnceAndOffersNoLoad) {
    buildRoute();
    SceneObject* lone = object("Lone pick-up");
    lone->setTag("Pickup");
    lone->transform().setPosition(kPickup);
    auto* box = lone->addComponent<BoxCollider>();
    box->setIsTrigger(true);
    // Tag, trigger and size match a built pick-up zone; the lone object differs only in having no
    // job around it.
    box->setSize(kStopZoneSize);
    log::Capture cap;
    park(kPickup);
    // Together with park this makes 22 steps in the zone, while the message must appear once.
    step(20);
    EXPECT_EQ(cap.countContaining("\"Lone pick-up\" is not the first of a cargo job's four children"), 1);
    EXPECT_FALSE(cargo().Pickup);
    EXPECT_FALSE(gm->ButtonPickup->activeSelf());
    EXPECT_EQ(world.faultCount(), 0u);
}

}  // namespace
