// The built driving world against its layout: ground under the spawn, roads on the ground and
// clear of buildings, render meshes on the height field, lamps that can be switched, the sea on
// the water layer, places where the layout put them, levels of detail that follow the camera,
// the chase view's triangle budget (counted without GL), and broken layouts handled safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "BuilderTestWorld.h"
#include "content/BusBuilder.h"
#include "content/DistanceLod.h"
#include "content/WorldBuilder.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"

namespace ak::content {
namespace {

using testing::defaultLayout;
using testing::rayMesh;
using testing::renderersUnder;

// Checks one built world by probing it from outside: physics rays find the solid ground,
// ray-triangle tests find what is drawn, and both are compared with the layout and with each
// other. The fixture builds the world once and its tests share it through the static pointers. A
// test that adds a camera or a bus therefore destroys it and runs a frame before it ends, so the
// next test meets the same world. The input tests further down build worlds of their own, because
// they spoil the layout or change the options, and the level test at the end needs no world.
class BuiltWorldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        world_ = new World();
        // No display: the renderer still culls, calls the level-of-detail choice and keeps
        // visibility, which is what the headless checks below read.
        render_ = &world_->addSystem(std::make_unique<RenderSystem>(*world_, nullptr));
        // Built after the render system is in place, and kept on the heap so that its references
        // live exactly as long as the suite.
        built_ = new BuiltWorld(buildWorld(*world_, defaultLayout()));
    }
    // The build result goes first because it refers to objects inside the world. The render system
    // is owned by the world, so it is not deleted here.
    static void TearDownTestSuite() {
        delete built_;
        delete world_;
    }
    static PhysicsSystem& physics() { return physicsOf(*world_); }
    // The first solid thing straight down from high above (x, z).
    static bool groundHit(float x, float z, RaycastHit& hit) {
        // From y = 400 a reach of 1000 m ends at y = -600. Triggers are ignored, so an invisible
        // zone over a point cannot pass for the ground.
        return physics().raycast({x, 400.0f, z}, Vector3::down(), hit, 1000.0f, layers::kDefaultRaycast,
                                 QueryTriggerInteraction::Ignore);
    }
    // A missing child comes back as null instead of being dereferenced, so a test can assert on
    // it.
    static SceneObject* child(const Ref<SceneObject>& parent, const char* name) {
        Transform* t = parent->transform().find(name);
        return t ? &t->object() : nullptr;
    }

    // Static because gtest makes a new fixture object for each test, while the world has to
    // outlast them all.
    static World* world_;
    // Borrowed: the world owns the system.
    static RenderSystem* render_;
    static BuiltWorld* built_;
};

World* BuiltWorldTest::world_ = nullptr;
RenderSystem* BuiltWorldTest::render_ = nullptr;
BuiltWorld* BuiltWorldTest::built_ = nullptr;

TEST_F(BuiltWorldTest, GroundIsUnderTheSpawnAndTheCharacter) {
    ASSERT_TRUE(built_->valid);
    const WorldLayout& w = defaultLayout();
    for (const Vector3& p : {built_->spawnPosition, built_->characterPosition}) {
        RaycastHit hit;
        // Has to stop the test on a miss, since the hit's collider and point are read next.
        ASSERT_TRUE(groundHit(p.x, p.z, hit));
        EXPECT_EQ(hit.collider, built_->terrainCollider.get())
            << "the spawn should stand on the height field";
        // The wide half metre compares the collider with the layout's height function. The tight
        // centimetre below holds the returned pose to the collider itself, which is what a spawned
        // object will stand on.
        EXPECT_NEAR(hit.point.y, w.height(p.x, p.z), 0.5f);
        EXPECT_NEAR(p.y, hit.point.y, 0.01f) << "the returned pose should sit on the collider's surface";
    }
    EXPECT_NEAR(built_->spawnHeading, w.depot.busHeading, 1e-4f);
    EXPECT_TRUE(Quaternion::sameRotation(built_->spawnRotation, Quaternion::euler(0, w.depot.busHeading, 0)));
}

