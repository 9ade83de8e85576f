// Road traffic on small lane networks built in code: cars keep their distance and queue behind a
// standing bus, re-enter the road around a player who moves away (out of the camera's sight), the
// number on the road holds, lane changes are smooth, crossings never lock, and cars are solid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/kits/TrafficSpawner.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

using namespace ak;

namespace {

constexpr double kStep = 0.02;

std::vector<Vector3> line(const Vector3& from, const Vector3& to, float spacing = 5.0f) {
    const int n = std::max(1, static_cast<int>(std::ceil(Vector3::distance(from, to) / spacing)));
    std::vector<Vector3> pts;
    for (int i = 0; i <= n; ++i) pts.push_back(Vector3::lerp(from, to, static_cast<float>(i) / n));
    return pts;
}

// A ring road of four straight sides, side metres long, corner at the origin: lanes 0..3 go round
// one way, 4..7 the other way 3.5 m inside.
std::vector<TrafficLanePath> ring(float side) {
    const Vector3 c[] = {{0, 0, 0}, {0, 0, side}, {side, 0, side}, {side, 0, 0}};
    const float in = 3.5f;
    const Vector3 d[] = {{in, 0, in}, {side - in, 0, in}, {side - in, 0, side - in}, {in, 0, side - in}};
    std::vector<TrafficLanePath> lanes;
    for (int i = 0; i < 4; ++i) lanes.push_back({line(c[i], c[(i + 1) % 4]), {(i + 1) % 4}});
    for (int i = 0; i < 4; ++i) lanes.push_back({line(d[i], d[(i + 1) % 4]), {4 + (i + 1) % 4}});
    return lanes;
}

struct Traffic : ::testing::Test {
    World world;
    PhysicsSystem& physics = physicsOf(world);
    SceneObject* player = nullptr;
    TrafficSpawner* spawner = nullptr;

    Traffic() { registerTrafficTypes(); }

