// One coach, 20 cars and 50 boxes at 50 Hz: a step through our layer (components, wheels,
// reports, transforms) against the same bodies stepped in bare Bullet with its own ray-cast
// vehicles, in the same run. Prints both and their ratio; the goal is 1.3 or less.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "platform/vehicle/VehicleSandbox.h"

namespace {

using namespace ak;

// Builds one physics scene twice, through World's components and straight in Bullet, and times
// steps of each. Both take their places from vehicleSpot and boxSpot, start their vehicles, then
// run 100 steps in the constructor, so timing begins on scenes already in motion. BM_OurLayer and
// BM_BareBullet time them separately, while BM_Interleaved alternates them and leaves its results
// in counters. RatioReporter collects these for main, which prints the ratios and finally calls
// describeScenes on fresh scenes to check that the two still behave alike.
constexpr int kCars = 20;
constexpr int kBoxes = 50;
constexpr float kStep = 0.02f;

// Where things stand: vehicles on a grid far enough apart to circle without meeting, boxes in
// a field beside them, some stacked.
Vector3 vehicleSpot(int i) {
    // Seven to a row, 40 m apart: index 0 stands at (-120, 0, -40) and index 20 at (120, 0, 40),
    // so the 21 vehicles exactly fill three rows.
    return {float(i % 7) * 40.0f - 120.0f, 0.0f, float(i / 7) * 40.0f - 40.0f};
}
Vector3 boxSpot(int i) {
    // Odd tens form the upper layer: box 0 is at (150, 0.5, 0), box 10 above it at y 1.55, and box
    // 20 starts the next row at z 3. Boxes 40 to 49 have nothing on top. The 1.05 spacing leaves 5
    // cm between unit cubes at the start.
    return {float(i % 10) * 3.0f + 150.0f, 0.5f + float((i / 10) % 2) * 1.05f, float(i / 20) * 3.0f};
}

struct OurScene {
    World world;
    std::vector<VehiclePhysics*> vehicles;
    OurScene() {
        sandbox::createGround(world, 600, 600);
        vehicles.push_back(
            sandbox::createBus(world, vehicleSpot(0), 0, false)->getComponent<VehiclePhysics>());
        for (int i = 0; i < kCars; ++i)
            vehicles.push_back(
                sandbox::createCar(world, vehicleSpot(i + 1), 0, false)->getComponent<VehiclePhysics>());
        for (int i = 0; i < kBoxes; ++i) {
            SceneObject* b = world.createObject("Box");
            b->transform().setPosition(boxSpot(i));
            b->addComponent<BoxCollider>()->setSize({1, 1, 1});
            b->addComponent<Rigidbody>()->setMass(50);
        }
        for (VehiclePhysics* v : vehicles) {
            v->setThrottle(0.4f);
            v->setSteering(0.5f);
        }
        // Throttle and steering must be set before this warm-up of 100 x 0.02 = 2 s, or timing
        // would begin with vehicles still idle.
        for (int i = 0; i < 100; ++i) step();
    }
    void step() { world.frame(kStep); }
};

struct BareScene {
    // Declaration order matters: the world takes pointers to the four members above it, and the
    // raycaster one to the world. The vectors come last and so are destroyed first, which is why
    // the destructor has to detach their contents.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btDefaultVehicleRaycaster raycaster{&world};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    // The returned pointer is only borrowed, as the bodies vector owns the body. The shape must
    // outlive it, so callers keep shapes in the shapes vector.
    btRigidBody* body(float mass, btCollisionShape* shape, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        // Mass 0 makes a static body in Bullet, which needs zero inertia.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        // With no motion state, the body takes its pose from m_startWorldTransform, so the origin
        // has to be set before the body is made.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setSleepingThresholds(0.05f, 0.05f);
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    // A chassis box whose centre of mass sits comY above the origin, with wheels at (x, topY, z).
    void vehicle(const btVector3& at, float mass, const btVector3& half, float boxY, float comY, float topY,
                 const std::vector<btVector3>& wheelsXZ, float radius, float travel, float engineForce) {
        auto compound = std::make_unique<btCompoundShape>();
        shapes.push_back(std::make_unique<btBoxShape>(half));
        // Bullet treats the body's origin as its centre of mass, so the box is shifted inside a
        // compound. For the coach that is 1.9 - 1.1 = 0.8 up, leaving the box between 0.6 and 3.2
        // above the ground.
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, boxY - comY, 0)),
                                shapes.back().get());
        // The child must already be in the compound, because body() computes the inertia from it.
        // Moving the unique_ptr afterwards leaves the shape's address unchanged.
        btRigidBody* chassis = body(mass, compound.get(), at + btVector3(0, comY, 0));
        shapes.push_back(std::move(compound));
        // A sleeping chassis would drop out of the work being measured.
        chassis->setActivationState(DISABLE_DEACTIVATION);
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 90.0f;
        tuning.m_suspensionDamping = 6.0f;
        tuning.m_suspensionCompression = 5.0f;
        // Bullet wants this limit in centimetres: 0.3 m becomes 30.
        tuning.m_maxSuspensionTravelCm = travel * 100.0f;
        tuning.m_frictionSlip = 1.0f;
        // A cap for each wheel of about three times the vehicle's weight; 360000 N for the coach.
        tuning.m_maxSuspensionForce = mass * 30.0f;
        auto v = std::make_unique<btRaycastVehicle>(tuning, chassis, &raycaster);
        v->setCoordinateSystem(0, 1, 2);
        world.addVehicle(v.get());
        for (size_t i = 0; i < wheelsXZ.size(); ++i) {
            // Attachment points are relative to the centre of mass: 0.65 - 1.1 = -0.45 for the
            // coach. Its wheel rays reach 0.3 + 0.5 = 0.8 down from height 0.65, so they meet the
            // ground from the first step.
            btVector3 p(wheelsXZ[i].x(), topY - comY, wheelsXZ[i].z());
            v->addWheel(p, btVector3(0, -1, 0), btVector3(-1, 0, 0), travel, radius, tuning, i < 2);
        }
        // The first two wheels in the list must be the front pair: they steer and the rest drive.
        // The values persist between steps, so setting them once is enough.
        for (int i = 0; i < v->getNumWheels(); ++i) {
            if (i >= 2) v->applyEngineForce(engineForce, i);
            if (i < 2) v->setSteeringValue(0.3f, i);
        }
        vehicles.push_back(std::move(v));
    }
    BareScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // As our layer does: boxes of things that do not move are not recomputed every step.
        world.setForceUpdateAllAabbs(false);
        // Half extents, so the slab is 600 x 1 x 600; centred at -0.5, its top lies at y = 0.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(300, 0.5f, 300)));
        body(0, shapes.back().get(), btVector3(0, -0.5f, 0));
        auto at = [](const Vector3& v) { return btVector3(v.x, v.y, v.z); };
        vehicle(at(vehicleSpot(0)), 12000, btVector3(1.25f, 1.3f, 6), 1.9f, 1.1f, 0.65f,
                {{-1.05f, 0, 3.6f},
                 {1.05f, 0, 3.6f},
                 {-1.05f, 0, -2.2f},
                 {1.05f, 0, -2.2f},
                 {-1.05f, 0, -3.6f},
                 {1.05f, 0, -3.6f}},
                0.5f, 0.3f, 6000);
        for (int i = 0; i < kCars; ++i)
            vehicle(at(vehicleSpot(i + 1)), 1300, btVector3(0.9f, 0.45f, 2.15f), 0.85f, 0.5f, 0.42f,
                    {{-0.78f, 0, 1.35f}, {0.78f, 0, 1.35f}, {-0.78f, 0, -1.35f}, {0.78f, 0, -1.35f}}, 0.32f,
                    0.2f, 800);
        // All the boxes share this one shape, a 1 m cube given by its half extents.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
        btCollisionShape* cube = shapes.back().get();
        for (int i = 0; i < kBoxes; ++i) body(50, cube, at(boxSpot(i)));
        for (int i = 0; i < 100; ++i) step();
    }
    // Runs before the members are destroyed, while the world is still alive; otherwise the world
    // would later clean up with pointers to freed bodies.
    ~BareScene() {
        for (auto& v : vehicles) world.removeVehicle(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    // Zero substeps makes Bullet advance by exactly the time given, in one step, with no
    // accumulator or interpolation.
    void step() { world.stepSimulation(kStep, 0, kStep); }
};

void BM_OurLayer(benchmark::State& state) {
    // Built outside the timed loop, so neither construction nor warm-up counts. The library may
    // call the function again with more iterations, each time on a fresh scene.
    OurScene scene;
    for (auto _ : state) scene.step();
}
BENCHMARK(BM_OurLayer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_BareBullet(benchmark::State& state) {
    BareScene scene;
    for (auto _ : state) scene.step();
}
BENCHMARK(BM_BareBullet)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Both scenes stepped in turn, so that what the machine does meanwhile falls on both alike.
void BM_Interleaved(benchmark::State& state) {
    OurScene ours;
    BareScene bare;
    using clock = std::chrono::steady_clock;
    double oursSeconds = 0, bareSeconds = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        auto t0 = clock::now();
        // Ten steps between clock readings keep the cost of reading the clock small beside the
        // work.
        for (int i = 0; i < 10; ++i) ours.step();
        auto t1 = clock::now();
        for (int i = 0; i < 10; ++i) bare.step();
        auto t2 = clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        steps += 10;
    }
    state.counters["ours_us"] = oursSeconds / double(steps) * 1e6;
    state.counters["bare_us"] = bareSeconds / double(steps) * 1e6;
    state.counters["ratio"] = oursSeconds / bareSeconds;
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond)->MinTime(4.0);

// Both scenes should be doing the same thing: vehicles circling at speed, upright.
void describeScenes() {
    // The loop adds 500 x 0.02 = 10 s to the constructors' 2 s.
    OurScene ours;
    BareScene bare;
    for (int i = 0; i < 500; ++i) {
        ours.step();
        bare.step();
    }
    // The up values start at 1, the most a unit vector's y can be, and keep the minimum, so one
    // tipped vehicle shows: 0 means on its side, below 0 overturned.
    float oursSpeed = 0, bareSpeed = 0, oursUp = 1, bareUp = 1;
    for (VehiclePhysics* v : ours.vehicles) {
        oursSpeed += std::fabs(v->currentSpeed());
        oursUp = std::min(oursUp, (v->transform().rotation() * Vector3::up()).y);
    }
    for (auto& v : bare.vehicles) {
        bareSpeed += std::fabs(v->getCurrentSpeedKmHour()) / 3.6f;
        bareUp = std::min(bareUp, v->getRigidBody()->getWorldTransform().getBasis().getColumn(1).y());
    }
    std::printf("after 10 s: vehicles average %.1f m/s (ours) and %.1f m/s (bare), lowest up %.2f and %.2f\n",
                oursSpeed / float(ours.vehicles.size()), bareSpeed / float(bare.vehicles.size()), oursUp,
                bareUp);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            std::string name = r.benchmark_name();
            // Registered options follow a slash in the name, as in BM_OurLayer/min_time:2.000, so
            // cutting there lets main look up the bare name. Times are per iteration in each
            // benchmark's own unit, microseconds for the two separate runs.
            times[name.substr(0, name.find('/'))] = r.GetAdjustedRealTime();
            for (const auto& [name, counter] : r.counters) counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times, counters;
};

}  // namespace

int main(int argc, char** argv) {
    ak::log::setLevel(ak::log::Level::Error);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A command-line filter can leave either benchmark out, so both must be found before dividing.
    auto ours = reporter.times.find("BM_OurLayer"), bare = reporter.times.find("BM_BareBullet");
    if (ours != reporter.times.end() && bare != reporter.times.end())
        std::printf("separate runs: ours %.1f us, bare Bullet %.1f us a step, ratio %.2f\n", ours->second,
                    bare->second, ours->second / bare->second);
    // Checked first because operator[] would insert a zero for a missing counter.
    if (reporter.counters.count("ratio"))
        std::printf("interleaved:   ours %.1f us, bare Bullet %.1f us a step, ratio %.2f (goal <= 1.3: %s)\n",
                    reporter.counters["ours_us"], reporter.counters["bare_us"], reporter.counters["ratio"],
                    reporter.counters["ratio"] <= 1.3 ? "met" : "not met");
    describeScenes();
    benchmark::Shutdown();
    return 0;
}
