// The roadside groups as the bus's components read them: child order, tags, zones over the bus's
// stopping point, walkers ready to walk, visible parts, and bad input.
#include <gtest/gtest.h>

#include <cmath>

#include "career/RouteBuilders.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Log.h"
#include "platform/kits/MapMarker.h"
#include "platform/kits/WaypointMover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

using namespace ak;

namespace {

// Describes a stop for a bus driving east along x. The kerb point lies 5.25 m to the side on z and
// 0.3 m up, so a part built at the wrong one of the two points shows up in z and in height: a stop
// at {100, 2, 50} has its kerb at {100, 2.3, 55.25}.
RoadsidePlace placeAt(const Vector3& stop) {
    RoadsidePlace p;
    p.stopPoint = stop;
    p.stopHeading = 90.0f;                           // driving east
    p.position = stop + Vector3{0.0f, 0.3f, 5.25f};  // the kerb on the left, a little higher
    p.facing = 180.0f;                               // facing the road, south
    return p;
}

// The null check stands before the first use of box, so an object without a collider gives false
// instead of a crash. The point tested is 1 m above the object's origin, so a box lying flat on
// the ground or sunk into it does not pass for a zone.
bool isTriggerZone(SceneObject& o, const char* tag) {
    auto* box = o.getComponent<BoxCollider>();
    return o.compareTag(tag) && box && box->isTrigger() &&
           box->bounds().contains(o.transform().position() + Vector3{0, 1, 0});
}

TEST(RouteBuilders, PassengerStopInTheShapeTheBusReads) {
    World world;
    const RoadsidePlace place = placeAt({100, 2, 50});
    PassengerStopObjects stop = buildPassengerStop(world, place, {.walkers = 4});
    Transform& root = stop.root->transform();
    // An assertion, since the lines below reach for children 0 to 2 and would have nothing to read
    // if one were missing.
    ASSERT_EQ(root.childCount(), 3);
    EXPECT_EQ(root.child(0), &stop.trigger->transform());
    EXPECT_EQ(root.child(1), &stop.walkers->transform());
    EXPECT_EQ(root.child(2), &stop.shelter->transform());

    EXPECT_TRUE(isTriggerZone(*stop.trigger, "Penumpang"));
    EXPECT_TRUE(Vector3::samePosition(stop.trigger->transform().position(), place.stopPoint));
    // The zone lies along the road: a bus 12 m long stopped on the point is inside it.
    const Bounds zone = stop.trigger->getComponent<BoxCollider>()->bounds();
    // Heading 90 runs along x, so the two points lie 11.8 m apart on x, 1 m above the road at y =
    // 2. A zone whose long side stayed on z would miss them unless it were that wide too.
    EXPECT_TRUE(zone.contains({100 + 5.9f, 3, 50}));
    EXPECT_TRUE(zone.contains({100 - 5.9f, 3, 50}));

    ASSERT_EQ(stop.figures.size(), 4u);
    for (SceneObject* f : stop.figures) {
        EXPECT_EQ(f->transform().parent(), &stop.walkers->transform());
        EXPECT_TRUE(f->compareTag("Flesh"));
        auto* mover = f->getComponent<WaypointMover>();
        ASSERT_NE(mover, nullptr);
        // A walker that starts enabled would count as called before any bus came; the passenger
        // tests rely on this to see the switch go on and off.
        EXPECT_FALSE(mover->enabled()) << "waits for a bus";
        EXPECT_EQ(mover->waypoints.get(), stop.path);
        // Both bounds are exclusive and hold for each of the four walkers, so speeds may differ
        // between them but must stay within a walking pace.
        EXPECT_GT(mover->speed, 1.1f);
        EXPECT_LT(mover->speed, 1.5f);
        auto* anim = f->getComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        for (const char* s : {"idle1", "walk", "run"}) EXPECT_TRUE(anim->hasState(0, s)) << s;
        auto* capsule = f->getComponent<CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_TRUE(capsule->isTrigger()) << "walkers must not push the bus";
        ASSERT_NE(f->getComponent<Rigidbody>(), nullptr);
        EXPECT_TRUE(f->getComponent<Rigidbody>()->isKinematic());
        // The count covers the figure's whole subtree and is exact: a joint left bare fails, and
        // so does an extra visible part.
        EXPECT_EQ(f->getComponentsInChildren<MeshRenderer>().size(), 15u) << "every joint is dressed";
        // Measured against the kerb height, 2.3 here, not the stopping point's 2; feet placed at
        // lane level would be 0.3 off, far beyond the tolerance.
        EXPECT_NEAR(f->transform().position().y, place.position.y, 1e-4f) << "on the kerb";
    }
    // The path runs from the shelter to the kerb beside the bus, never onto the lane.
    ASSERT_EQ(stop.path->transform().childCount(), 2);
    // The second of the two waypoints is where the walk ends.
    const Vector3 last = stop.path->transform().child(1)->position();
    // Distance alone would also accept a point 2.2 m off on the far side of the bus. The z check
    // that follows settles the side, because the kerb is at z = 55.25 and the stopping point at z
    // = 50.
    EXPECT_NEAR(Vector3::distance(last, place.stopPoint), 2.2f, 1e-3f);
    EXPECT_GT(last.z, place.stopPoint.z) << "on the kerb side";
    EXPECT_NE(stop.shelter->getComponent<MeshRenderer>(), nullptr);
    EXPECT_FALSE(stop.shelter->getComponent<BoxCollider>()->isTrigger());
}

TEST(RouteBuilders, CargoJobInTheShapeTheBusReads) {
    World world;
    // The delivery is 400 m away and 5 m higher than the pick-up, so a part built from the wrong
    // place cannot match by chance.
    const RoadsidePlace pickup = placeAt({0, 0, 0}), delivery = placeAt({400, 5, 0});
    CargoJobObjects job = buildCargoJob(world, pickup, delivery);
    Transform& root = job.root->transform();
    ASSERT_EQ(root.childCount(), 4);
    EXPECT_EQ(root.child(0), &job.pickupTrigger->transform());
    EXPECT_EQ(root.child(1), &job.deliveryMarker->transform());
    EXPECT_EQ(root.child(2), &job.putPoint->transform());
    EXPECT_EQ(root.child(3), &job.crate->transform());

    EXPECT_TRUE(isTriggerZone(*job.pickupTrigger, "Pickup"));
    EXPECT_TRUE(Vector3::samePosition(job.pickupTrigger->transform().position(), pickup.stopPoint));
    // The two markers start in opposite states and swap when the crate is loaded, so at the start
    // only the pick-up may show.
    EXPECT_TRUE(job.pickupTrigger->activeSelf());
    EXPECT_FALSE(job.deliveryMarker->activeSelf()) << "shown once the crate is loaded";
    EXPECT_TRUE(Vector3::samePosition(job.deliveryMarker->transform().position(), delivery.stopPoint));
    EXPECT_NE(job.pickupTrigger->getComponent<MapMarker>(), nullptr);
    EXPECT_NE(job.deliveryMarker->getComponent<MapMarker>(), nullptr);
    // The crate is set down at the kerb, {400, 5.3, 5.25}, while the delivery marker stands on the
    // road at {400, 5, 0}.
    EXPECT_TRUE(Vector3::samePosition(job.putPoint->transform().position(), delivery.position));

    // The crate stands on its origin, so it sits on whatever point holds it.
    auto* crate = job.crate->getComponent<MeshRenderer>();
    ASSERT_NE(crate, nullptr);
    // The lowest point of the visible crate must meet the kerb height of 0.3. A mesh centred on
    // its origin would sink by half its height here and on each point it is later attached to.
    EXPECT_NEAR(crate->bounds().min().y, pickup.position.y, 1e-4f);
    EXPECT_TRUE(Vector3::samePosition(job.crate->transform().position(), pickup.position));

    // With no parent the zone is not among the job's four children, and moving or switching the
    // job's root does not reach it.
    EXPECT_EQ(job.putTrigger->transform().parent(), nullptr) << "the delivery zone stands apart from the job";
    EXPECT_TRUE(isTriggerZone(*job.putTrigger, "Put"));
    EXPECT_TRUE(Vector3::samePosition(job.putTrigger->transform().position(), delivery.stopPoint));
}

TEST(RouteBuilders, BadInputIsReportedAndBuildsSomethingSound) {
    World world;
    log::Capture cap;
    RoadsidePlace broken = placeAt({1, 0, 1});
    // One coordinate is spoiled and the rest of the place stays finite, so a check that looks only
    // at the kerb position or at another axis would miss it.
    broken.stopPoint.x = std::nanf("");
    PassengerStopObjects stop = buildPassengerStop(world, broken, {.walkers = 40});
    EXPECT_TRUE(cap.contains("the passenger stop place is not a finite position"));
    EXPECT_TRUE(cap.contains("a stop holds 1 to 8 walkers, not 40; 8 are built"));
    EXPECT_EQ(stop.figures.size(), 8u);
    // The root goes to the origin, not to {0, 0, 1}: a bad stopping point is replaced as a whole,
    // rather than having its one bad coordinate set to zero.
    EXPECT_TRUE(Vector3::samePosition(stop.root->transform().position(), {0, 0, 0}));
    // This test binary has no world module: the walkers get no walk switch, and say so.
    EXPECT_TRUE(cap.contains("\"CharacterWalk\" is not registered"));

    // The pick-up is sound this time, so the message has to name the delivery as the broken end.
    CargoJobObjects job = buildCargoJob(world, placeAt({0, 0, 0}), broken);
    EXPECT_TRUE(cap.contains("the cargo delivery place is not a finite position"));
    EXPECT_TRUE(Vector3::samePosition(job.putTrigger->transform().position(), {0, 0, 0}));
    const Vector3 p = job.deliveryMarker->transform().position();
    // Each coordinate is checked, as a NaN in just one of them would already spoil the marker's
    // placement.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // The lower end of the range: 0 walkers are raised to 1, as 40 were cut to 8 above.
    PassengerStopObjects none = buildPassengerStop(world, placeAt({0, 0, 0}), {.walkers = 0});
    EXPECT_EQ(none.figures.size(), 1u);
}

}  // namespace