TEST_F(BuiltWorldTest, RoadsLieOnTheGroundAndNothingSolidOrBuiltCoversThem) {
    const WorldLayout& w = defaultLayout();
    // Every built thing that is not road: buildings, the depot, shelters.
    std::vector<MeshRenderer*> buildings;
    for (const BuiltTown& t : built_->towns)
        for (MeshRenderer* r : renderersUnder(*t.root)) buildings.push_back(r);
    for (MeshRenderer* r : renderersUnder(*built_->depot)) buildings.push_back(r);
    const std::vector<MeshRenderer*> roads = renderersUnder(*built_->roads);
    int samples = 0;
    for (const RoadEdge& e : w.roads.edges)
        for (size_t i = 0; i < e.points.size(); i += 2) {
            // Every second point is sampled: an edge of 7 points is tested at 0, 2, 4 and 6.
            const Vector3 p = e.points[i];
            RaycastHit hit;
            ASSERT_TRUE(groundHit(p.x, p.z, hit));
            // The ray reports the first solid thing from above, so a wall, roof or trunk over the
            // road would be returned in place of the terrain.
            ASSERT_EQ(hit.collider, built_->terrainCollider.get())
                << "something solid (" << hit.collider->name() << ") stands on the road at " << p.x << ", "
                << p.z;
            EXPECT_NEAR(hit.point.y, p.y, 0.3f);
            // Rays start 60 m over the road. The building check reaches 59 m and so stops 1 m
            // above the surface: anything drawn higher than that counts as cover, while the lowest
            // metre is left out.
            const Vector3 from{p.x, p.y + 60.0f, p.z};
            for (MeshRenderer* r : buildings) {
                // A cheap test on the world-space box spares the triangle loop for renderers that
                // are nowhere near the point.
                if (!testing::overXZ(r->bounds(), p.x, p.z)) continue;
                ASSERT_LT(
                    rayMesh(*r->mesh, r->transform().localToWorldMatrix(), from, Vector3::down(), 59.0f),
                    0.0f)
                    << r->object().name() << " covers the road at " << p.x << ", " << p.z;
            }
            // The ribbon (full detail) lies a few centimetres over the height field.
            float nearest = -1;
            for (MeshRenderer* r : roads) {
                const auto* lod = r->getComponent<DistanceLod>();
                // The renderer's own mesh may be a coarser level left by an earlier camera, so the
                // finest level is taken from the list. A renderer without levels has just the one
                // mesh.
                const Mesh& m = lod ? *lod->levels.front().mesh : *r->mesh;
                if (!testing::overXZ(m.bounds(), p.x, p.z)) continue;
                // The identity matrix takes the ribbon's vertices as world positions. A reach of
                // 70 m goes 10 m below the road point, so a sunken ribbon is still found and
                // reported as sunk, not as missing.
                const float d = rayMesh(m, Matrix4x4::identity(), from, Vector3::down(), 70.0f);
                // Where ribbons overlap, the topmost one counts, as it is the one seen from above.
                // A negative value means nothing has been found yet.
                if (d >= 0 && (nearest < 0 || d < nearest)) nearest = d;
            }
            ASSERT_GE(nearest, 0.0f) << "no road drawn at " << p.x << ", " << p.z;
            // Drawn height minus solid height. With the road point at 12 m the ray starts at 72; a
            // hit after 59.9 puts the ribbon at 12.1, and over ground at 12.0 that gives 0.1,
            // inside the limits below.
            const float above = (from.y - nearest) - hit.point.y;
            EXPECT_GT(above, 0.02f) << "the road sinks into the ground at " << p.x << ", " << p.z;
            EXPECT_LT(above, 0.25f) << "the road floats at " << p.x << ", " << p.z;
            ++samples;
        }
    // Without this the test would pass on a layout with no roads, having checked nothing.
    EXPECT_GT(samples, 500);
}

