// Trigger and collision reports: who receives them, enter / stay / exit timing, exits when a
// collider goes away, contact data, and the layer matrix.
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

namespace ak::test {
namespace {

// Places triggers and bodies, steps the world, and compares what the ReportLog components wrote
// down with the exact enter, stay and exit lines expected. A log gets reports for colliders on its
// own object and, when it sits with a Rigidbody, for colliders on that body's children. Logs keep
// growing, so tests clear them between phases to count just the reports of the next steps. Bodies
// are made kinematic where the test itself must decide their position.
class ReportTest : public PhysicsTest {
protected:
    // A static trigger box "Zone" at the origin, 2 m wide.
    ReportLog* zone() {
        SceneObject* z = box("Zone", {0, 0, 0}, {2, 2, 2});
        z->getComponent<BoxCollider>()->setIsTrigger(true);
        return z->addComponent<ReportLog>();
    }
    // A kinematic body "Car" whose sphere collider sits on a child "Wheel".
    struct Mover {
        SceneObject* root;
        SceneObject* child;
        ReportLog* rootLog;
        ReportLog* childLog;
    };
    // The root has a body but no collider, and the child has a collider but no body, so a report
    // reaching rootLog must have gone through the body. A zero local position keeps the wheel's
    // centre on the car.
    Mover mover(const Vector3& at) {
        Mover m;
        m.root = world.createObject("Car");
        m.root->transform().setPosition(at);
        m.root->addComponent<Rigidbody>()->setKinematic(true);
        m.rootLog = m.root->addComponent<ReportLog>();
        m.child = world.createObject("Wheel", &m.root->transform());
        m.child->transform().setLocalPosition({0, 0, 0});
        m.child->addComponent<SphereCollider>()->setRadius(0.5f);
        m.childLog = m.child->addComponent<ReportLog>();
        return m;
    }
};

// Folds each run of equal stay lines into one and counts all stays before folding. Enter, stay,
// stay, exit gives three lines and stays = 2. Enters and exits are never folded, so a doubled one
// still shows up in the comparison.
std::vector<std::string> squeezeStays(const std::vector<std::string>& lines, int& stays) {
    std::vector<std::string> out;
    stays = 0;
    for (const auto& l : lines) {
        if (l.find("-stay:") != std::string::npos) {
            ++stays;
            if (!out.empty() && out.back() == l) continue;
        }
        out.push_back(l);
    }
    return out;
}

TEST_F(ReportTest, TriggerReportsReachBothCollidersAndTheBodyObjectEveryStep) {
    ReportLog* z = zone();
    Mover m = mover({-3, 0, 0});
    // 0.25 m a step along x; the sphere overlaps the box while |x| < 1.5 (never just touching).
    int overlappingSteps = 0;
    for (int i = 1; i <= 24; ++i) {
        // Runs from -2.85 to 2.9. The limit of 1.5 is the box's half width plus the radius, and
        // the nearest positions are -1.6, -1.35, 1.4 and 1.65, so rounding can't change the
        // outcome. Twelve steps overlap, which makes eleven stays.
        m.root->transform().setPosition({-3.1f + 0.25f * float(i), 0, 0});
        step();
        float x = m.root->transform().position().x;
        if (std::fabs(x) < 1.5f) ++overlappingSteps;
    }
    int stays = 0;
    EXPECT_EQ(squeezeStays(z->lines, stays),
              (std::vector<std::string>{"trigger-enter:Wheel", "trigger-stay:Wheel", "trigger-exit:Wheel"}));
    EXPECT_EQ(stays, overlappingSteps - 1) << "enter on the first step, then a stay on every further step";
    // Wheel and car must both see the whole sequence, with as many stays as the zone saw.
    for (ReportLog* side : {m.childLog, m.rootLog}) {
        int s = 0;
        EXPECT_EQ(squeezeStays(side->lines, s),
                  (std::vector<std::string>{"trigger-enter:Zone", "trigger-stay:Zone", "trigger-exit:Zone"}));
        EXPECT_EQ(s, stays);
    }
}

TEST_F(ReportTest, ColliderGoingAwayEndsItsContactsWithAnExit) {
    using Lines = std::vector<std::string>;
    struct Way {
        const char* name;
        std::function<void(World&, SceneObject& ball)> act;
        Lines expected;  // destruction waits for the end of the frame: one more stay first
    };
    const Way ways[] = {
        {"disable the collider",
         [](World&, SceneObject& b) { b.getComponent<SphereCollider>()->setEnabled(false); },
         {"trigger-exit:Ball"}},
        {"deactivate the object", [](World&, SceneObject& b) { b.setActive(false); }, {"trigger-exit:Ball"}},
        {"disable its body",
         [](World&, SceneObject& b) { b.getComponent<Rigidbody>()->setEnabled(false); },
         {"trigger-exit:Ball"}},
        {"destroy the object",
         [](World& w, SceneObject& b) { w.destroy(&b); },
         {"trigger-stay:Ball", "trigger-exit:Ball"}},
        {"destroy the collider",
         [](World& w, SceneObject& b) { w.destroy(b.getComponent<SphereCollider>()); },
         {"trigger-stay:Ball", "trigger-exit:Ball"}},
    };
    ReportLog* z = zone();
    for (const Way& way : ways) {
        SceneObject* b = ball("Ball", {0, 0, 0}, 0.5f, 1.0f);
        // Turns false once the object is destroyed, so the clean-up below doesn't destroy it a
        // second time.
        Ref<SceneObject> alive = b;
        b->getComponent<Rigidbody>()->setKinematic(true);
        step(3);
        ASSERT_EQ(z->count("trigger-enter:Ball"), 1) << way.name;
        // Drops the enter and the first stays, leaving only what the action causes to compare with
        // the expected lines.
        z->clear();
        way.act(world, *b);
        step(3);
        EXPECT_EQ(z->lines, way.expected) << way.name;
        z->clear();
        if (alive) world.destroy(alive.get());
        // Lets the destruction take effect and then clears the log, so the next round's ball,
        // which has the same name, again starts from a count of zero.
        step();
        z->clear();
    }
}

TEST_F(ReportTest, DisabledReceiverGetsNothingButTheOtherSideStillDoes) {
    ReportLog* z = zone();
    Mover m = mover({0, 0, 0});
    // Only the wheel's log is switched off. The log on the car and the one on the zone must still
    // get their enter.
    m.childLog->setEnabled(false);
    step(2);
    EXPECT_TRUE(m.childLog->lines.empty());
    EXPECT_EQ(m.rootLog->count("trigger-enter:Zone"), 1);
    EXPECT_EQ(z->count("trigger-enter:Wheel"), 1);
}

TEST_F(ReportTest, StaysGoOnWhileTheBodySleeps) {
    ground();
    ReportLog* z = zone();
    // With the new size the zone spans y = 0 to 2 and so encloses the crate, which rests between 0
    // and 1.
    z->object().transform().setPosition({0, 1, 0});
    z->object().getComponent<BoxCollider>()->setSize({4, 2, 4});
    auto* rb = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1.0f)->getComponent<Rigidbody>();
    step(300);
    // Without a sleeping body the count below would prove nothing, so the test stops here if the
    // crate is still awake.
    ASSERT_TRUE(rb->isSleeping());
    z->clear();
    step(10);
    EXPECT_EQ(z->count("trigger-stay:Crate"), 10);
}

TEST_F(ReportTest, CollisionReportsCarryContactsNormalsVelocityAndImpulse) {
    SceneObject* g = ground();
    ReportLog* groundLog = g->addComponent<ReportLog>();
    SceneObject* b = ball("Ball", {0, 2, 0}, 0.5f, 2.0f);
    ReportLog* ballLog = b->addComponent<ReportLog>();
    // Stops at the first contact, or after 1.2 s if there is none. The drop takes a little over
    // half a second.
    for (int i = 0; i < 60 && ballLog->collisions.empty(); ++i) step();
    ASSERT_FALSE(ballLog->collisions.empty());
    EXPECT_EQ(ballLog->lines.front(), "collision-enter:Ground");
    EXPECT_EQ(groundLog->lines.front(), "collision-enter:Ball");
    // Refers into the log's own vector, so it has to be read before further steps append to it or
    // clear() empties it.
    const Collision& hit = ballLog->collisions.front();
    EXPECT_EQ(hit.collider, g->getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.gameObject, g);
    ASSERT_GT(hit.contactCount(), 0);
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f) << "away from the ground, toward the ball";
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_EQ(hit.contacts[0].thisCollider, b->getComponent<SphereCollider>());
    // Falling 1.5 m: about 5.4 m/s at the touch.
    EXPECT_LT(hit.relativeVelocity.y, -4.0f);
    EXPECT_GT(hit.impulse.y, 0.0f);
    const Collision& seen = groundLog->collisions.front();
    EXPECT_EQ(seen.rigidbody, b->getComponent<Rigidbody>());
    EXPECT_NEAR(seen.contacts[0].normal.y, -1.0f, 1e-3f);
    // The same touch seen from the ground: normal and relative velocity change sign, and the other
    // body is now the ball's.
    EXPECT_NEAR(seen.relativeVelocity.y, -hit.relativeVelocity.y, 1e-4f);
    step(20);
    // Leaves a few of the twenty steps as slack instead of asking for a stay in every one.
    EXPECT_GT(ballLog->count("collision-stay:Ground"), 15);
    ballLog->clear();
    // Lifts the ball far clear in one go, so the next step has an exit to report and nothing else.
    b->getComponent<Rigidbody>()->setPosition({0, 5, 0});
    step();
    EXPECT_EQ(ballLog->lines, std::vector<std::string>{"collision-exit:Ground"});
}

