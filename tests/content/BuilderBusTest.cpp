// The bus templates: four different buses, every part and anchor present in the template and in a
// copy, standing on their wheels on flat ground, a door that swings out, wipers that sweep up, a
// driver who sees through the windscreen, and materials that a livery can repaint.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BuilderTestWorld.h"
#include "content/BusBuilder.h"
#include "content/BusBuilderInternal.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "platform/vehicle/VehicleSandbox.h"

namespace ak::content {
namespace {

using testing::rayMesh;

class BusTemplates : public ::testing::Test {
protected:
    void SetUp() override { buses = createBusTemplates(world); }
    World world;
    std::vector<BusTemplate> buses;
};

// A point of a child in its bus's frame.
Vector3 inBus(const SceneObject& bus, const Ref<SceneObject>& part, const Vector3& local = {}) {
    return bus.transform().inverseTransformPoint(part->transform().transformPoint(local));
}

TEST_F(BusTemplates, FourBusesDifferInSizeLookAndPrice) {
    ASSERT_GE(buses.size(), 4u);
    std::set<int> liveries;
    std::set<const Material*> bodies;
    for (size_t i = 0; i < buses.size(); ++i) {
        const BusTemplate& b = buses[i];
        SCOPED_TRACE(b.displayName);
        EXPECT_FALSE(b.displayName.empty());
        EXPECT_EQ(b.root->tag(), "Player");
        EXPECT_GE(b.price, buses.front().price) << "vehicle 0 is the cheapest";
        if (i > 0) {
            EXPECT_GT(b.price, buses[i - 1].price);
            EXPECT_GT(b.length, buses[i - 1].length);
            EXPECT_GT(b.mass, buses[i - 1].mass);
        }
        liveries.insert(b.livery);
        bodies.insert(b.bodyMaterial.get());
        EXPECT_EQ(b.bodyMaterial->mainTexture->name(), "tex/bus_livery_" + std::to_string(b.livery));
        EXPECT_EQ(b.glassMaterial->mainTexture->name(), "tex/bus_glass");
        EXPECT_NE(b.glassMaterial->blend, BlendMode::Opaque);
    }
    EXPECT_EQ(liveries.size(), buses.size());
    EXPECT_EQ(bodies.size(), buses.size()) << "each template keeps its own body material";
    EXPECT_EQ(buses.front().wheelCount, 4);
    EXPECT_EQ(buses.back().wheelCount, 6);
    EXPECT_FLOAT_EQ(buses.back().mass, 12000.0f);
}

TEST_F(BusTemplates, TemplatesAndCopiesHaveEveryPart) {
    for (const BusTemplate& b : buses) {
        SCOPED_TRACE(b.displayName);
        EXPECT_TRUE(b.parts.missing().empty()) << b.parts.missing().front();
        SceneObject* copy = world.instantiate(*b.root.get(), {0, 0, 0}, Quaternion::identity());
        const BusParts p = findBusParts(*copy);
        ASSERT_TRUE(p.missing().empty()) << p.missing().front();
        // The copy's handles point into the copy, not back into the template.
        for (const Ref<SceneObject>& o :
             {p.door, p.seat, p.driverView, p.boardingTrigger, p.mirrors, p.wiperLeft})
            EXPECT_TRUE(o->transform().isChildOf(copy->transform()));
        EXPECT_EQ(p.wheels.size(), static_cast<size_t>(b.wheelCount));
        EXPECT_EQ(p.boardingTrigger->tag(), "CarTrigger");
        const auto* trigger = p.boardingTrigger->getComponent<BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        EXPECT_EQ(p.mirrors->tag(), "Spion");
        EXPECT_EQ(p.mirrors->transform().childCount(), 2);
        EXPECT_FALSE(p.rigidbody->isKinematic());
        EXPECT_FLOAT_EQ(p.rigidbody->mass(), b.mass);
        // Lamps the game switches start off; the glasses it repaints are separate renderers.
        for (const Ref<SceneObject>& o :
             {p.headLampLights, p.highBeams, p.indicatorLeft, p.indicatorRight, p.strobeBar})
            EXPECT_FALSE(o->activeSelf());
        EXPECT_NE(p.headLampRenderer->sharedMaterial(), p.tailLampRenderer->sharedMaterial());
    }
}

TEST_F(BusTemplates, PartsOfSomethingThatIsNotABusAreReportedMissing) {
    SceneObject* crate = world.createObject("Crate");
    log::Capture capture;
    const BusParts p = findBusParts(*crate);
    const std::vector<std::string> gaps = p.missing();
    EXPECT_EQ(gaps.size(), 25u);
    EXPECT_EQ(gaps.front(), "Body");
    EXPECT_EQ(capture.countContaining("Bus \"Crate\": 25 part(s) missing"), 1);
    // A bus that lost one part names just that one.
    SceneObject* bus = world.instantiate(*buses.front().root.get(), {0, 0, 0}, Quaternion::identity());
    bus->transform().find("Mirrors/MirrorRight")->setParent(nullptr);
    EXPECT_EQ(findBusParts(*bus).missing(), std::vector<std::string>{"Mirrors/MirrorRight"});
}

TEST_F(BusTemplates, EachStandsOnItsWheelsOnFlatGround) {
    sandbox::createGround(world, 200, 200);
    for (const BusTemplate& b : buses) {
        SCOPED_TRACE(b.displayName);
        SceneObject* bus = world.instantiate(*b.root.get(), {0, 0, 0}, Quaternion::euler(0, 30, 0));
        world.runFrames(100, 0.02);  // two seconds of physics
        const BusParts p = findBusParts(*bus);
        EXPECT_GT(bus->transform().up().y, 0.995f) << "upright";
        EXPECT_LT(p.rigidbody->velocity().magnitude(), 0.05f) << "settled";
        for (const Ref<WheelCollider>& w : p.wheels) {
            EXPECT_TRUE(w->isGrounded());
            // Neither bottomed out nor hanging: the springs carry the bus inside their travel.
            EXPECT_GT(w->compression(), 0.25f * w->suspensionDistance);
            EXPECT_LT(w->compression(), 0.75f * w->suspensionDistance);
            Vector3 centre;
            Quaternion turn;
            w->getWorldPose(centre, turn);
            EXPECT_NEAR(centre.y - w->radius, 0.0f, 0.02f) << "the tyre stands on the ground, not in it";
        }
        // The body's box stays clear of the ground.
        const auto* shell = bus->getComponent<BoxCollider>();
        EXPECT_GT(shell->bounds().min().y, 0.2f);
        // And the visible wheels sit where the colliders rest.
        for (size_t i = 0; i < p.wheels.size(); ++i) {
            Vector3 centre;
            Quaternion turn;
            p.wheels[i]->getWorldPose(centre, turn);
            EXPECT_LT(Vector3::distance(p.wheelModels[i]->transform().position(), centre), 0.03f);
        }
        world.destroy(bus);
        world.runFrames(1, 0.02);
    }
}

TEST_F(BusTemplates, DoorSwingsOutAndWipersSweepUpAboutTheirOwnAxes) {
    for (const BusTemplate& b : buses) {
        SCOPED_TRACE(b.displayName);
        const SceneObject& bus = *b.root.get();
        Transform& door = b.parts.door->transform();
        EXPECT_TRUE(Quaternion::sameRotation(door.localRotation(), Quaternion::identity()))
            << "zero rotation is shut";
        // The door's free edge is forward of its hinge; the door clips open it by -45 degrees.
        const Bounds leaf = door.child(0)->object().getComponent<MeshRenderer>()->mesh->bounds();
        const Vector3 edge{0, 1.0f, leaf.max().z};
        const Vector3 shut = inBus(bus, b.parts.door, edge);
        door.setLocalRotation(Quaternion::euler(0, -45, 0));
        const Vector3 open = inBus(bus, b.parts.door, edge);
        door.setLocalRotation(Quaternion::identity());
        EXPECT_LT(shut.x, 0.0f) << "the door is on the left";
        EXPECT_LT(open.x, shut.x - 0.4f) << "it opens outward";

        for (const Ref<SceneObject>& wiper : {b.parts.wiperLeft, b.parts.wiperRight}) {
            Transform& t = wiper->transform();
            EXPECT_TRUE(Quaternion::sameRotation(t.localRotation(), Quaternion::identity()));
            const Vector3 tip{0.6f, 0, 0};
            const Vector3 rest = inBus(bus, wiper, tip);
            t.setLocalRotation(Quaternion::euler(0, 0, 80));
            const Vector3 swept = inBus(bus, wiper, tip);
            t.setLocalRotation(Quaternion::identity());
            EXPECT_GT(swept.y, rest.y + 0.4f) << "the wiper clip's sweep lifts the blade";
            EXPECT_GT(rest.z, b.length * 0.5f) << "on the outside of the windscreen";
        }
        // The steering wheel turns about its column, which runs forward and down.
        const Vector3 axis = b.parts.steeringWheel->transform().forward();
        EXPECT_GT(axis.z, 0.3f);
        EXPECT_LT(axis.y, -0.5f);
    }
}

TEST_F(BusTemplates, TheDriverSeesTheRoadThroughTheWindscreen) {
    for (const BusTemplate& b : buses) {
        SCOPED_TRACE(b.displayName);
        const Transform& eye = b.parts.driverView->transform();
        const Mesh& shell = *b.parts.bodyRenderer->mesh;
        const Matrix4x4 model = b.parts.body->transform().localToWorldMatrix();
        // Straight ahead and down to the road a bus length ahead: only glass in the way.
        const Vector3 ahead = eye.forward();
        const Vector3 road =
            (Vector3(eye.position().x, 0, eye.position().z + b.length) - eye.position()).normalized();
        for (const Vector3& dir : {ahead, road}) {
            EXPECT_LT(rayMesh(shell, model, eye.position(), dir, 20.0f, detail::kLivery), 0.0f);
            EXPECT_LT(rayMesh(shell, model, eye.position(), dir, 20.0f, detail::kTrim), 0.0f);
            EXPECT_GT(rayMesh(shell, model, eye.position(), dir, 20.0f, detail::kGlass), 0.0f);
            const Mesh& inside = *b.parts.interior->getComponent<MeshRenderer>()->mesh;
            EXPECT_LT(rayMesh(inside, b.parts.interior->transform().localToWorldMatrix(), eye.position(), dir,
                              20.0f),
                      0.0f)
                << "the dashboard is in the way";
        }
        // The eye sits above the seat, inside the shell, on the right.
        const Vector3 e = inBus(*b.root.get(), b.parts.driverView), seat = inBus(*b.root.get(), b.parts.seat);
        EXPECT_GT(e.x, 0.3f);
        EXPECT_GT(e.y, seat.y + 0.6f);
        EXPECT_LT(e.y, b.height - 0.3f);
        EXPECT_LT(std::fabs(e.z), b.length * 0.5f);
    }
}

TEST_F(BusTemplates, BoardingAnchorsAreOutsideTheDoorAndInsideTheTrigger) {
    for (const BusTemplate& b : buses) {
        SCOPED_TRACE(b.displayName);
        const SceneObject& bus = *b.root.get();
        const Vector3 handle = inBus(bus, b.parts.doorHandle);
        const Bounds leaf =
            b.parts.door->transform().child(0)->object().getComponent<MeshRenderer>()->mesh->bounds();
        const Vector3 doorRear = inBus(bus, b.parts.door),
                      doorFront = inBus(bus, b.parts.door, {0, 0, leaf.max().z});
        EXPECT_LT(handle.x, -b.width * 0.5f) << "outside the left side";
        EXPECT_GT(handle.z, doorRear.z);
        EXPECT_LT(handle.z, doorFront.z);
        EXPECT_GT(handle.y, 0.8f);
        EXPECT_LT(handle.y, 1.5f);
        // Anchors sit in the trigger's box, in the bus's own frame (the template is not turned).
        const Vector3 t = inBus(bus, b.parts.boardingTrigger);
        const Vector3 half = b.parts.boardingTrigger->getComponent<BoxCollider>()->size() * 0.5f;
        EXPECT_LT(std::fabs(handle.x - t.x), half.x);
        EXPECT_LT(std::fabs(handle.z - t.z), half.z);
        EXPECT_LT(std::fabs(handle.y - t.y), half.y);
        for (const Ref<SceneObject>& inside : {b.parts.seat, b.parts.cargoSeat, b.parts.conductorView}) {
            const Vector3 p = inBus(bus, inside);
            EXPECT_LT(std::fabs(p.x), b.width * 0.5f);
            EXPECT_LT(std::fabs(p.z), b.length * 0.5f);
        }
    }
}

TEST_F(BusTemplates, ALiveryRepaintsEveryCopyThroughTheTemplatesMaterials) {
    const BusTemplate& b = buses.front();
    SceneObject* a = world.instantiate(*b.root.get(), {0, 0, 0}, Quaternion::identity());
    SceneObject* c = world.instantiate(*b.root.get(), {10, 0, 0}, Quaternion::identity());
    for (SceneObject* copy : {a, c}) {
        const BusParts p = findBusParts(*copy);
        EXPECT_EQ(p.bodyRenderer->sharedMaterials[detail::kLivery], b.bodyMaterial);
        EXPECT_EQ(p.bodyRenderer->sharedMaterials[detail::kGlass], b.glassMaterial);
        const auto* leaf = p.door->transform().child(0)->object().getComponent<MeshRenderer>();
        EXPECT_EQ(leaf->sharedMaterials[detail::kLivery], b.bodyMaterial) << "the door wears the livery too";
    }
    // And no other template wears it.
    for (size_t i = 1; i < buses.size(); ++i)
        for (const MaterialPtr& m : buses[i].parts.bodyRenderer->sharedMaterials)
            EXPECT_NE(m, b.bodyMaterial);
}

TEST_F(BusTemplates, TheBigBusDrivesLikeTheVehicleSandboxCoach) {
    // Same model, same tuning: the coach of the driving tests, and ours, side by side on flat ground.
    sandbox::createGround(world, 400, 2000);
    SceneObject* ours = world.instantiate(*buses.back().root.get(), {-20, 0, -900}, Quaternion::identity());
    SceneObject* theirs = sandbox::createBus(world, {20, 0, -900});
    world.runFrames(50, 0.02);
    auto* vo = ours->getComponent<VehiclePhysics>();
    auto* vt = theirs->getComponent<VehiclePhysics>();
    for (int i = 0; i < 500; ++i) {
        vo->setThrottle(1.0f);
        vt->setThrottle(1.0f);
        world.frame(0.02);
    }
    // Ten seconds of full throttle: within a tenth of each other.
    EXPECT_GT(vo->currentSpeed(), 5.0f);
    EXPECT_NEAR(vo->currentSpeed(), vt->currentSpeed(), 0.1f * vt->currentSpeed());
}

}  // namespace
}  // namespace ak::content