TEST_F(BuiltWorldTest, NearTerrainMeshesFollowTheHeightField) {
    const HeightGrid& g = defaultLayout().terrain;
    std::vector<const Mesh*> nearMeshes;
    for (MeshRenderer* r : renderersUnder(*built_->terrain))
        if (const auto* lod = r->getComponent<DistanceLod>()) {
            // Must hold before levels 0 to 2 are indexed.
            ASSERT_EQ(lod->levels.size(), 3u);
            // Each level coarser than the last.
            EXPECT_GT(lod->levels[0].mesh->triangleCount(), lod->levels[1].mesh->triangleCount());
            EXPECT_GT(lod->levels[1].mesh->triangleCount(), lod->levels[2].mesh->triangleCount());
            nearMeshes.push_back(lod->levels[0].mesh.get());
        }
    // Renderers without levels were skipped above, so a chunk that lost its levels shows up here
    // as a wrong count.
    EXPECT_EQ(static_cast<int>(nearMeshes.size()), built_->terrainChunks);
    // 240 cells a side in chunks of 32: seven whole ones and a half one at the far edge.
    EXPECT_EQ(g.countX, 241);
    EXPECT_EQ(built_->terrainChunks, 8 * 8);
    // Points inside cells, off the grid lines, where a wrong split of the cells would show.
    for (int k = 0; k < 300; ++k) {
        // Multiples of two unrelated steps, wrapped by fmod, scatter the points over the grid the
        // same way on each run. The wrap is two cells short of the full width to leave room for
        // the 10 m offset.
        const float x = g.originX + 10.0f + std::fmod(k * 137.31f, (g.countX - 3) * g.cellSize);
        const float z = g.originZ + 10.0f + std::fmod(k * 91.77f, (g.countZ - 3) * g.cellSize);
        RaycastHit hit;
        ASSERT_TRUE(physics().raycast({x, 400, z}, Vector3::down(), hit, 1000.0f, layers::bit(0),
                                      QueryTriggerInteraction::Ignore));
        if (hit.collider != built_->terrainCollider.get()) continue;  // a building or a tree
        bool found = false;
        float drawn = 0;
        for (const Mesh* m : nearMeshes) {
            if (!testing::overXZ(m->bounds(), x, z)) continue;
            const float d = rayMesh(*m, Matrix4x4::identity(), {x, 400, z}, Vector3::down(), 1000.0f);
            // Boxes of neighbouring chunks can meet at a border, so a miss in one chunk moves on
            // to the next instead of failing.
            if (d < 0) continue;
            // The ray starts at y = 400, so a hit after 388 m means a drawn height of 12 m.
            drawn = 400 - d;
            found = true;
            break;
        }
        ASSERT_TRUE(found) << "no terrain drawn at " << x << ", " << z;
        EXPECT_NEAR(drawn, hit.point.y, 0.02f) << "at " << x << ", " << z;
        // Third of three surfaces that have to agree within 2 cm: the drawn mesh, the collider,
        // and the height function that other code can ask without a ray.
        EXPECT_NEAR(terrainSurfaceHeight(g, x, z), hit.point.y, 0.02f);
    }
}

TEST_F(BuiltWorldTest, EveryStreetLampHasAShapeWithItsGlowAndLight) {
    size_t lamps = 0;
    for (const Town& t : defaultLayout().towns) lamps += t.lamps.size();
    ASSERT_EQ(built_->lampShapes.size(), lamps);
    // Keeps the loop below from passing on a layout with hardly any lamps.
    ASSERT_GT(lamps, 20u);
    std::set<const Mesh*> meshes;
    for (const Ref<SceneObject>& s : built_->lampShapes) {
        ASSERT_TRUE(s);
        EXPECT_EQ(s->name(), "Shape");
        EXPECT_FALSE(s->activeSelf()) << "lamps start dark unless asked";
        const auto* r = s->getComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->sharedMaterial()->shader->kind(), ShaderKind::Lamp);
        EXPECT_GT(r->sharedMaterial()->emissionColor.r, 0.5f);
        // The shape is inactive at this point, yet its light must still be found beneath it.
        const auto* light = s->getComponentInChildren<Light>(true);
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->type, LightType::Point);
        // The glow hangs from the post's arm, over the road side of the post.
        const Vector3 foot = s->transform().parent()->position();
        // Measured from the post's foot, so the height of the ground drops out: on ground at 12 m
        // the glow has to be above 17 m.
        EXPECT_GT(s->transform().position().y - foot.y, 5.0f);
        // Collects addresses, so equal but separate copies of the mesh would count as different
        // ones.
        meshes.insert(r->mesh.get());
    }
    EXPECT_EQ(meshes.size(), 1u) << "every lamp should share one glow mesh, drawn instanced";
}

