// The manager's route buttons on a bus standing in the zones: passengers board with the controls
// off, cargo is loaded and delivered (mass, markers, payment), and the finish pays the fare once
// (the bonus as its panel first shows) and returns to the menu; credits in a row all count even when the
// balance in memory is stale.
#include <gtest/gtest.h>

#include "GameManagerTestScene.h"
#include "platform/core/Log.h"
#include "platform/kits/MapMarker.h"

using namespace ak;
using ak::test::DriveScene;

namespace {

struct CargoJob {
    SceneObject* root;
    SceneObject* pickup;
    SceneObject* marker;
    SceneObject* putPoint;
    SceneObject* crate;
};

class ManagerRoute : public DriveScene {
public:
    PickupManager* pk = nullptr;

    CargoJob job(const std::string& name, const Vector3& at) {
        CargoJob j;
        j.root = object(name);
        j.root->transform().setPosition(at);
        j.pickup = object("Pickup", true, j.root);
        j.pickup->setTag("Pickup");
        j.marker = object("Delivery", false, j.root);
        j.marker->addComponent<MapMarker>();
        j.putPoint = object("PutPoint", true, j.root);
        j.putPoint->transform().setLocalPosition({40, 0, 0});
        j.crate = object("Crate", true, j.root);
        j.crate->setTag("Barang");
        j.crate->transform().setLocalRotation(Quaternion::euler(0, 30, 0));
        return j;
    }
    // What the bus's cargo component notices while it stands in the job's pick-up zone.
    void standInPickup(const CargoJob& j) {
        pk->Pickup = true;
        pk->Put = false;
        pk->Parent = j.root;
        pk->TandaStart = j.pickup;
        pk->TandaFinish = j.marker;
        pk->PutPoint = j.putPoint;
        pk->Barang = j.crate;
    }
    void standInPut() {
        pk->Pickup = false;
        pk->Put = true;
    }
    void leaveZones() { pk->Pickup = pk->Put = false; }
    float busMass() { return bus->getComponent<Rigidbody>()->mass(); }
};

TEST_F(ManagerRoute, PassengerButtonShowsAtAStopAndBoardingTurnsTheControlsOff) {
    build();
    frames(1);
    EXPECT_FALSE(gm->ButtonPenumpang->activeSelf());
    bus->getComponent<PenumpangManager>()->Penumpang = true;
    frames(1);
    EXPECT_TRUE(gm->ButtonPenumpang->activeSelf());
    EXPECT_TRUE(gm->Penumpang);

    gm->PickupPenumpang();
    EXPECT_TRUE(gm->isNaik);
    EXPECT_FALSE(gm->suspended);
    EXPECT_FALSE(gm->PanelKontrol->activeSelf());
    gm->PickupPenumpang();
    EXPECT_FALSE(gm->isNaik);
    EXPECT_TRUE(gm->suspended);
    EXPECT_TRUE(gm->PanelKontrol->activeSelf());

    bus->getComponent<PenumpangManager>()->Penumpang = false;
    frames(1);
    EXPECT_FALSE(gm->ButtonPenumpang->activeSelf());
}

TEST_F(ManagerRoute, CargoIsLoadedCarriedAndDeliveredAndTheFinishPaysOnce) {
    CargoJob a{}, b{};
    build([&](GameManager&) {
        a = job("Job A", {100, 0, 0});
        b = job("Job B", {300, 0, 0});
        store->setInt("Tiket", 700000);
    });
    pk = bus->getComponent<PickupManager>();
    frames(1);

    // A delivery zone with nothing loaded offers nothing.
    standInPut();
    frames(1);
    EXPECT_FALSE(gm->ButtonPut->activeSelf());

    standInPickup(a);
    frames(1);
    EXPECT_TRUE(gm->ButtonPickup->activeSelf());
    EXPECT_EQ(gm->Barang.get(), a.crate);
    gm->PickupBarang();
    EXPECT_FLOAT_EQ(busMass(), 4500.0f);
    EXPECT_TRUE(gm->Status);
    EXPECT_EQ(a.crate->transform().parent(), &pk->sitPoint->transform());
    EXPECT_TRUE(Vector3::samePosition(a.crate->transform().localPosition(), Vector3::zero()));
    EXPECT_TRUE(Quaternion::sameRotation(a.crate->transform().localRotation(), Quaternion::identity()));
    EXPECT_FALSE(a.pickup->activeSelf());
    EXPECT_TRUE(a.marker->activeSelf());
    EXPECT_TRUE(a.crate->compareTag("Untagged"));

    // Still in a pick-up zone while loaded: no load button, the references stay.
    pk->Pickup = true;
    pk->Barang = b.crate;
    frames(1);
    EXPECT_FALSE(gm->ButtonPickup->activeSelf());
    EXPECT_EQ(gm->Barang.get(), a.crate);

    standInPut();
    frames(1);
    EXPECT_TRUE(gm->ButtonPut->activeSelf());

    // The delivery and the finish are both credits from the store: stale memory loses neither.
    const Quaternion carried = a.crate->transform().rotation();
    Keuangan::currency = 5;
    gm->PutBarang();
    EXPECT_EQ(store->getInt("Currency"), 1300000);
    EXPECT_FLOAT_EQ(busMass(), 3500.0f);
    EXPECT_FALSE(gm->Status);
    EXPECT_EQ(a.crate->transform().parent(), &a.putPoint->transform());
    EXPECT_TRUE(Vector3::samePosition(a.crate->transform().localPosition(), Vector3::zero()));
    EXPECT_TRUE(Quaternion::sameRotation(a.crate->transform().rotation(), carried));
    EXPECT_FALSE(a.marker->getComponent<MapMarker>()->active) << "the map icon goes at once";
    EXPECT_TRUE(a.marker->activeSelf()) << "the marker itself a second later";
    gm->PutBarang();  // a second press with nothing loaded pays nothing
    EXPECT_EQ(store->getInt("Currency"), 1300000);
    frames(1);
    EXPECT_FALSE(gm->ButtonPut->activeSelf());
    frames(10);
    EXPECT_FALSE(a.marker->activeSelf());

    // Arrival: the panel shows from the frame after the flag.
    leaveZones();
    bus->getComponent<CarManager>()->FinishA = true;
    frames(1);
    EXPECT_TRUE(gm->FinishA);
    frames(1);
    EXPECT_TRUE(gm->PanelFinish->activeSelf());
    EXPECT_FALSE(gm->PanelKontrol->activeSelf());
    EXPECT_FALSE(gm->PanelTopMenu->activeSelf());
    EXPECT_EQ(store->getInt("Currency"), 2300000) << "the first route's bonus, as the panel first shows";

    log::Capture cap;
    Keuangan::currency = 7;
    gm->TotalOngkos();
    EXPECT_TRUE(cap.contains("total Ongkos700000"));
    EXPECT_EQ(store->getInt("Currency"), 3000000);
    EXPECT_FALSE(gm->PanelFinish->activeSelf());
    frames(1);
    EXPECT_TRUE(gm->PanelFinish->activeSelf()) << "re-shown while the scene lasts";
    gm->TotalOngkos();  // pressed again during the fade
    EXPECT_EQ(store->getInt("Currency"), 3000000) << "neither the fare nor the bonus again";
    frames(10);
    EXPECT_EQ(world.activeSceneName(), "GameMenu");
}

TEST_F(ManagerRoute, TwoDeliveriesPaySixHundredThousandAndLeaveTheBusAtItsEmptyMass) {
    CargoJob jobs[2];
    build([&](GameManager&) {
        jobs[0] = job("Job A", {100, 0, 0});
        jobs[1] = job("Job B", {300, 0, 0});
    });
    pk = bus->getComponent<PickupManager>();
    bus->getComponent<Rigidbody>()->setMass(9000.0f);
    frames(1);
    for (const CargoJob& j : jobs) {
        standInPickup(j);
        frames(1);
        gm->PickupBarang();
        standInPut();
        frames(1);
        ASSERT_TRUE(gm->ButtonPut->activeSelf());
        gm->PutBarang();
        frames(1);
    }
    EXPECT_EQ(store->getInt("Currency"), 1600000);
    EXPECT_FLOAT_EQ(busMass(), 3500.0f);
    frames(11);
    EXPECT_FALSE(jobs[0].marker->activeSelf());
    EXPECT_FALSE(jobs[1].marker->activeSelf());
}

TEST_F(ManagerRoute, LoadWithNothingInReachIsRefusedWithoutFault) {
    build();
    pk = bus->getComponent<PickupManager>();
    frames(1);
    log::Capture cap;
    gm->PickupBarang();
    EXPECT_FALSE(gm->Status);
    EXPECT_TRUE(cap.contains("nothing to load"));
    EXPECT_FLOAT_EQ(busMass(), 3500.0f);
    EXPECT_EQ(world.faultCount(), 0u);
}

}  // namespace
