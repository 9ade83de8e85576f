// Lifecycle order, handles, faults and templates, seen through a component that records its calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

using namespace ak;

namespace {

// Where each Recorder writes. It points at the running fixture's own list and is null elsewhere,
// so a Recorder used in a plain TEST records nothing.
std::vector<std::string>* g_trace = nullptr;

class Recorder : public Component {
public:
    std::string label = "?";
    Ref<SceneObject> peer;
    int updates = 0;
    // The label is read at the moment of the call, so an entry made before a test has set it
    // begins with "?". Tests that check awake entries need the label in place before awake runs.
    void note(const char* what) {
        if (g_trace) g_trace->push_back(label + "." + what);
    }
    void awake() override {
        note("awake");
        // References set by the load must already be there when awake runs.
        if (peer) note("peer-set");
    }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixed"); }
    void update() override {
        ++updates;
        note("update");
    }
    void lateUpdate() override { note("late"); }
    void onDestroy() override { note("destroy"); }
    // Describes label and peer by name. The template test relies on both arriving in a copy before
    // its awake; updates is not described here.
    static void reflect(TypeBuilder<Recorder>& t) {
        t.field("label", &Recorder::label).field("peer", &Recorder::peer);
    }
};

class Faulty : public Component {
public:
    int calls = 0;
    Ref<SceneObject> missing;
    void update() override {
        ++calls;
        // Following an empty Ref throws SceneFault, so nothing after this would run. The counter
        // goes up first, which lets a test count the updates that faulted.
        missing->setName("never");  // an empty reference: a scene fault
    }
};

// Gives each test an empty trace and connects Recorder to it. A World local to the test body is
// destroyed before TearDown, so anything its components record while going away still lands in a
// live list.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerComponent<Recorder>("Recorder");
        g_trace = &trace;
    }
    // The list dies with the fixture; without this reset a Recorder in a later test would write
    // through a dangling pointer.
    void TearDown() override { g_trace = nullptr; }
    std::vector<std::string> trace;
};

}  // namespace

TEST_F(TraceTest, SceneLoadCreatesEverythingBeforeAnythingStarts) {
    World w;
    w.registerScene("Two", [](World& world) {
        auto* a = world.createObject("A");
        auto* ra = a->addComponent<Recorder>();
        ra->label = "a";
        auto* b = world.createObject("B");
        auto* rb = b->addComponent<Recorder>();
        rb->label = "b";
        // Set after addComponent has returned, yet "b.peer-set" is expected below. That holds only
        // if awake waits until the whole build function has finished.
        rb->peer = a;
        auto* off = b->addComponent<Recorder>();
        off->label = "off";
        off->setEnabled(false);
        auto* hidden = world.createObject("Hidden");
        hidden->addComponent<Recorder>()->label = "h";
        hidden->setActive(false);
    });
    ASSERT_TRUE(w.loadSceneNow("Two"));
    // One step is as long as the frame, so 0.02 s of frame time gives exactly one fixed update per
    // component.
    w.clock().setFixedDeltaTime(0.02);
    w.frame(0.02);
    // During the load awake and enable run as a pair, component by component in creation order;
    // after that each phase passes over all components before the next begins. The disabled
    // component gets awake and nothing else, and the one on the inactive object gets no call at
    // all.
    std::vector<std::string> expected = {"a.awake",   "a.enable", "b.awake", "b.peer-set", "b.enable",
                                         "off.awake", "a.start",  "b.start", "a.fixed",    "b.fixed",
                                         "a.update",  "b.update", "a.late",  "b.late"};
    EXPECT_EQ(trace, expected);

    // An inactive object is created on its first activation, and starts the frame after.
    trace.clear();
    w.find("B");
    for (SceneObject* r : w.activeScene().rootObjects())
        if (r->name() == "Hidden") r->setActive(true);
    // Both calls happen inside setActive, before any frame runs; only start is left for later.
    EXPECT_EQ(trace, (std::vector<std::string>{"h.awake", "h.enable"}));
    trace.clear();
    w.frame(0.0);
    // Even a frame of zero length runs start. Only the first entry is checked, because the other
    // recorders add their own calls after it.
    EXPECT_EQ(trace.front(), "h.start");
}