TEST_F(BuiltWorldTest, TheSeaIsOnTheWaterLayerAtSeaLevel) {
    ASSERT_TRUE(built_->sea);
    EXPECT_EQ(built_->sea->layer(), layers::kWater);
    const auto tiles = renderersUnder(*built_->sea);
    ASSERT_FALSE(tiles.empty());
    for (MeshRenderer* r : tiles) {
        EXPECT_EQ(r->object().layer(), layers::kWater);
        EXPECT_EQ(r->sharedMaterial()->shader->kind(), ShaderKind::Water);
        EXPECT_EQ(r->sharedMaterial()->mainTexture->name(), "tex/water");
    }
    // Far out to sea, a ray that looks for water finds the surface at sea level.
    RaycastHit hit;
    // The mask lets only the water layer answer, and triggers are included here, unlike in the
    // ground rays, so the sea is found whether or not its collider is solid.
    ASSERT_TRUE(physics().raycast({0, 50, -1150}, Vector3::down(), hit, 100.0f, layers::bit(layers::kWater),
                                  QueryTriggerInteraction::Collide));
    EXPECT_EQ(&hit.collider->object(), built_->sea.get());
    EXPECT_NEAR(hit.point.y, kSeaLevel, 0.01f);
}

TEST_F(BuiltWorldTest, PlacesComeFromTheLayout) {
    const WorldLayout& w = defaultLayout();
    // The sizes are asserted first because the loops below walk the built and planned lists by the
    // same index.
    ASSERT_EQ(built_->towns.size(), w.towns.size());
    ASSERT_EQ(built_->routes.size(), w.routes.size());
    for (size_t i = 0; i < w.routes.size(); ++i) {
        const Route& r = w.routes[i];
        const BuiltRoute& b = built_->routes[i];
        EXPECT_EQ(b.code, r.code);
        EXPECT_TRUE(Vector3::samePosition(b.destination, r.destination));
        // The route names its town by index, and that town's marker has to be at the route's
        // destination.
        EXPECT_TRUE(Vector3::samePosition(built_->towns[r.town].marker, r.destination));
        ASSERT_EQ(b.stops.size(), r.stops.size());
        ASSERT_EQ(b.cargo.size(), r.cargo.size());
        for (size_t k = 0; k < r.stops.size(); ++k) {
            EXPECT_TRUE(Vector3::samePosition(b.stops[k].point.position, r.stops[k].position));
            ASSERT_TRUE(b.stops[k].shelter);
            const Vector3 s = b.stops[k].shelter->transform().position();
            // Only the distance in plan is compared; the shelter's height is left open.
            EXPECT_LT(std::hypot(s.x - r.stops[k].position.x, s.z - r.stops[k].position.z), 0.01f);
        }
    }
    // Routes that share a stop share its one shelter.
    std::set<const SceneObject*> shelters;
    // Counts stops per route, while the set counts distinct shelters. Two routes of four stops
    // with one in common give 8 stops and 7 shelters, so strictly fewer shelters proves the
    // sharing.
    size_t stops = 0;
    for (const BuiltRoute& b : built_->routes)
        for (const BuiltStop& s : b.stops) {
            shelters.insert(s.shelter.get());
            ++stops;
        }
    EXPECT_LT(shelters.size(), stops);
}