    void make(std::vector<TrafficLanePath> lanes, int amount, const Vector3& playerAt, bool busBody,
              int seed = 3) {
        World::Batch batch(world);
        player = world.createObject("Player");
        player->setTag("Player");
        player->transform().setPosition(playerAt);
        if (busBody) {
            // A bus standing in the lane: 12 m long, its origin on the road under its middle.
            auto* box = player->addComponent<BoxCollider>();
            box->setSize({2.5f, 3.2f, 12.0f});
            box->setCenter({0, 1.6f, 0});
        }
        SceneObject* s = world.createObject("Traffic");
        spawner = s->addComponent<TrafficSpawner>();
        spawner->vehicleAmount = amount;
        spawner->seed = seed;
        spawner->lanes = std::move(lanes);
    }
    void step(int n = 1) { world.runFrames(n, kStep); }
};

TEST_F(Traffic, CarsKeepTheirDistanceAndQueueBehindAStandingBus) {
    // One straight lane north; the bus stands in it at z = 600, its rear at 594.
    make({{line({0, 0, 0}, {0, 0, 1200}), {}}}, 5, {0, 0, 600}, true);
    const float busRear = 594.0f;
    float closest = 1e9f, closestToBus = 1e9f;
    for (int i = 0; i < 9000; ++i) {  // 180 s
        step();
        std::vector<const TrafficCar*> on;
        for (const TrafficCar* c : spawner->cars())
            if (c->onRoad()) on.push_back(c);
        ASSERT_EQ(on.size(), 5u) << "step " << i;
        std::sort(on.begin(), on.end(),
                  [](auto a, auto b) { return a->distanceAlongLane() < b->distanceAlongLane(); });
        for (size_t k = 1; k < on.size(); ++k)
            closest = std::min(closest,
                               on[k]->distanceAlongLane() - on[k - 1]->distanceAlongLane() - on[k]->length);
        for (const TrafficCar* c : on)
            if (c->distanceAlongLane() < 600.0f)
                closestToBus = std::min(closestToBus, busRear - (c->distanceAlongLane() + c->length * 0.5f));
    }
    EXPECT_GE(closest, 2.0f) << "bumper to bumper between cars";
    EXPECT_GE(closestToBus, 2.0f) << "bumper to the bus's rear";

    std::vector<const TrafficCar*> queue;
    for (const TrafficCar* c : spawner->cars())
        if (c->distanceAlongLane() < 600.0f) queue.push_back(c);
    ASSERT_GE(queue.size(), 3u);
    std::sort(queue.begin(), queue.end(),
              [](auto a, auto b) { return a->distanceAlongLane() > b->distanceAlongLane(); });
    float front = busRear;
    for (const TrafficCar* c : queue) {
        EXPECT_LT(c->speed(), 0.05f);
        const float gap = front - (c->distanceAlongLane() + c->length * 0.5f);
        EXPECT_GE(gap, 2.0f);
        EXPECT_LE(gap, 6.0f) << "a queue closes up";
        front = c->distanceAlongLane() - c->length * 0.5f;
    }
    EXPECT_EQ(queue.front()->blocker(), TrafficCar::Blocker::Player);
    EXPECT_EQ(queue.back()->blocker(), TrafficCar::Blocker::Car);
}

TEST_F(Traffic, ABusAtFullThrottleBehindTrafficInItsLaneIsNeverHeldUp) {
    // A straight two-way road: lane 0 north at x = 0, lane 1 south at x = 3.5. The bus drives north
    // at full throttle in its own lane, or, as a player holding only the throttle ends up where
    // the road bends, in the oncoming one; a car enters the road ahead of it in that lane.
    const std::vector<TrafficLanePath> lanes = {{line({0, 0, 0}, {0, 0, 2000}, 20.0f), {}},
                                                {line({3.5f, 0, 2000}, {3.5f, 0, 0}, 20.0f), {}}};
    struct Case {
        const char* what;
        float busX;
        int lane;
    } cases[] = {{"behind a car in its own lane", 0.3f, 0},
                 {"in the oncoming lane, a car coming at it", 3.2f, 1}};
    const float busHalf = 6.0f, topSpeed = 15.0f, dt = static_cast<float>(kStep);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrafficCar* car = nullptr;
        for (int seed = 1; seed <= 40 && !car; ++seed) {
            if (player) world.destroy(player);
            if (spawner) world.destroy(&spawner->object());
            make(lanes, 1, {c.busX, 0, busHalf}, true, seed);
            spawner->spawnMinDistance = 10.0f;
            spawner->spawnMaxDistance = 80.0f;
            player->addComponent<Rigidbody>()->setKinematic(true);
            step();
            const std::vector<TrafficCar*> cars = spawner->cars();
            if (cars.size() == 1 && cars[0]->onRoad() && cars[0]->lane() == c.lane &&
                cars[0]->transform().position().z > busHalf)
                car = cars[0];
        }
        ASSERT_NE(car, nullptr) << "no seed put the car ahead of the bus in its lane";
        // Nothing enters the road near the bus, whatever the scene asks for.
        EXPECT_GT(car->transform().position().z - busHalf, 50.0f);

        auto* rb = player->getComponent<Rigidbody>();
        float speed = 0.0f, z = busHalf, heldFor = 0.0f, longestHeld = 0.0f;
        for (int i = 0; i < 3000; ++i) {  // 60 s
            speed = std::min(topSpeed, speed + 3.0f * dt);
            float next = z + speed * dt;
            // A car's body stops the bus: it can only push up against it.
            for (const TrafficCar* t : spawner->cars()) {
                if (!t->onRoad()) continue;
                const Vector3 p = t->transform().position();
                const float nearEnd = p.z - t->length * 0.5f;
                if (std::fabs(p.x - c.busX) < 1.25f + t->width * 0.5f && nearEnd > z &&
                    next + busHalf > nearEnd - 0.2f) {
                    next = std::max(z, nearEnd - 0.2f - busHalf);
                    speed = (next - z) / dt;
                }
            }
            z = next;
            player->transform().setPosition({c.busX, 0, z});
            rb->setVelocity({0, 0, speed});
            step();
            heldFor = speed * 3.6f < 5.0f ? heldFor + dt : 0.0f;
            longestHeld = std::max(longestHeld, heldFor);
        }
        EXPECT_LE(longestHeld, 5.0f) << "seconds the bus stood behind traffic";
        EXPECT_GT(z, 300.0f);
    }
}

