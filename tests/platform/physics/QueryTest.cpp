// Rays, segments and sphere overlaps: layer masks, triggers, hit order, compound bodies, and the
// mesh and terrain shapes.
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/TerrainCollider.h"

namespace ak::test {
namespace {

// Builds a few colliders per test and queries the fixture's physics system with rays, segments and
// spheres, comparing names, distances and normals worked out from the box and sphere sizes.
// Queries mostly run straight after the scene is built, with no step, so a new collider has to be
// visible to them at once. Where an object's transform changes or a body must fall, the test steps
// the world first. The wall row and firstHit serve the mask and trigger tests; bad input is
// checked through captured log messages as well as the empty result.
class QueryTest : public PhysicsTest {
protected:
    // Walls across the +z axis at z = 5, 10, 15, 20 on layers 0, 2, 4 and 8.
    void walls() {
        const int layersOf[] = {layers::kDefault, layers::kIgnoreRaycast, layers::kWater, 8};
        for (int i = 0; i < 4; ++i) {
            // The extra 0.5 is half the wall's depth, so the near face lands on the round number:
            // for i = 0 the centre is at 5.5 and the face at 5. The layer goes into the name,
            // which lets a test tell the walls apart.
            SceneObject* w = box(indexed("Wall", layersOf[i]), {0, 0, 5.0f * float(i + 1) + 0.5f}, {4, 4, 1});
            w->setLayer(layersOf[i]);
        }
    }
    // Casts from the origin along +z without a length limit and gives the name of the nearest
    // collider hit, or "none". With UseGlobal the system's own trigger setting decides.
    std::string firstHit(uint32_t mask, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
        RaycastHit hit;
        if (!physics.raycast({0, 0, 0}, {0, 0, 1}, hit, PhysicsSystem::kInfinity, mask, q)) return "none";
        return hit.collider->name();
    }
};

TEST_F(QueryTest, RayMasksPickTheLayers) {
    walls();
    struct Case {
        uint32_t mask;
        const char* expected;
    };
    // The nearest wall that passes the mask wins. Without bit 0 the default mask goes past the
    // walls at 5 and 10 and stops at 15, while kAll without bit 0 stops at 10, because kAll
    // includes the Ignore Raycast layer.
    const Case cases[] = {
        {layers::kDefaultRaycast, "Wall0"},
        {layers::kDefaultRaycast & ~layers::bit(0), "Wall4"},  // Ignore Raycast is skipped by default
        {layers::bit(layers::kIgnoreRaycast), "Wall2"},        // unless asked for
        {layers::mask({"Water"}), "Wall4"},
        {layers::bit(8), "Wall8"},
        {layers::bit(9), "none"},
        {layers::kAll & ~layers::bit(0), "Wall2"},
    };
    for (const Case& c : cases) EXPECT_EQ(firstHit(c.mask), c.expected) << std::hex << c.mask;
}

TEST_F(QueryTest, HitDistancePointAndNormalAreExact) {
    walls();
    RaycastHit hit;
    // The direction has length 2 on purpose for this check: distance must come back in metres, 5 -
    // (-95) = 100, and not as 50 multiples of the vector given.
    ASSERT_TRUE(physics.raycast({0.3f, 0.2f, -95.0f}, {0, 0, 2}, hit));
    EXPECT_NEAR(hit.distance, 100.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 0.3f, 1e-4f);
    // The normal points out of the face that was hit, so against the ray.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.transform(), &hit.collider->transform());
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 4.9f)) << "too short";
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, -1}, hit)) << "the other way";
}

TEST_F(QueryTest, TriggersAreHitUnlessTheQueryOrTheSettingSaysNo) {
    SceneObject* t = box("Zone", {0, 0, 3}, {4, 4, 1});
    t->getComponent<BoxCollider>()->setIsTrigger(true);
    box("Wall", {0, 0, 8}, {4, 4, 1});
    EXPECT_EQ(firstHit(layers::kDefaultRaycast), "Zone");
    EXPECT_EQ(firstHit(layers::kDefaultRaycast, QueryTriggerInteraction::Ignore), "Wall");
    // Turns triggers off for queries that leave the choice to the system. An explicit Collide or
    // Ignore in the call still overrides this, as the last check shows.
    physics.setQueriesHitTriggers(false);
    EXPECT_EQ(firstHit(layers::kDefaultRaycast), "Wall");
    EXPECT_EQ(firstHit(layers::kDefaultRaycast, QueryTriggerInteraction::Collide), "Zone");
}