TEST_F(TraceTest, TemplateCopyHasFreshComponentsAndInnerReferences) {
    World w;
    SceneObject* tpl = w.createTemplate("Bus");
    SceneObject* door = w.createTemplateChild(*tpl, "Door");
    auto* rec = tpl->addComponent<Recorder>();
    rec->label = "bus";
    rec->peer = door;
    // Templates never run.
    w.frame(0.02);
    EXPECT_TRUE(trace.empty());

    // Outside a batch a copy wakes before instantiate returns, with label and peer already filled
    // in, so each copy leaves three entries in the trace.
    SceneObject* c1 = w.instantiate(*tpl, {10, 0, 0}, Quaternion::euler(0, 90, 0));
    SceneObject* c2 = w.instantiate(*tpl, {-10, 0, 0}, Quaternion::identity());
    EXPECT_EQ(trace, (std::vector<std::string>{"bus.awake", "bus.peer-set", "bus.enable", "bus.awake",
                                               "bus.peer-set", "bus.enable"}));
    auto* r1 = c1->getComponent<Recorder>();
    auto* r2 = c2->getComponent<Recorder>();
    ASSERT_NE(r1, rec);
    ASSERT_NE(r1, r2);
    // A reference to an object inside the template is redirected to the matching object in the
    // copy, so each copy points at its own Door and not at the template's.
    EXPECT_EQ(r1->peer.get(),
              c1->transform().find("Door") ? &c1->transform().find("Door")->object() : nullptr);
    EXPECT_NE(r1->peer.get(), door);
    EXPECT_NE(r1->peer.get(), r2->peer.get());
    EXPECT_NEAR(c1->transform().position().x, 10, 1e-5);
    // The door has no offset from its parent, so the copy's position of 10 is also the door's,
    // whatever the rotation.
    EXPECT_NEAR(r1->peer->transform().position().x, 10, 1e-5);
    EXPECT_EQ(c1->name(), "Bus(Clone)");
}

TEST_F(TraceTest, HandlesReadEmptyAfterDestructionAtEndOfFrame) {
    World w;
    SceneObject* o = w.createObject("Gone");
    auto* r = o->addComponent<Recorder>();
    r->label = "g";
    SceneObject* child = w.createObject("Child", &o->transform());
    // Destroying the parent takes its child and its components along, so all three handles must
    // become empty together.
    Ref<SceneObject> ho(o), hc(child);
    Ref<Recorder> hr(r);
    w.frame(0.02);
    w.destroy(o);
    EXPECT_TRUE(ho);  // still there until the end of the frame
    trace.clear();
    w.frame(0.02);
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hr);
    EXPECT_EQ(hr.get(), nullptr);
    // The frame that destroyed it still ran it; then disable and destroy, once.
    EXPECT_EQ(trace, (std::vector<std::string>{"g.fixed", "g.update", "g.late", "g.disable", "g.destroy"}));
    // An empty handle can be tested or read with get(), which gives null, but member access
    // through it throws.
    EXPECT_THROW(hr->label, SceneFault);
    EXPECT_EQ(w.findWithTag("Untagged"), nullptr);

    // Delayed destruction waits for its time.
    SceneObject* later = w.createObject("Later");
    Ref<SceneObject> hl(later);
    // With frames of 0.02 s the object outlives the first one (0.02 < 0.05) and is gone after the
    // third (0.06 > 0.05).
    w.destroy(later, 0.05f);
    w.frame(0.02);
    EXPECT_TRUE(hl);
    w.frame(0.02);
    w.frame(0.02);
    EXPECT_FALSE(hl);
}

TEST(Faults, AFaultingComponentIsLoggedOnceAndTheFrameGoesOn) {
    log::Capture cap;
    registerComponent<Faulty>("Faulty");
    World w;
    auto* bad = w.createObject("Broken")->addComponent<Faulty>();
    auto* good = w.createObject("Fine")->addComponent<Recorder>();
    // The faulty component is called again in every frame: five calls and five counted faults, but
    // a single log line. The component created after it still gets all its updates.
    w.runFrames(5, 0.02);
    EXPECT_EQ(bad->calls, 5);
    EXPECT_EQ(good->updates, 5);
    EXPECT_EQ(cap.countContaining("Fault in \"Broken\" (Faulty.update)"), 1);
    EXPECT_EQ(w.faultCount(), 5u);
}

TEST(Lookups, TagIndexFollowsTagsActivityAndOrder) {
    World w;
    auto* a = w.createObject("a");
    auto* b = w.createObject("b");
    b->setTag("Player");
    EXPECT_EQ(w.findWithTag("Player"), b);
    // a is tagged later than b but was created earlier, and creation order decides which one is
    // found.
    a->setTag("Player");
    EXPECT_EQ(w.findWithTag("Player"), a);  // first in creation order
    a->setActive(false);
    EXPECT_EQ(w.findWithTag("Player"), b);
    b->setTag("Untagged");
    EXPECT_EQ(w.findWithTag("Player"), nullptr);
    auto* parent = w.createObject("p");
    auto* kid = w.createObject("k", &parent->transform());
    kid->setTag("Manager");
    // The child's own active flag is untouched; an inactive parent is enough to hide it from the
    // tag lookup, and reactivating the parent brings it back.
    parent->setActive(false);
    EXPECT_FALSE(kid->activeInHierarchy());
    EXPECT_EQ(w.findWithTag("Manager"), nullptr);
    parent->setActive(true);
    EXPECT_EQ(w.findWithTag("Manager"), kid);
    EXPECT_EQ(w.find("k"), kid);
}

