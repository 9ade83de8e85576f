// The garage: the vehicle on show stands on the turntable, in the camera's view, showing its front
// and door side; the disc turns without moving the ground under the vehicle.
#include <gtest/gtest.h>

#include "content/BusBuilder.h"
#include "content/GarageBuilder.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"

namespace ak::content {
namespace {

// Two tests, each with a garage in a World of its own, so neither depends on the other. The first
// places the first and the last bus template in turn at the pose of the display point, runs
// physics, and then checks the wheel contacts, the projected corners of the bus and the side the
// camera is on. The second turns the stand and sends rays down at the disc and beyond it. Both
// compare heights with the standTop that buildGarage reports.
TEST(Garage, TheBusOnShowStandsOnTheTurntableInTheCamerasView) {
    World world;
    const GarageScene g = buildGarage(world);
    ASSERT_TRUE(g.stand && g.displayPoint && g.camera);
    EXPECT_EQ(g.camera->object().tag(), "MainCamera");
    EXPECT_TRUE(g.displayPoint->transform().isChildOf(g.stand->transform()));
    EXPECT_NEAR(g.displayPoint->transform().position().y, g.standTop, 1e-4f);

    const std::vector<BusTemplate> buses = createBusTemplates(world);
    for (const BusTemplate& b : {buses.front(), buses.back()}) {
        SCOPED_TRACE(b.displayName);
        const Transform& at = g.displayPoint->transform();
        SceneObject* bus = world.instantiate(*b.root.get(), at.position(), at.rotation());
        world.runFrames(100, 0.02);
        const BusParts p = findBusParts(*bus);
        for (const Ref<WheelCollider>& w : p.wheels) {
            WheelHit hit;
            ASSERT_TRUE(w->getGroundHit(hit));
            EXPECT_NEAR(hit.point.y, g.standTop, 0.01f) << "on the stand, not the floor";
        }
        EXPECT_NEAR(bus->transform().position().y, g.standTop, 0.05f);
        // Every corner of the bus in the picture, and the camera ahead of it on its door side.
        for (float x : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f})
                for (float y : {0.0f, 1.0f}) {
                    // x and z run from the middle of the bus and y from the ground up, so (-0.5,
                    // 1, 0.5) is the top front corner on the left side.
                    const Vector3 corner =
                        bus->transform().transformPoint({x * b.width, y * b.height, z * b.length});
                    // The picture spans 0 to 1 in x and y, so the limits leave a margin of 2
                    // percent at each edge. The z check rejects points behind the camera, which
                    // could still project into that range.
                    const Vector3 v = g.camera->worldToViewportPoint(corner);
                    EXPECT_GT(v.x, 0.02f);
                    EXPECT_LT(v.x, 0.98f);
                    EXPECT_GT(v.y, 0.02f);
                    EXPECT_LT(v.y, 0.98f);
                    EXPECT_GT(v.z, 0.0f);
                }
        const Vector3 toCamera = g.camera->transform().position() - bus->transform().position();
        EXPECT_GT(Vector3::dot(toCamera, bus->transform().forward()), 0.0f);
        // The door is on the left, hence the negated right vector.
        EXPECT_GT(Vector3::dot(toCamera, -bus->transform().right()), 0.0f);
        // Both buses use the same spot, so the first must go before the second is placed.
        world.destroy(bus);
        world.runFrames(1, 0.02);
    }
}

TEST(Garage, TurningTheDiscLeavesTheGroundUnderTheVehicleInPlace) {
    World world;
    const GarageScene g = buildGarage(world);
    const Vector3 probe = g.displayPoint->transform().position() + Vector3(g.standRadius * 0.7f, 5.0f, 0);
    g.stand->transform().setRotation(Quaternion::euler(0, 73, 0));
    world.runFrames(2, 0.02);
    RaycastHit hit;
    ASSERT_TRUE(physicsOf(world).raycast(probe, Vector3::down(), hit, 10.0f));
    EXPECT_NEAR(hit.point.y, g.standTop, 1e-3f);
    // The first probe is at 0.7 of the radius, over the disc; one radius more makes 1.7, well past
    // its rim.
    ASSERT_TRUE(physicsOf(world).raycast(probe + Vector3(g.standRadius, 0, 0), Vector3::down(), hit, 10.0f));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f) << "beyond the disc, the floor";
}

}  // namespace
}  // namespace ak::content