TEST_F(QueryTest, RaycastAllReturnsEveryColliderNearestFirst) {
    // Built far to near, with parts of one body in between.
    box("Far", {0, 0, 30}, {2, 2, 2});
    SceneObject* body = box("Body", {0, 0, 20}, {2, 2, 2}, 5.0f);
    body->getComponent<Rigidbody>()->setKinematic(true);
    // The position is in world space even though there is a parent, so the part stands at z = 12
    // and not 32. Its mass is 0, so it gets no Rigidbody and its hit must report the one on the
    // parent.
    box("BodyPart", {0, 0, 12}, {2, 2, 2}, 0.0f, &body->transform());
    box("Near", {0, 0, 4}, {2, 2, 2});
    std::vector<RaycastHit> hits = physics.raycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(hits.size(), 4u);
    const char* order[] = {"Near", "BodyPart", "Body", "Far"};
    // Each is the centre less half the depth of 2, such as 12 - 1 = 11 for the part.
    const float distances[] = {3, 11, 19, 29};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(hits[i].collider->name(), order[i]);
        EXPECT_NEAR(hits[i].distance, distances[i], 1e-3f);
    }
    EXPECT_EQ(hits[1].rigidbody, body->getComponent<Rigidbody>()) << "a child collider belongs to the body";
    EXPECT_EQ(hits[0].rigidbody, nullptr);
    // A limit of 15 keeps the hits at 3 and 11 and drops those at 19 and 29.
    EXPECT_EQ(physics.raycastAll({0, 0, 0}, {0, 0, 1}, 15.0f).size(), 2u);
}

TEST_F(QueryTest, LinecastStopsAtTheEnd) {
    box("Wall", {0, 0, 5}, {2, 2, 1});
    RaycastHit hit;
    // The wall's near face is at 4.5, so a segment ending at 4 falls short. The longer one reports
    // 4.5 metres from its start, not a fraction of its length.
    EXPECT_FALSE(physics.linecast({0, 0, 0}, {0, 0, 4}, hit));
    ASSERT_TRUE(physics.linecast({0, 0, 0}, {0, 0, 6}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(QueryTest, SphereOverlapFindsTouchingColliders) {
    ball("Inside", {0, 0, 0}, 0.5f);
    // Reaches from x = 1.4 to 2.4, so it overlaps the 1.5 m sphere by 0.1 although its centre lies
    // outside.
    box("Touching", {1.9f, 0, 0}, {1, 1, 1});
    box("Away", {5, 0, 0}, {1, 1, 1});
    SceneObject* water = box("Water", {0, -1, 0}, {3, 0.2f, 3});
    water->setLayer(layers::kWater);
    water->getComponent<BoxCollider>()->setIsTrigger(true);
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->name());
        return out;
    };
    // The whole vector is compared, so the order of the results is checked along with their names.
    EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 1.5f)),
              (std::vector<std::string>{"Inside", "Touching", "Water"}));
    EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 1.5f, layers::kAll, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"Inside", "Touching"}));
    EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 1.5f, layers::mask({"Water"}))),
              std::vector<std::string>{"Water"});
    EXPECT_FALSE(physics.checkSphere({10, 0, 0}, 1.0f));
}

TEST_F(QueryTest, BadQueriesSayWhyAndHitNothing) {
    box("Wall", {0, 0, 5}, {2, 2, 1});
    // The capture has to exist before the bad queries run, since their messages are counted below.
    log::Capture cap;
    RaycastHit hit;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(physics.raycast({0, 0, NAN}, {0, 0, 1}, hit));
    EXPECT_TRUE(physics.raycastAll({0, 0, 0}, {0, 0, 1}, -1.0f).empty());
    EXPECT_TRUE(physics.overlapSphere({0, 0, 0}, -2.0f).empty());
    EXPECT_EQ(cap.countContaining("zero direction"), 1) << "once, not every frame";
    EXPECT_EQ(cap.countContaining("not a number"), 1);
    // The negative length and the negative radius together give a single message with these words.
    EXPECT_EQ(cap.countContaining("not usable"), 1);
}

TEST_F(QueryTest, CollidersFollowTheirObjects) {
    SceneObject* w = box("Mover", {0, 0, 5}, {2, 2, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
    w->transform().setPosition({0, 0, 9});
    // The moved transform is queried after a step, giving 9 - 0.5 = 8.5. The setCenter call below
    // is queried with no step between.
    step();
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    w->getComponent<BoxCollider>()->setCenter({0, 0, -2});
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f) << "a new centre counts at once";
    // The centre offset becomes -2 * 3 = -6 and the half depth 0.5 * 3 = 1.5, which puts the near
    // face at z = 1.5, still ahead of the ray's origin.
    w->transform().setLocalScale({1, 1, 3});
    step();
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9.0f - 6.0f - 1.5f, 1e-3f) << "scale reaches centre and size";
}