TEST(Scenes, LoadByNameReplacesTheSceneAndKeepsSurvivors) {
    World w;
    int built = 0;
    w.registerScene("Menu", [&](World& world) {
        ++built;
        world.createObject("MenuThing");
    });
    w.registerScene("Drive", [&](World& world) { world.createObject("Road"); });
    ASSERT_TRUE(w.loadSceneNow("Menu"));
    SceneObject* keeper = w.createObject("Keeper");
    w.dontDestroyOnLoad(keeper);
    // Held as a handle, not a raw pointer, so that it can be seen to go empty once the old scene
    // is replaced.
    Ref<SceneObject> menuThing(w.find("MenuThing"));
    w.runFrames(10, 0.1);
    EXPECT_NEAR(w.clock().timeSinceLevelLoad(), 1.0f, 1e-5);
    // This only queues the change. The old scene stays active through the next frame and is
    // swapped at its end, which is why the level time afterwards reads 0 and not 0.1.
    EXPECT_TRUE(w.loadScene("Drive"));
    EXPECT_EQ(w.activeSceneName(), "Menu");  // at the end of the frame
    w.frame(0.1);
    EXPECT_EQ(w.activeSceneName(), "Drive");
    EXPECT_FALSE(menuThing);
    EXPECT_NE(w.find("Road"), nullptr);
    EXPECT_EQ(w.find("Keeper"), keeper);
    EXPECT_NEAR(w.clock().timeSinceLevelLoad(), 0.0f, 1e-6);
    // An unknown name is refused at once and the current scene stays as it is.
    EXPECT_FALSE(w.loadScene("Nowhere"));
    w.frame(0.1);
    EXPECT_EQ(w.activeSceneName(), "Drive");
}

TEST(Scenes, AsyncLoadReportsProgressByStage) {
    struct Staged : SceneSource {
        int stageCount() const override { return 4; }
        void build(World& w, int stage) override { w.createObject("part" + std::to_string(stage)); }
    };
    World w;
    w.registerScene("Big", std::make_shared<Staged>());
    auto op = w.loadSceneAsync("Big");
    std::vector<float> seen;
    // The limit of ten frames keeps a load that never completes from hanging the test.
    for (int i = 0; i < 10 && !op->isDone; ++i) {
        w.frame(0.02);
        seen.push_back(op->progress);
        if (!op->isDone) {
            EXPECT_EQ(w.find("part0"), nullptr);  // built off to the side until done
        }
    }
    EXPECT_TRUE(op->isDone);
    // One of the four stages is built per frame, adding 0.25 each time. After the fourth frame
    // progress is already 1 but isDone is still false; the fifth frame completes the load, hence
    // the second 1. Quarters are exact in float, so plain equality works.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
    EXPECT_NE(w.find("part3"), nullptr);
    // An unknown name still returns an operation object, marked as failed, rather than null.
    EXPECT_TRUE(w.loadSceneAsync("Nope")->failed);
}

TEST(Transforms, ParentingKeepsWorldPoseAndVersionsBump) {
    World w;
    auto* p = w.createObject("p");
    auto* c = w.createObject("c");
    p->transform().setPosition({1, 2, 3});
    p->transform().setRotation(Quaternion::euler(0, 90, 0));
    c->transform().setPosition({5, 0, 0});
    // The local pose is recomputed so that the child stays at (5, 0, 0) in the world although its
    // new parent is moved and turned.
    c->transform().setParent(&p->transform());
    EXPECT_NEAR(c->transform().position().x, 5, 1e-5);
    EXPECT_NEAR(c->transform().position().y, 0, 1e-5);
    // Moving only the parent must raise the child's version too, since the child's world pose
    // changes with it: x goes from 1 to 2 for the parent and from 5 to 6 for the child.
    uint64_t v = c->transform().version();
    p->transform().translate({0, 0, 1});  // own axes: forward is +x after the turn
    EXPECT_GT(c->transform().version(), v);
    EXPECT_NEAR(p->transform().position().x, 2, 1e-5);
    EXPECT_NEAR(c->transform().position().x, 6, 1e-5);
    // A parent cannot become a child of its own child.
    p->transform().setParent(&c->transform());
    // The request is ignored without a throw, and p remains a root.
    EXPECT_EQ(p->transform().parent(), nullptr);
}

TEST_F(TraceTest, AComponentAddedInABatchToARunningObjectWakesWhenTheBatchEnds) {
    World w;
    SceneObject* running = w.createObject("Running");
    {
        // While the batch is open addComponent returns before awake, which leaves time to set the
        // label. Closing the inner scope ends the batch and runs awake and enable, without any
        // frame.
        World::Batch batch(w);
        running->addComponent<Recorder>()->label = "late";
        EXPECT_TRUE(trace.empty());
    }
    EXPECT_EQ(trace, (std::vector<std::string>{"late.awake", "late.enable"}));
}
