// The wandering character: what it sees, when it chases, gives up, turns, attacks and vanishes,
// and how it stands still when it has no mesh or no bus to watch.
#include <cmath>

#include "AIWorld.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"

namespace ak::test {
namespace {

using AITest = AIWorld;

TEST_F(AITest, ABusRightBehindIsSeenOnlyWhileTheNpcIsAlerted) {
    struct Case {
        const char* what;
        Vector3 bus;
        bool alerted;
        bool seen;
    } cases[] = {{"behind, calm", {0, 0, -6}, false, false},
                 {"behind, alerted in the last 6 s", {0, 0, -6}, true, true},
                 {"in front, calm", {0, 0, 8}, false, true},
                 {"to the side, calm", {7, 0, 0}, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeBus(c.bus);
        AI* ai = npc({0, 0, 0});
        frames(1);  // the first frame takes the bus's seat
        quiet(ai);
        if (c.alerted) ai->timeout = world.clock().time() + 5.9f;
        ai->CanSeeTarget();
        EXPECT_EQ(ai->targetVisible, c.seen);
        EXPECT_TRUE(ai->target == seat);
        world.destroy(bus);
        world.destroy(&ai->object());
        frames(1);
    }
}

TEST_F(AITest, ACollidersOnTheBlockingLayersHidesTheBusButTheNpcsOwnAndTheBussNeverDo) {
    struct Case {
        const char* what;
        int layer;
        int owner;  // 0: a wall of its own, 1: a child of the NPC, 2: a child of the bus
        bool hidden;
    } cases[] = {{"wall on layer 0", 0, 0, true},   {"wall on layer 10", 10, 0, true},
                 {"wall on layer 11", 11, 0, true}, {"wall on layer 13", 13, 0, true},
                 {"wall on layer 20", 20, 0, true}, {"wall on layer 2", 2, 0, false},
                 {"wall on layer 5", 5, 0, false},  {"the NPC's own shield", 0, 1, false},
                 {"a part of the bus", 0, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeBus({0, 0, 10});  // its near side 5 m ahead
        AI* ai = npc({0, 0, 0});
        Transform* parent = c.owner == 1 ? &ai->transform() : c.owner == 2 ? &bus->transform() : nullptr;
        SceneObject* wall = world.createObject("Wall", parent);
        wall->setLayer(c.layer);
        wall->transform().setPosition({0, 1, 3});
        wall->addComponent<BoxCollider>()->setSize({3, 3, 0.3f});
        frames(1);
        quiet(ai);
        ai->CanSeeTarget();
        EXPECT_EQ(ai->targetVisible, !c.hidden);
        EXPECT_EQ(ai->sightBlocked, c.hidden);
        if (!c.hidden) {
            EXPECT_TRUE(ai->attackHit.collider &&
                        ai->attackHit.collider->object().transform().root().object().name() == "Bus");
        }
        world.destroy(bus);
        world.destroy(&ai->object());
        world.destroy(wall);
        frames(1);
    }
}

TEST_F(AITest, AnNpcEnabledUnderASecondAgoNeverSeesTheBusAtAnyDistance) {
    for (float d : {2.0f, 6.0f, 14.0f}) {
        SCOPED_TRACE(d);
        makeBus({0, 0, d});  // its seat d metres ahead
        AI* ai = npc({0, 0, 0});
        const Vector3 home = ai->transform().position();
        for (int i = 0; i < 47; ++i) {
            frames(1);
            ai->CanSeeTarget();
            ASSERT_FALSE(ai->targetVisible) << "frame " << i;
        }
        EXPECT_EQ(animState(ai), 0);
        EXPECT_LT(flat(ai->transform().position(), home), 0.01f);
        seconds(0.4);
        EXPECT_TRUE(ai->targetVisible) << "seen once the second is up";
        world.destroy(bus);
        world.destroy(&ai->object());
        frames(1);
    }
}

TEST_F(AITest, ABusThatDrivesOffBeyondFifteenMetresEndsTheChaseAndTheNpcWalksHome) {
    makeBus({0, 0, 12});
    AI* ai = npc({0, 0, 0});
    const Vector3 home = ai->startPosition;
    seconds(5.0);
    ASSERT_TRUE(ai->target == seat) << "no chase";
    EXPECT_EQ(animState(ai), 1) << "walking after the bus";
    EXPECT_GT(flat(ai->transform().position(), home), 2.5f);
    bus->transform().setPosition({0, 0, 40});
    seconds(0.7);
    EXPECT_EQ(world.scheduler().runningCount(*ai), 1) << "still chasing";
    EXPECT_FALSE(ai->targetVisible);
    EXPECT_TRUE(ai->agent->hasPath()) << "not heading home";
    EXPECT_LT(flat(ai->agent->destination(), home), 0.1f);
    EXPECT_EQ(animState(ai), 1);
    seconds(6.0);
    EXPECT_LE(flat(ai->transform().position(), home), 2.5f);
    EXPECT_EQ(animState(ai), 0) << "idle at home";
}

TEST_F(AITest, WithinReachTheNpcAttacksAndVanishesHalfASecondLaterAndComesBackHomedThere) {
    makeBus({0, 0, 4.5f});
    AI* ai = npc({0, 0, 0});
    SceneObject& o = ai->object();
    const Vector3 firstHome = ai->startPosition;
    int frame = 0;
    for (; frame < 15 * 50 && animState(ai) != 3; ++frame) frames(1);
    ASSERT_EQ(animState(ai), 3) << "never attacked";
    EXPECT_LT((o.transform().position() - seat->transform().position()).magnitude(), 1.4f);
    seconds(0.3);
    EXPECT_TRUE(ai->AnimatorComponent->currentStateInfo(0).isName("Attack")) << "the attack does not show";
    seconds(0.1);
    EXPECT_TRUE(o.activeSelf()) << "gone before the wind-up";
    seconds(0.1);
    EXPECT_FALSE(o.activeSelf());
    const Vector3 vanished = o.transform().position();
    EXPECT_GT(flat(vanished, firstHome), 2.0f);

    bus->transform().setPosition({0, 0, 60});  // out of sight, so it stays home
    o.setActive(true);
    EXPECT_TRUE(Vector3::samePosition(ai->startPosition, vanished));
    EXPECT_EQ(animState(ai), 0);
    seconds(3.0);
    EXPECT_TRUE(o.activeSelf());
    EXPECT_LT(flat(o.transform().position(), vanished), 0.3f);
}

TEST_F(AITest, ATurnAimedExactlyOnTheNpcsXOrZLineEndsAtOnce) {
    makeBus({0, 0, 50});
    AI* ai = npc({2, 0, 2});
    quiet(ai);
    struct Case {
        Vector3 offset;
        bool turns;
    } cases[] = {{{0, 0, -5}, false}, {{5, 0, 0}, false}, {{-4, 0, -3}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset.x);
        const Quaternion before = ai->transform().rotation();
        ai->startSequence(ai->RotateTowards(ai->transform().position() + c.offset, 20, 2, false),
                          "RotateTowards");
        EXPECT_EQ(ai->turning, c.turns);
        frames(10);
        EXPECT_EQ(Quaternion::angle(before, ai->transform().rotation()) > 1.0f, c.turns);
        seconds(2.0);
        EXPECT_FALSE(ai->turning);
        if (c.turns) {
            const Vector3 f = ai->transform().forward();
            EXPECT_GT(Vector3::dot(f, Vector3{-4, 0, -3}.normalized()), 0.999f) << "faces the aim";
            EXPECT_NEAR(ai->transform().eulerAngles().x, 0.0f, 1e-3f);
            EXPECT_NEAR(ai->transform().eulerAngles().z, 0.0f, 1e-3f);
        }
    }
}

TEST_F(AITest, WithoutAMeshOrABusToWatchTheNpcSaysWhyOnceAndStandsStill) {
    struct Case {
        const char* what;
        Vector3 at;
        bool record;
        const char* line;
    } cases[] = {{"spawned off the mesh", {58, 0, 58}, true, AI::kNoNavMeshLine},
                 {"no CarManager on the player", {0, 0, 0}, false, "has no CarManager"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log::Capture capture;
        makeBus(c.at + Vector3{0, 0, 5}, c.record);
        AI* ai = npc(c.at);
        const Vector3 at = ai->transform().position();
        seconds(3.0);
        EXPECT_EQ(capture.countContaining(c.line), 1);
        EXPECT_EQ(world.scheduler().runningCount(*ai), 0);
        EXPECT_FALSE(ai->targetVisible);
        EXPECT_EQ(animState(ai), 0);
        EXPECT_LT(flat(ai->transform().position(), at), 0.01f);
        world.destroy(bus);
        world.destroy(&ai->object());
        frames(1);
    }
}

}  // namespace
}  // namespace ak::test
