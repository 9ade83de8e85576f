// The wandering figures in the driving scene: on the mesh, watching the bus's seat from their
// start, with the route's trigger zones out of their sight rays; and the tour that shows one
// walk up to the parked bus, attack and vanish.
#include <gtest/gtest.h>

#include "HeadlessGame.h"
#include "app/Autoplay.h"
#include "career/CarManager.h"
#include "career/GameManager.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/Display.h"
#include "world/AI.h"
#include "world/Wanderers.h"

using namespace ak;

// The scene gets three frames before anything is read, so components can start and the Player tag
// can settle on the walker. The figures are then compared with the bus that GameManager holds.
TEST(Wanderers, InTheDrivingSceneTheyStandOnTheMeshWatchingTheBussSeatWhileTheWalkerHasTheTag) {
    test::HeadlessGame game("ak_wanderers_scene");
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("GamePlay"));
    world.runFrames(3, 1.0 / 60.0);
    auto* gm = world.findObjectOfType<GameManager>();
    ASSERT_TRUE(gm && gm->target);
    SceneObject* bus = gm->target.get();
    // The figures must find the bus's seat by some way other than the Player tag, which another
    // object carries while the drive begins on foot.
    ASSERT_NE(world.findWithTag("Player"), bus) << "the walker should have the tag by now";
    CarManager* record = bus->getComponent<CarManager>();
    ASSERT_TRUE(record && record->Kursi1);

    const std::vector<AI*> figures = world.findObjectsOfType<AI>();
    ASSERT_GE(figures.size(), 9u);
    int road = 0;
    for (AI* ai : figures) {
        SCOPED_TRACE(ai->object().name());
        // rfind with position 0 matches only at the start of the name, so this adds 1 for a figure
        // whose name begins with the group prefix and 0 for the others.
        road += ai->object().name().rfind(wanderers::kRoadGroup, 0) == 0;
        EXPECT_TRUE(ai->agent && ai->agent->isOnNavMesh());
        EXPECT_TRUE(ai->carManager == record);
        EXPECT_TRUE(ai->playerTransform == record->Kursi1.get());
        // Exactly one: 0 would mean the loop never started or has ended, 2 that it was started
        // twice.
        EXPECT_EQ(world.scheduler().runningCount(*ai), 1) << "the watch loop";
        EXPECT_TRUE(ai->object().layer() == 0 && ai->getComponent<Collider>())
            << "other figures' rays stop at it";
    }
    EXPECT_GT(road, 0);
    for (const char* tag : {"Penumpang", "Pickup", "Put", "Finish"})
        for (SceneObject* o : world.findAllWithTag(tag)) EXPECT_EQ(o->layer(), layers::kIgnoreRaycast) << tag;
}

TEST(Wanderers, TourNpcParksByTheRoadsideGroupAndOneWalksUpAttacksAndVanishes) {
    test::HeadlessGame game("ak_wanderers_tour");
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("GameMenu"));
    app::Autoplay tour(world, "npc");
    tour.print = false;
    constexpr double kDt = 1.0 / 60.0;
    // At most 21600 steps of 1/60 s, so a stuck tour ends after six minutes of game time. The tour
    // steps before the world does, and no frame runs once it stops reporting Running.
    for (int i = 0; i < 60 * 60 * 6 && tour.step(kDt) == app::Autoplay::State::Running; ++i) world.frame(kDt);
    std::string all;
    for (const auto& l : tour.lines()) all += l + "\n";
    ASSERT_EQ(tour.state(), app::Autoplay::State::Done) << tour.failure() << "\n" << all;
    size_t at = 0;
    for (const char* step : {"boarded the bus", "stopped at passenger stop 1", "parked by the roadside group",
                             "attacks the bus from", "vanished"}) {
        // Each search begins where the last step was found, so a line that exists but comes too
        // early fails too.
        const size_t next = all.find(step, at);
        ASSERT_NE(next, std::string::npos) << step << " (in order)\n" << all;
        at = next;
    }
    // Searched from the beginning, so this line's place among the steps is left open.
    EXPECT_NE(all.find("walks to it"), std::string::npos) << all;
}