TEST_F(ReportTest, KinematicAndStaticMeetingReportNothing) {
    SceneObject* g = ground();
    ReportLog* groundLog = g->addComponent<ReportLog>();
    // The bottom is at -0.1, so the box really overlaps the ground. The empty ground log therefore
    // comes from the pairing of kinematic and static, not from a gap.
    SceneObject* k = box("Kin", {0, 0.4f, 0}, {1, 1, 1}, 1.0f);
    k->getComponent<Rigidbody>()->setKinematic(true);
    SceneObject* t = box("StaticTrigger", {0, 0, 0}, {3, 3, 3});
    t->getComponent<BoxCollider>()->setIsTrigger(true);
    ReportLog* triggerLog = t->addComponent<ReportLog>();
    step(5);
    EXPECT_TRUE(groundLog->lines.empty());
    EXPECT_EQ(triggerLog->lines,
              (std::vector<std::string>{"trigger-enter:Kin", "trigger-stay:Kin", "trigger-stay:Kin",
                                        "trigger-stay:Kin", "trigger-stay:Kin"}))
        << "the static ground in the static trigger is never reported";
}

TEST_F(ReportTest, LayerMatrixChangesAtRunTime) {
    SceneObject* g = ground();
    ReportLog* groundLog = g->addComponent<ReportLog>();
    SceneObject* b = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    b->setLayer(8);
    step(20);
    ASSERT_EQ(groundLog->count("collision-enter:Crate"), 1);
    physics.ignoreLayerCollision(0, 8);
    // Asked with the layers swapped, since the setting belongs to the pair and not to an order.
    EXPECT_TRUE(physics.getIgnoreLayerCollision(8, 0));
    groundLog->clear();
    // In 0.6 s the crate falls well over a metre. Below -0.5 its top is under the ground's
    // surface, so it can't be resting there. The broken contact must give exactly one exit.
    step(30);
    EXPECT_EQ(groundLog->lines, std::vector<std::string>{"collision-exit:Crate"});
    EXPECT_LT(b->transform().position().y, -0.5f) << "falls through the ground";
    physics.ignoreLayerCollision(0, 8, false);
    b->getComponent<Rigidbody>()->setPosition({0, 1, 0});
    // Clears the speed gained in the fall, which the new position alone would not do, so the crate
    // drops gently from half a metre up.
    b->getComponent<Rigidbody>()->setVelocity({});
    step(50);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.03f);
    // The layer of an object is read every step.
    b->setLayer(9);
    physics.ignoreLayerCollision(0, 9);
    step(30);
    EXPECT_LT(b->transform().position().y, -0.5f);
}

