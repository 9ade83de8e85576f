// Timed sequences and delayed calls: when they resume, and what stops them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

using namespace ak;

namespace {

// Coroutines on a probe component write down when they run, either as text stamped with the frame
// count or as a tick counter. A test makes the component in a World, starts a sequence or a call
// by name, steps the world by hand with chosen frame times, and compares what was recorded. Time
// moves only when a test runs a frame, so the expected counts can be worked out exactly: what runs
// at the start, plus what each frame adds.
class Timed : public Component {
public:
    std::vector<std::string> log;
    int ticks = 0;
    bool flag = false;

    void note(const std::string& s) { log.push_back(s + "@" + std::to_string(world().clock().frameCount())); }

    Sequence waitSeconds(double s) {
        note("begin");
        co_await wait::seconds(s);
        note("after");
    }
    Sequence frames() {
        note("f0");
        co_await wait::nextFrame();
        note("f1");
        co_await wait::nextFrame();
        note("f2");
    }
    Sequence endOfFrameThenNext() {
        co_await wait::endOfFrame();
        note("eof");
        co_await wait::endOfFrame();
        note("eof2");
    }
    // The tick comes before the wait, so starting this adds one at once and each later frame adds
    // one more.
    Sequence forever() {
        for (;;) {
            ++ticks;
            co_await wait::nextFrame();
        }
    }
    Sequence waitFlag() {
        co_await wait::until([this] { return flag; });
        note("flag");
    }
    Sequence parent() {
        note("parent");
        co_await startSequence(frames());
        note("parent-done");
    }
    Sequence throws() {
        co_await wait::nextFrame();
        throw std::runtime_error("boom");
    }
    // Not a coroutine itself: it hands on the Sequence that forever() makes, so a start by the
    // name Blink ticks just like a direct one.
    Sequence blink() { return forever(); }
    void Tick() { ++ticks; }
    static void reflect(TypeBuilder<Timed>& t) {
        t.op("Tick", &Timed::Tick).sequence("Blink", &Timed::blink);
    }
};

struct Fixture : ::testing::Test {
    void SetUp() override { registerComponent<Timed>("Timed"); }
    World w;
    Timed* make() { return w.createObject("t")->addComponent<Timed>(); }
};

}  // namespace

TEST_F(Fixture, SecondsResumeOnTheFirstFrameThatReachesThem) {
    Timed* t = make();
    w.frame(0.1);  // frame 1
    // Started on frame 1 at 0.1 s, the wait is due at 0.4 s, which frame 4 reaches.
    t->startSequence(t->waitSeconds(0.3));
    // Three frames of 0.1 s meet 0.3 s exactly, in integer microseconds.
    w.runFrames(3, 0.1);
    EXPECT_EQ(t->log, (std::vector<std::string>{"begin@1", "after@4"}));
}

TEST_F(Fixture, FramesAndEndOfFrame) {
    Timed* t = make();
    w.frame(0.02);
    t->startSequence(t->frames());  // runs at once up to its first wait
    EXPECT_EQ(t->log, (std::vector<std::string>{"f0@1"}));
    w.runFrames(2, 0.02);
    EXPECT_EQ(t->log, (std::vector<std::string>{"f0@1", "f1@2", "f2@3"}));
    t->log.clear();
    // Frame 3 is over by now, so the first wait ends with frame 4. The second begins at that same
    // end and must not be met by it, hence frame 5.
    t->startSequence(t->endOfFrameThenNext());
    w.frame(0.02);
    w.frame(0.02);
    EXPECT_EQ(t->log, (std::vector<std::string>{"eof@4", "eof2@5"}));
}