TEST_F(BuiltWorldTest, EachTownDrawsItsBuildingsInOneRendererWithAColliderEach) {
    const WorldLayout& w = defaultLayout();
    for (size_t i = 0; i < w.towns.size(); ++i) {
        SceneObject* blocks = child(built_->towns[i].root, "Buildings");
        ASSERT_NE(blocks, nullptr);
        const auto* r = blocks->getComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        // One sub-mesh per material: facades, roofs and signs, never one per building.
        EXPECT_LE(r->mesh->subMeshCount(), 11);
        EXPECT_EQ(r->sharedMaterials.size(), static_cast<size_t>(r->mesh->subMeshCount()));
        int colliders = 0;
        // Drawing and collision are split: the one "Buildings" child holds the mesh, and separate
        // "Building" children of the town's root hold one collider per lot.
        for (Transform* c : built_->towns[i].root->transform().children())
            if (c->object().name() == "Building" && c->object().getComponent<Collider>()) ++colliders;
        EXPECT_EQ(colliders, static_cast<int>(w.towns[i].lots.size()));
    }
    // Into a building's wall, a ray stops at the wall.
    const BuildingLot& lot = w.towns[0].lots[0];
    const Vector3 front = directionOf(lot.facing);
    RaycastHit hit;
    // From between the lamps' line and the front: nothing else stands there.
    ASSERT_TRUE(physics().raycast(lot.centre + front * (lot.depth * 0.5f + 1.5f) + Vector3(0, 1.5f, 0),
                                  -front, hit, 10.0f));
    // The ray starts half the depth plus 1.5 m from the centre. For a lot 10 m deep that is 6.5 m
    // out with the wall at 5 m, so it must travel 1.5 m.
    EXPECT_NEAR(hit.distance, 1.5f, 0.05f);
}

TEST_F(BuiltWorldTest, TreesShareAFewMeshesAndSwitchDetailWithDistance) {
    const auto trees = renderersUnder(*child(built_->root, "Trees"));
    ASSERT_EQ(trees.size(), defaultLayout().trees.size());
    std::set<const Mesh*> meshes;
    for (MeshRenderer* r : trees)
        for (const auto& l : r->getComponent<DistanceLod>()->levels) meshes.insert(l.mesh.get());
    EXPECT_EQ(meshes.size(), 9u) << "three kinds at three levels, shared so they draw instanced";

    // A camera by one tree: that tree at full detail, a tree 600 m off at the coarsest (farther
    // ones are under a pixel in this wide view, and left out).
    MeshRenderer* nearTree = trees.front();
    const Vector3 at = nearTree->transform().position();
    MeshRenderer* farTree =
        *std::min_element(trees.begin(), trees.end(), [&](MeshRenderer* a, MeshRenderer* b) {
            // Ranks trees by how far their distance is from 600 m: one at 580 m (off by 20) wins
            // over one at 650 m (off by 50).
            return std::fabs(Vector3::distance(a->transform().position(), at) - 600.0f) <
                   std::fabs(Vector3::distance(b->transform().position(), at) - 600.0f);
        });
    SceneObject* cam = world_->createObject("Probe camera");
    auto* c = cam->addComponent<Camera>();
    // Far enough that the tree 600 m away is not clipped, since a tree that is not drawn would not
    // choose a level.
    c->farClipPlane = 5000.0f;
    c->fieldOfView = 120.0f;
    // Behind the near tree, looking past it at the far one: both in view.
    const Vector3 toFar = (farTree->transform().position() - at).normalized();
    // 15 m back and 20 m up leaves the eye about 25 m from the near tree's foot.
    cam->transform().setPosition(at + Vector3(0, 20, 0) - toFar * 15.0f);
    cam->transform().lookAt(farTree->transform().position());
    // This single render makes both trees choose their levels. The checks come after the camera is
    // gone, so the choice has to persist without it.
    render_->renderCamera(*c);
    world_->destroy(cam);
    world_->runFrames(1, 0.02);
    EXPECT_EQ(nearTree->getComponent<DistanceLod>()->currentLevel(), 0);
    // The choice must also reach the renderer, whose mesh is what gets drawn.
    EXPECT_EQ(nearTree->mesh, nearTree->getComponent<DistanceLod>()->levels[0].mesh);
    EXPECT_EQ(farTree->getComponent<DistanceLod>()->currentLevel(), 2);
}

