// Traffic on the game's own generated road network, as the driving scene hands it to the spawner:
// twenty cars around a bus driving the longest route, through forks, town crossings and dead
// ends, where the lanes of a fork's two branches cross each other at a shallow angle. Cars must stay
// on the road in number, never drive into each other or the bus, and never stand locked for long.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/WorldLayout.h"
#include "platform/kits/TrafficSpawner.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"

using namespace ak;

namespace {

constexpr double kStep = 0.02;

// Do two cars' footprints (oriented rectangles on the ground) overlap?
bool overlap(const TrafficCar& a, const TrafficCar& b) {
    const Vector3 pa = a.transform().position(), pb = b.transform().position();
    const Vector3 fa = a.transform().forward(), fb = b.transform().forward();
    const Vector3 axes[] = {{fa.x, 0, fa.z}, {-fa.z, 0, fa.x}, {fb.x, 0, fb.z}, {-fb.z, 0, fb.x}};
    const Vector3 d = pb - pa;
    for (Vector3 axis : axes) {
        axis = axis.normalized();
        auto half = [&](const TrafficCar& c, const Vector3& f) {
            const Vector3 fl = Vector3{f.x, 0, f.z}.normalized(), side{-fl.z, 0, fl.x};
            return std::fabs(Vector3::dot(fl, axis)) * c.length * 0.5f +
                   std::fabs(Vector3::dot(side, axis)) * c.width * 0.5f;
        };
        if (std::fabs(Vector3::dot(d, axis)) > half(a, fa) + half(b, fb)) return false;
    }
    return true;
}

// Whether a car waits, through the cars in front of it, for the bus.
bool waitsForBus(const TrafficCar& car) {
    const TrafficCar* c = &car;
    for (int hop = 0; hop < 64 && c; ++hop) {
        if (c->blocker() == TrafficCar::Blocker::Player) return true;
        c = c->blockingCar();
    }
    return false;
}

TEST(GameManagerTraffic, TwentyCarsOnTheGeneratedNetworkAroundADrivingBus) {
    const content::WorldLayout layout = content::WorldLayout::generate();
    const content::Route& route = layout.routes.back();  // the longest drive

    World world;
    registerTrafficTypes();
    PhysicsSystem& physics = physicsOf(world);
    (void)physics;
    SceneObject* bus;
    SceneObject* cam;
    TrafficSpawner* spawner;
    {
        World::Batch batch(world);
        bus = world.createObject("Bus");
        bus->setTag("Player");
        auto* rb = bus->addComponent<Rigidbody>();
        rb->setKinematic(true);
        auto* box = bus->addComponent<BoxCollider>();
        box->setSize({2.5f, 3.2f, 12.0f});
        box->setCenter({0, 1.6f, 0});
        cam = world.createObject("Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        spawner = world.createObject("Traffic")->addComponent<TrafficSpawner>();
        spawner->vehicleAmount = 20;
        std::vector<TrafficLanePath> lanes;
        for (const content::TrafficLane& l : layout.roads.lanes) lanes.push_back({l.points, l.next});
        spawner->lanes = std::move(lanes);
    }

    // The bus drives the route at 10 m/s, stopping for 20 s at each passenger stop.
    float along = 0.0f, waited = 0.0f;
    size_t nextStop = 0;
    auto placeBus = [&] {
        const auto& pts = route.points;
        size_t i = 0;
        while (i + 2 < pts.size() && pts[i + 1].distance < along) ++i;
        const float seg = std::max(1e-3f, pts[i + 1].distance - pts[i].distance);
        const float t = math::clamp01((along - pts[i].distance) / seg);
        const Vector3 p = Vector3::lerp(pts[i].lane, pts[i + 1].lane, t);
        const Vector3 dir = pts[i + 1].lane - pts[i].lane;
        const Quaternion q = Quaternion::lookRotation(dir);
        bus->transform().setPositionAndRotation(p, q);
        cam->transform().setPositionAndRotation(p - q * Vector3{0, -4, 14}, q);
    };
    placeBus();

    const int steps = static_cast<int>(route.length / 10.0f / kStep) + 3000;
    int fullSteps = 0, countedSteps = 0, fewest = 20, overlaps = 0, busHits = 0;
    bool filled = false;
    std::map<const TrafficCar*, float> stoppedFor;
    float longestStop = 0.0f;
    double frameSeconds = 0.0;
    for (int s = 0; s < steps; ++s) {
        if (nextStop < route.stops.size() && along >= route.stops[nextStop].distance) {
            waited += static_cast<float>(kStep);
            if (waited >= 20.0f) {
                waited = 0.0f;
                ++nextStop;
            }
        } else {
            along = std::min(route.length, along + 10.0f * static_cast<float>(kStep));
        }
        placeBus();
        const auto t0 = std::chrono::steady_clock::now();
        world.runFrames(1, kStep);
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

        std::vector<TrafficCar*> on;
        for (TrafficCar* c : spawner->cars())
            if (c->onRoad()) on.push_back(c);
        // Leaving the depot the only road near is the one ahead: the road fills within a few
        // seconds of driving; from then on the number holds.
        filled = filled || on.size() == 20u;
        if (filled) {
            ++countedSteps;
            fullSteps += on.size() == 20u;
            fewest = std::min(fewest, static_cast<int>(on.size()));
        }
        for (size_t a = 0; a < on.size(); ++a) {
            for (size_t b = a + 1; b < on.size(); ++b) overlaps += overlap(*on[a], *on[b]);
            // Against the bus: its own footprint in its frame.
            const Vector3 l = bus->transform().rotation().inverse() *
                              (on[a]->transform().position() - bus->transform().position());
            busHits += std::fabs(l.x) < 1.25f + 0.5f && std::fabs(l.z) < 6.0f + 1.5f;
            // Standing in a queue that waits for the bus is fine; standing for anything else long is not.
            TrafficCar* c = on[a];
            if (c->speed() < 0.1f && !waitsForBus(*c))
                stoppedFor[c] += static_cast<float>(kStep);
            else
                stoppedFor[c] = 0.0f;
            longestStop = std::max(longestStop, stoppedFor[c]);
        }
    }
    ::testing::Test::RecordProperty("frame_ms", std::to_string(1000.0 * frameSeconds / steps));
    ASSERT_TRUE(filled);
    // Now and then every free place within reach lies in plain view (a winding road behind the
    // bus, the only road ahead), and a car or two waits off the road for a moment.
    EXPECT_GE(fullSteps, countedSteps * 95 / 100);
    EXPECT_GE(fewest, 17);
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(busHits, 0);
    EXPECT_LT(longestStop, 30.0f);
}

}  // namespace