TEST_F(Traffic, CarsReenterAroundAMovingPlayerOutOfSightAndTheCountHolds) {
    // The player stands beside the ring's west side.
    make(ring(1600.0f), 10, {-10, 0, 200}, false);
    // A camera at the player looking north along the first side.
    SceneObject* camObject = world.createObject("Camera");
    camObject->setTag("MainCamera");
    camObject->addComponent<Camera>();
    auto follow = [&] {
        camObject->transform().setPositionAndRotation(player->transform().position() + Vector3{0, 3, 0},
                                                      Quaternion::euler(0, 0, 0));
    };
    follow();
    auto inView = [&](const Vector3& p) {
        Camera* cam = camObject->getComponent<Camera>();
        const Vector4 clip =
            (cam->projectionMatrix() * cam->worldToCameraMatrix()) * Vector4{p.x, p.y + 1, p.z, 1};
        return clip.w > 0 && std::fabs(clip.x) <= clip.w && std::fabs(clip.y) <= clip.w && clip.z <= clip.w;
    };
    auto flat = [](const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); };

    std::map<const TrafficCar*, Vector3> last;
    int entries = 0;
    // The first cars of a scene may stand anywhere (the screen opens behind a fade); every later
    // entry is out of the camera's sight.
    bool opening = true;
    auto watch = [&] {
        for (const TrafficCar* c : spawner->cars()) {
            const Vector3 p = c->transform().position();
            auto it = last.find(c);
            if (it == last.end() || Vector3::distance(it->second, p) > 5.0f) {
                ++entries;
                const float d = flat(p, player->transform().position());
                EXPECT_GE(d, 149.0f);
                EXPECT_LE(d, 351.0f);
                if (!opening) {
                    EXPECT_FALSE(inView(p)) << "a car entered the road in sight at " << p.x << ", " << p.z;
                }
            }
            last[c] = p;
        }
    };
    step();
    watch();
    opening = false;
    EXPECT_EQ(spawner->carsOnRoad(), 10);
    EXPECT_EQ(entries, 10);

    // The player moves far along the ring: every car re-enters near it, and the count never drops.
    for (int leg = 1; leg <= 4; ++leg) {
        player->transform().setPosition({-10, 0, 200.0f + leg * 300.0f});
        follow();
        for (int i = 0; i < 25; ++i) {
            step();
            watch();
            ASSERT_EQ(spawner->carsOnRoad(), 10) << "leg " << leg << " step " << i;
        }
        for (const TrafficCar* c : spawner->cars())
            EXPECT_LE(flat(c->transform().position(), player->transform().position()), 400.0f);
    }
    EXPECT_GT(entries, 20);

    // A new amount from the options is followed at once; the new cars enter as room is found.
    spawner->vehicleAmount = 20;
    step();
    EXPECT_EQ(spawner->cars().size(), 20u);
    EXPECT_GT(spawner->carsOnRoad(), 10);
    step(250);
    EXPECT_EQ(spawner->carsOnRoad(), 20);
    spawner->vehicleAmount = 5;
    step(2);  // the extra cars go at the end of the frame
    EXPECT_EQ(spawner->cars().size(), 5u);
    EXPECT_EQ(world.findObjectsOfType<TrafficCar>(true).size(), 5u) << "the extra cars are gone, not parked";
}

TEST_F(Traffic, TurningAtADeadEndIsSmooth) {
    // Out and back: each lane's end leads to the other's start across the road.
    make({{line({0, 0, 0}, {0, 0, 300}), {1}}, {line({3.5f, 0, 300}, {3.5f, 0, 0}), {0}}}, 3, {160, 0, 150},
         false);
    std::map<const TrafficCar*, Vector3> last;
    float turned = 0.0f;
    for (int i = 0; i < 4000; ++i) {
        step();
        for (const TrafficCar* c : spawner->cars()) {
            const Vector3 p = c->transform().position();
            if (auto it = last.find(c); it != last.end()) {
                EXPECT_LE(Vector3::distance(it->second, p), c->cruiseSpeed * kStep + 0.01f) << "step " << i;
                turned = std::max(turned, p.x);
            }
            last[c] = p;
        }
    }
    EXPECT_GT(turned, 3.0f) << "some car reached the way back";
}