TEST_F(BuiltWorldTest, TheChaseViewKeepsItsTriangleBudget) {
    // Counted from what the renderer found visible, at the level each piece chose: the GL
    // renderer draws exactly these (the shots test compares its own counter on machines with EGL).
    World& w = *world_;
    const std::vector<BusTemplate> buses = createBusTemplates(w);
    SceneObject* bus = w.instantiate(*buses.back().root.get(), built_->spawnPosition, built_->spawnRotation);
    SceneObject* cam = w.createObject("Chase camera");
    auto* c = cam->addComponent<Camera>();
    // There is no display to take a shape from, so the aspect is fixed; a different width would
    // let in a different number of objects and move the count.
    c->setAspect(16.0f / 9.0f);
    const Vector3 fwd = built_->spawnRotation * Vector3::forward();
    cam->transform().setPosition(built_->spawnPosition - fwd * 8.0f + Vector3(0, 3.5f, 0));
    cam->transform().lookAt(built_->spawnPosition + fwd * 4.0f + Vector3(0, 1.2f, 0));
    // Two frames: the second draws the levels the first one chose.
    w.runFrames(2, 1.0 / 60);
    int64_t triangles = 0;
    // The renderer's mesh is already the chosen level, so its triangle count is the one drawn.
    // Culled and inactive objects are passed over.
    for (MeshRenderer* r : w.findObjectsOfType<MeshRenderer>())
        if (r->isVisible() && r->object().activeInHierarchy())
            triangles += static_cast<int64_t>(r->mesh->triangleCount());
    std::printf("[ budget ] chase view: %lld triangles\n", static_cast<long long>(triangles));
    EXPECT_LT(triangles, 60000);
    // An empty or misdirected view would meet any upper limit, so a lower one is needed too.
    EXPECT_GT(triangles, 5000);
    w.destroy(cam);
    // Left behind, the bus would stand on the spawn point, in the way of rays cast there by other
    // tests.
    w.destroy(bus);
    w.runFrames(1, 0.02);
}