TEST_F(Fixture, StopByNameHandleAndWaitingOnAnother) {
    Timed* t = make();
    t->startSequence(t->forever(), "loop");
    SequenceHandle h = t->startSequence("Blink");
    w.runFrames(3, 0.02);
    // Two loops tick once each on starting, then three frames add two each: 2 + 6 = 8.
    EXPECT_EQ(t->ticks, 2 + 3 * 2);
    t->stopSequence("loop");
    w.runFrames(3, 0.02);
    EXPECT_EQ(t->ticks, 8 + 3);
    t->stopSequence(h);
    w.runFrames(3, 0.02);
    EXPECT_EQ(t->ticks, 11);
    EXPECT_EQ(w.scheduler().runningCount(*t), 0);

    t->startSequence(t->parent());
    w.runFrames(3, 0.02);
    // parent, f0, f1, f2 and parent-done make five entries. The checks below cut off the frame
    // stamp, so the frame on which the parent resumes is left open.
    ASSERT_GE(t->log.size(), 5u);
    EXPECT_EQ(t->log[0].substr(0, 6), "parent");
    EXPECT_EQ(t->log.back().substr(0, 11), "parent-done");

    t->flag = false;
    t->log.clear();
    t->startSequence(t->waitFlag());
    w.runFrames(2, 0.02);
    EXPECT_TRUE(t->log.empty());
    t->flag = true;
    w.frame(0.02);
    EXPECT_EQ(t->log.size(), 1u);
}

TEST_F(Fixture, DeactivatingStopsSequencesDisablingDoesNot) {
    Timed* t = make();
    t->startSequence(t->forever());
    t->setEnabled(false);
    w.runFrames(2, 0.02);
    EXPECT_EQ(t->ticks, 3);
    t->setEnabled(true);
    t->object().setActive(false);
    w.runFrames(2, 0.02);
    EXPECT_EQ(t->ticks, 3);
    EXPECT_EQ(w.scheduler().runningCount(*t), 0);
}

TEST_F(Fixture, AThrowingSequenceEndsAndIsLogged) {
    log::Capture cap;
    Timed* t = make();
    SequenceHandle h = t->startSequence(t->throws());
    w.runFrames(3, 0.02);
    EXPECT_FALSE(w.scheduler().isRunning(h.id));
    // The sequence throws on the first of the three frames; the two after it show that the error
    // is logged once.
    EXPECT_EQ(cap.countContaining("boom"), 1);
}

TEST_F(Fixture, RepeatingCallsKeepFiringWhileInactiveUntilCancelled) {
    Timed* t = make();
    t->invokeRepeating("Tick", 0.1f, 0.1f);
    EXPECT_TRUE(t->isInvoking("Tick"));
    w.runFrames(5, 0.05);  // 0.25 s: fires at 0.1 and 0.2
    EXPECT_EQ(t->ticks, 2);
    t->object().setActive(false);
    t->setEnabled(false);
    w.runFrames(4, 0.05);  // 0.45 s: 0.3 and 0.4
    EXPECT_EQ(t->ticks, 4);
    t->cancelInvoke("Tick");
    EXPECT_FALSE(t->isInvoking());
    w.runFrames(4, 0.05);
    EXPECT_EQ(t->ticks, 4);

    t->invoke("Tick", 0.1f);
    w.runFrames(4, 0.05);
    EXPECT_EQ(t->ticks, 5);
    EXPECT_FALSE(t->isInvoking("Tick"));

    log::Capture cap;
    t->invoke("NoSuchThing", 0.0f);
    w.frame(0.05);
    EXPECT_TRUE(cap.contains("NoSuchThing"));
}

TEST_F(Fixture, DestroyingEndsSequencesAndCalls) {
    Timed* t = make();
    // A weak pointer does not keep the component alive, so it expires only if neither the running
    // sequence nor the repeating call still holds an owner.
    std::weak_ptr<Component> alive = t->weak_from_this();
    t->startSequence(t->forever());
    t->invokeRepeating("Tick", 0.0f, 0.02f);
    w.destroy(&t->object());
    w.runFrames(3, 0.02);
    EXPECT_TRUE(alive.expired());
}

TEST(Clock, FrameTimeIsCappedAndFixedStepsFollowTheAccumulator) {
    World w;
    w.frame(1.0);
    EXPECT_NEAR(w.clock().deltaTime(), 0.333333f, 1e-5);
    struct Counter : Component {
        int fixed = 0;
        float seenDt = 0;
        void fixedUpdate() override {
            ++fixed;
            seenDt = world().clock().deltaTime();
        }
    };
    auto* c = w.createObject("c")->addComponent<Counter>();
    w.frame(0.0);
    w.runFrames(10, 0.01);  // 0.1 s: five fixed steps of 0.02
    EXPECT_EQ(c->fixed, 5);
    // Inside a fixed step deltaTime gives the step, 0.02, and not the 0.01 of the frame around it.
    EXPECT_FLOAT_EQ(c->seenDt, 0.02f);
}