// A handler that misbehaves in two ways: it disables another collider while reports are being
// delivered, then throws. The throw comes last, so the call is counted and the victim disabled
// first. With no victim set it only counts and throws.
class Remover : public Component {
public:
    Collider* victim = nullptr;
    int calls = 0;
    void onTriggerStay(Collider&) override {
        ++calls;
        if (victim) victim->setEnabled(false);
        throw std::runtime_error("broken handler");
    }
};

TEST_F(ReportTest, HandlersThatFailOrRemoveCollidersLeaveTheOthersServed) {
    ReportLog* z = zone();
    // The balls span -0.9 to -0.1 and 0.1 to 0.9, both inside the zone and apart from each other,
    // so each has its own contact with the zone.
    SceneObject* a = ball("A", {-0.5f, 0, 0}, 0.4f, 1.0f);
    SceneObject* b = ball("B", {0.5f, 0, 0}, 0.4f, 1.0f);
    for (SceneObject* o : {a, b}) o->getComponent<Rigidbody>()->setKinematic(true);
    registerComponent<Remover>("Remover");
    log::Capture cap;
    auto* remover = z->object().addComponent<Remover>();
    step(2);
    // The first two steps ran with no victim, so both balls have already entered. From here the
    // next stay report disables B in the middle of delivery.
    remover->victim = b->getComponent<SphereCollider>();
    z->clear();
    step(2);
    EXPECT_GE(remover->calls, 2);
    EXPECT_EQ(cap.countContaining("broken handler"), 1) << "logged once, not every step";
    // A keeps its stay in both steps despite the throwing handler on the same zone. B gets a
    // single exit, though the handler disables it again on later calls. Whether B still gets a
    // stay in the first step is left open.
    EXPECT_EQ(z->count("trigger-stay:A"), 2);
    EXPECT_EQ(z->count("trigger-exit:B"), 1);
}

}  // namespace
}  // namespace ak::test