TEST_F(QueryTest, TerrainRaysFollowTheHeightField) {
    SceneObject* t = world.createObject("Terrain");
    t->transform().setPosition({-10, 2, -10});
    auto* terrain = t->addComponent<TerrainCollider>();
    // 5 × 5 samples over 20 m: a slope along x, 1 m per 5 m, plus a bump in the middle.
    std::vector<float> h(25);
    // Samples are stored row by row with x running fastest. The middle one is 2 + 3 = 5 and lies
    // at local (10, 10), which is world (0, 0).
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 5; ++x) h[size_t(z * 5 + x)] = float(x) + (x == 2 && z == 2 ? 3.0f : 0.0f);
    ASSERT_TRUE(terrain->setHeights(5, 5, 20, 20, h));
    struct Probe {
        float x, z;
    };
    // Takes in a corner on the very edge, the top of the bump and points between samples, where
    // the ray and sampleHeight must interpolate alike.
    for (Probe p : {Probe{-10, -10}, {0, 0}, {-7.5f, 3.3f}, {9.9f, 9.9f}, {1.2f, -0.7f}}) {
        RaycastHit hit;
        ASSERT_TRUE(physics.raycast({p.x, 50, p.z}, {0, -1, 0}, hit)) << p.x << "," << p.z;
        // sampleHeight works in terrain space, so 10 is added to x and z, and the object's own
        // height of 2 is added to the result.
        EXPECT_NEAR(hit.point.y, 2.0f + terrain->sampleHeight(p.x + 10, p.z + 10), 2e-3f)
            << p.x << "," << p.z;
        EXPECT_EQ(hit.collider, terrain);
    }
    EXPECT_NEAR(terrain->sampleHeight(10, 10), 5.0f, 1e-5f);
    terrain->setHeight(2, 2, 8.0f);  // beyond the old range: the shape is rebuilt
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 50, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 10.0f, 2e-3f);
    log::Capture cap;
    // A 3 × 3 grid needs nine heights and only three are passed, so the call returns false and
    // logs the reason.
    EXPECT_FALSE(terrain->setHeights(3, 3, 10, 10, {1, 2, 3}));
    EXPECT_TRUE(cap.contains("does not match"));
}

// Makes a cube of side 2 * half. The bits of a vertex index choose the sides: bit 0 for x, bit 1
// for y, bit 2 for z, so vertex 5 is (+, -, +). The twelve triangles are wound so that the cross
// product of their edges points outward; new faces must keep that order.
std::shared_ptr<PhysicsMesh> cubeMesh(float half) {
    auto m = std::make_shared<PhysicsMesh>();
    for (int i = 0; i < 8; ++i)
        m->vertices.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
    const uint32_t faces[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                              2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    m->indices.assign(std::begin(faces), std::end(faces));
    return m;
}

TEST_F(QueryTest, MeshCollidersConcaveForStaticConvexForBodies) {
    SceneObject* floor = world.createObject("MeshFloor");
    auto* mc = floor->addComponent<MeshCollider>();
    auto quad = std::make_shared<PhysicsMesh>();
    quad->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Both triangles are wound to face up, toward the falling rock and the downward ray.
    quad->indices = {0, 2, 1, 0, 3, 2};
    mc->setMesh(quad);
    SceneObject* rock = world.createObject("Rock");
    rock->transform().setPosition({0, 3, 0});
    auto* hull = rock->addComponent<MeshCollider>();
    hull->setMesh(cubeMesh(0.5f));
    hull->setConvex(true);
    auto* rb = rock->addComponent<Rigidbody>();
    EXPECT_NEAR(hull->volume(), 1.0f, 1e-4f);
    // Three seconds, ample for a drop of 2.5 m and for settling with the centre half a metre above
    // the floor.
    step(150);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.05f) << "the hull rests on the triangles";
    RaycastHit hit;
    // At (3, 3) the ray passes clear of the rock, which stands near the origin, and meets only the
    // floor.
    ASSERT_TRUE(physics.raycast({3, 5, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, mc);
    EXPECT_GE(hit.triangleIndex, 0);
    log::Capture cap;
    auto broken = std::make_shared<PhysicsMesh>(*quad);
    // Six indices become seven, so they no longer form whole triangles. The change is made on a
    // copy, leaving the mesh in use untouched until setMesh.
    broken->indices.push_back(9);
    mc->setMesh(broken);
    EXPECT_TRUE(cap.contains("not a multiple of 3"));
    EXPECT_FALSE(physics.raycast({3, 5, 3}, {0, -1, 0}, hit)) << "a bad mesh gives no shape";
}

TEST_F(QueryTest, CapsuleStandsAlongItsAxis) {
    SceneObject* c = world.createObject("Pillar");
    auto* cap = c->addComponent<CapsuleCollider>();
    cap->setRadius(0.5f);
    cap->setHeight(4.0f);
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 10, 0}, {0, -1, 0}, hit));
    // Height covers the round ends too: 4 m about the origin puts the top at 2, not at 2.5.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    cap->setDirection(CapsuleCollider::Z);
    ASSERT_TRUE(physics.raycast({0, 0, 10}, {0, 0, -1}, hit));
    EXPECT_NEAR(hit.point.z, 2.0f, 1e-3f);
    EXPECT_NEAR(cap->bounds().size().z, 4.0f, 1e-4f);
}

}  // namespace
}  // namespace ak::test