TEST_F(Traffic, CrossingTrafficNeverLocksUp) {
    // Two out-and-back roads crossing at the origin; the player stands aside.
    const std::vector<TrafficLanePath> lanes = {
        {line({-300, 0, 0}, {300, 0, 0}), {1}},
        {line({300, 0, 3.5f}, {-300, 0, 3.5f}), {0}},
        {line({0, 0, -300}, {0, 0, 300}), {3}},
        {line({3.5f, 0, 300}, {3.5f, 0, -300}), {2}},
    };
    make(lanes, 12, {40, 0, 40}, false, 7);
    std::map<const TrafficCar*, float> driven;
    for (int i = 0; i < 10000; ++i) {  // 200 s
        step();
        for (const TrafficCar* c : spawner->cars()) driven[c] += c->speed() * static_cast<float>(kStep);
    }
    ASSERT_EQ(driven.size(), 12u);
    for (const auto& [car, metres] : driven) EXPECT_GT(metres, 600.0f) << car->name();
}

TEST_F(Traffic, CarsAreSolidKinematicBoxesThatLookLikeCars) {
    make({{line({0, 0, 0}, {0, 0, 1000}), {}}}, 4, {0, 0, 500}, false);
    step();
    int looks = 0;
    std::vector<const Mesh*> meshes;
    for (TrafficCar* c : spawner->cars()) {
        const Vector3 p = c->transform().position();
        RaycastHit hit;
        ASSERT_TRUE(physics.raycast(p + Vector3{0, 10, 0}, Vector3::down(), hit, 20.0f));
        EXPECT_EQ(&hit.collider->object(), &c->object());
        EXPECT_FALSE(hit.collider->isTrigger());
        ASSERT_NE(hit.rigidbody, nullptr);
        EXPECT_TRUE(hit.rigidbody->isKinematic());
        auto* mr = c->getComponent<MeshRenderer>();
        ASSERT_TRUE(mr && mr->mesh);
        const Bounds b = mr->mesh->bounds();
        EXPECT_NEAR(b.size().z, c->length, 0.2f);
        EXPECT_GT(b.size().y, 1.3f);
        EXPECT_GT(mr->mesh->triangleCount(), 50u) << "a body, a cabin and wheels";
        if (std::find(meshes.begin(), meshes.end(), mr->mesh.get()) == meshes.end()) {
            ++looks;
            meshes.push_back(mr->mesh.get());
        }
    }
    EXPECT_GE(looks, 3) << "a few paints";
}

TEST_F(Traffic, BadLanesAndAmountsAreReportedAndTheRestDrives) {
    const float nan = std::nanf("");
    std::vector<TrafficLanePath> lanes = {
        {line({0, 0, 0}, {0, 0, 800}), {1, 7, -2}},  // two links past the list
        {{{0, 0, 800}}, {}},                         // one point
        {{{5, 0, 0}, {nan, 0, 10}}, {}},             // not a number
    };
    log::Capture cap;
    make(std::move(lanes), -3, {0, 0, 400}, false);
    step();
    EXPECT_TRUE(cap.contains("2 of 3 lanes are unusable"));
    EXPECT_TRUE(cap.contains("-3 is out of 0..200"));
    EXPECT_EQ(spawner->vehicleAmount, 0);
    spawner->vehicleAmount = 100000;
    step();
    EXPECT_EQ(spawner->vehicleAmount, TrafficSpawner::kMaxVehicles);
    EXPECT_GT(spawner->carsOnRoad(), 0);
    for (const TrafficCar* c : spawner->cars())
        if (c->onRoad()) {
            EXPECT_EQ(c->lane(), 0);
        }
    step(600);
    EXPECT_EQ(world.faultCount(), 0u);
}

TEST_F(Traffic, NoPlayerMeansNoCarsUntilThereIsOne) {
    make(ring(800.0f), 6, {0, 0, 100}, false);
    player->setTag("Untagged");
    log::Capture cap;
    step(10);
    EXPECT_EQ(spawner->carsOnRoad(), 0);
    EXPECT_EQ(cap.countContaining("nothing is tagged \"Player\""), 1);
    player->setTag("Player");
    step();
    EXPECT_EQ(spawner->carsOnRoad(), 6);
}

}  // namespace