TEST(BuildWorldInput, ABrokenTerrainIsLoggedAndNothingIsBuilt) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*spoil)(WorldLayout&);
    };
    // Each case breaks one thing and leaves the rest intact. Cutting the heights to 10, for
    // example, leaves the grid still claiming 241 posts along x.
    const Case cases[] = {
        {"no grid", [](WorldLayout& l) { l.terrain = HeightGrid{}; }},
        {"too few heights", [](WorldLayout& l) { l.terrain.heights.resize(10); }},
        {"a height that is not a number", [](WorldLayout& l) { l.terrain.heights[77] = NAN; }},
        {"no cell size", [](WorldLayout& l) { l.terrain.cellSize = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy per case, because the default layout is shared by the whole run and one
        // case's damage must not reach the next.
        WorldLayout layout = defaultLayout();
        c.spoil(layout);
        World world;
        // Has to exist before the build, or the errors it counts would already have gone by.
        log::Capture capture;
        const BuiltWorld built = buildWorld(world, layout);
        EXPECT_FALSE(built.valid);
        EXPECT_GE(capture.count(log::Level::Error), 1);
        // Even a refused build returns a root object, but with no children: the terrain is
        // rejected before anything is placed.
        ASSERT_TRUE(built.root);
        EXPECT_EQ(built.root->transform().childCount(), 0);
    }
}

TEST(BuildWorldInput, BadPiecesAreLeftOutAndTheRestIsBuilt) {
    WorldLayout layout = defaultLayout();
    // Fifty trees, of which the next two lines spoil one by its size and one by its place, leave
    // the 48 expected below.
    layout.trees.resize(50);
    layout.trees[3].scale = -1.0f;
    layout.trees[4].position.x = NAN;
    layout.towns[0].lots[0].width = 0.0f;
    // A single point gives a road no length to draw.
    layout.roads.edges[1].points.resize(1);
    World world;
    log::Capture capture;
    WorldBuildOptions options;
    options.lampsLit = true;
    const BuiltWorld built = buildWorld(world, layout, options);
    EXPECT_TRUE(built.valid);
    EXPECT_EQ(built.treeCount, 48);
    EXPECT_EQ(capture.countContaining("a tree has a bad place or size"), 2);
    EXPECT_EQ(capture.countContaining("a lot in"), 1);
    EXPECT_EQ(capture.countContaining("has 1 points"), 1);
    size_t lots = 0;
    for (const Town& t : layout.towns) lots += t.lots.size();
    // The layout still lists the spoiled lot, so one is taken off its total.
    EXPECT_EQ(built.buildings, static_cast<int>(lots) - 1);
    // The counterpart of the fixture's lamp test, where the default options leave the shapes
    // inactive.
    for (const Ref<SceneObject>& s : built.lampShapes) EXPECT_TRUE(s->activeSelf());
}

TEST(BuildWorldInput, SpawnedBusSettlesOnTheBuiltGround) {
    WorldBuildOptions options;
    options.trees = false;
    World world;
    const BuiltWorld built = buildWorld(world, defaultLayout(), options);
    const std::vector<BusTemplate> buses = createBusTemplates(world);
    for (const BusTemplate& t : {buses.front(), buses.back()}) {
        SCOPED_TRACE(t.displayName);
        SceneObject* bus = world.instantiate(*t.root.get(), built.spawnPosition, built.spawnRotation);
        // 100 steps of 0.02 s give the bus two simulated seconds to drop onto its wheels and come
        // to rest.
        world.runFrames(100, 0.02);
        const BusParts p = findBusParts(*bus);
        for (const Ref<WheelCollider>& w : p.wheels) EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(bus->transform().position().y, built.spawnPosition.y, 0.12f);
        // An up vector with y = 0.995 leans by about 5.7 degrees, so the bus may tilt a little
        // with the ground but not tip.
        EXPECT_GT(bus->transform().up().y, 0.995f);
        // Removed before the next bus is placed at the same pose, where the two would otherwise
        // overlap.
        world.destroy(bus);
        world.runFrames(1, 0.02);
    }
}

TEST(DistanceLodLevels, HysteresisKeepsALevelNearItsLimit) {
    DistanceLod lod;
    // Levels end at 100 m and 300 m, and the 0 on the last means it has no limit. The meshes stay
    // null because only distances matter to the choice.
    lod.levels = {{nullptr, {}, 100.0f}, {nullptr, {}, 300.0f}, {nullptr, {}, 0.0f}};
    struct Case {
        float distance;
        int from, want;
    };
    // The cases bracket a margin of 5% around each limit. From level 0 the switch comes after 105
    // m (104 stays, 106 changes); from level 1 the way back comes under 95 m (96 stays, 94
    // changes). At 300 m, 314 stays and 316 changes. The last two pairs jump two levels at once,
    // out and back.
    const Case cases[] = {{50, 0, 0},  {104, 0, 0}, {106, 0, 1}, {96, 1, 1},   {94, 1, 0}, {200, 2, 1},
                          {290, 2, 2}, {314, 1, 1}, {316, 1, 2}, {5000, 0, 2}, {0, 2, 0}};
    // The previous level is passed in, so the cases do not depend on their order.
    for (const Case& c : cases)
        EXPECT_EQ(lod.levelFor(c.distance, c.from), c.want) << c.distance << " from " << c.from;
}

}  // namespace
}  // namespace ak::content
