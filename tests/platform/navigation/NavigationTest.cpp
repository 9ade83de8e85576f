// Agents on a mesh built from colliders: round buildings, past standing walkers, and what
// happens off the mesh, when stopped and resumed.
#include <cmath>

#include "NavigationWorld.h"
#include "platform/physics/Rigidbody.h"

namespace ak::test {
namespace {

// Distance over the ground only. Height is left out because the agent may stand slightly above or
// below the ground, which the test checks separately.
float flat(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

using NavigationTest = NavigationWorld;

TEST_F(NavigationTest, AnAgentSentRoundABuildingArrivesAlongTheMeshPastAStandingWalker) {
    ground();
    box("Building", {0, 3, 0}, {20, 6, 20});
    bake();
    // The way round the +x side hugs the wall; the walker stands in it, halfway along.
    const Vector3 walkerAt{10.7f, 0, 0};
    // With the default radius of 0.4 the walker fills x from 10.3 to 11.1 beside a wall at x = 10,
    // so the agent has to swing round its outer side.
    NavMeshObstacle* standing = walker(walkerAt);
    // Both ends are at x = 4, and the straight line between them runs through the building. That
    // makes the +x side the shorter way round, so the route is not a toss-up.
    const Vector3 from{4, 0, -16}, to{4, 0, 16};
    NavMeshAgent* a = agent(from);
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->setDestination(to));
    EXPECT_TRUE(a->hasPath());

    float walked = 0, closest = 1e9f;
    Vector3 last = a->transform().position();
    bool passedWalker = false;
    // Arriving drops the path and ends the loop. The limit is 60 seconds at 50 frames each, so a
    // stuck agent fails below instead of hanging the test.
    for (int i = 0; i < 60 * 50 && a->hasPath(); ++i) {
        frames(1);
        const Vector3 p = a->transform().position();
        walked += flat(p, last);
        last = p;
        ASSERT_FALSE(std::fabs(p.x) < 10.0f && std::fabs(p.z) < 10.0f)
            << "inside the building at frame " << i;
        ASSERT_NEAR(p.y, 0.0f, 0.25f) << "off the ground at frame " << i;
        closest = std::min(closest, flat(p, walkerAt));
        // Stays true once set. At 2 m/s a frame moves 0.04 m, so the agent cannot skip this 2 m
        // deep strip.
        passedWalker = passedWalker || (p.x > 9.0f && std::fabs(p.z) < 1.0f);
    }
    EXPECT_FALSE(a->hasPath()) << "still on its way at " << last.x << " " << last.z;
    EXPECT_LT(flat(last, to), 0.3f);
    EXPECT_TRUE(passedWalker) << "took the other side";
    // Touching the corners at x = 10, the way round would be about 37 m, and keeping clear of the
    // walls adds to it. Round the -x side it would be over 50 m, so the upper limit also rules
    // that out.
    EXPECT_GT(walked, 38.0f);
    EXPECT_LT(walked, 48.0f);
    EXPECT_GT(closest, standing->radius + a->radius - 0.1f) << "walked into the walker";
    EXPECT_NEAR(flat(standing->transform().position(), walkerAt), 0.0f, 1e-3f) << "the walker was pushed";
}

TEST_F(NavigationTest, TheMeshCoversOnlyTheAreasAndStandsOnSolidStillCollidersOnly) {
    // Ground this large reaches under both areas and the gap between them, so only the area limits
    // can explain a gap in the mesh.
    ground(100.0f);
    // Neither a trigger nor a moving body is part of the world the mesh is made of.
    SceneObject* zone = box("Zone", {30, 1, 30}, {6, 2, 6});
    zone->getComponent<BoxCollider>()->setIsTrigger(true);
    SceneObject* bus = box("Bus", {-30, 1, 30}, {3, 2, 10});
    bus->addComponent<Rigidbody>()->setKinematic(true);
    box("Wall", {0, 1, 30}, {4, 2, 4});
    // The areas are given as centre and half size: the first spans z 25 to 35, the second -65 to
    // -55, and z = -20 is in neither.
    NavBuildStats stats = bake({{{0, 0, 30}, {35, 5, 5}}, {{0, 0, -60}, {5, 5, 5}}});
    EXPECT_GT(stats.tiles, 0);
    EXPECT_GT(stats.polygons, 0);

    struct Case {
        const char* what;
        Vector3 at;
        bool onMesh;
    } cases[] = {{"beside the wall", {0, 0, 25}, true},     {"under the trigger", {30, 0, 30}, true},
                 {"under the body", {-30, 0, 30}, true},    {"inside the wall", {0, 0, 30}, false},
                 {"the second area", {0, 0, -60}, true},    {"between the areas", {0, 0, -20}, false},
                 {"far off the ground", {0, 10, 25}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vector3 onMesh;
        // The search box is small on purpose: the middle of the wall is 2 m from its sides and the
        // high point 10 m above the ground, so neither can snap to mesh nearby.
        bool found = nav.nearestPoint(c.at, {0.3f, 1.0f, 0.3f}, onMesh);
        EXPECT_EQ(found, c.onMesh);
        NavMeshAgent* a = agent(c.at);
        EXPECT_EQ(a->isOnNavMesh(), c.onMesh);
        // The destination itself is on the mesh, so the answer depends only on where the agent
        // stands.
        EXPECT_EQ(a->setDestination({0, 0, 25}), c.onMesh);
        world.destroy(&a->object());
    }
}

TEST_F(NavigationTest, StopHoldsTheAgentAndResumeTakesItOnToTheSameDestination) {
    ground();
    bake();
    NavMeshAgent* a = agent({-10, 0, 0});
    ASSERT_TRUE(a->setDestination({10, 0, 0}));
    frames(100);
    const Vector3 midway = a->transform().position();
    // Two seconds at 2 m/s is at most 4 m, to x = -6; asking for only 1 m leaves room for speeding
    // up.
    EXPECT_GT(midway.x, -9.0f);
    a->stop();
    frames(100);
    EXPECT_NEAR(flat(a->transform().position(), midway), 0.0f, 0.05f) << "moved while stopped";
    // Stopping keeps the path, which is what lets resume go on without a new destination.
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->velocity().sqrMagnitude(), 0.0f);
    a->resume();
    frames(600);
    EXPECT_FALSE(a->hasPath());
    EXPECT_LT(flat(a->transform().position(), {10, 0, 0}), 0.3f);
    // Turned to face the way it walked.
    EXPECT_GT((a->transform().rotation() * Vector3::forward()).x, 0.9f);
}

TEST_F(NavigationTest, AgentsEnabledBeforeTheMeshArePlacedWhenItComesAndDroppedWhenItGoes) {
    ground();
    NavMeshAgent* early = agent({5, 0, 5});
    EXPECT_FALSE(early->isOnNavMesh());
    EXPECT_FALSE(early->setDestination({0, 0, 0}));
    bake();
    // No frame runs after the bake: waking the surface must place waiting agents at once.
    // Switching it off below takes them off just as directly.
    EXPECT_TRUE(early->isOnNavMesh());
    SceneObject* surface = world.find("Surface");
    surface->setActive(false);
    EXPECT_FALSE(early->isOnNavMesh());
    EXPECT_EQ(nav.mesh(), nullptr);
}

}  // namespace
}  // namespace ak::test
