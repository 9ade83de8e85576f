// The drive runs as the first route's autoplay until it has stopped at the first stop; from then
// on the tour only holds the bus there (the drive's pedals stay as it left them) and watches.
#include "app/NpcTour.h"

#include <cstdio>

#include "app/Autoplay.h"
#include "app/TourSteps.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/scene/World.h"
#include "world/AI.h"
#include "world/Wanderers.h"

namespace ak::app {

namespace {
constexpr double kWatchBudget = 60.0;   // s from parking to the figure vanishing
constexpr double kDriveBudget = 240.0;  // s to the first stop
}  // namespace

// Two phases hang on parkedAt: while it is negative, step() runs the drive and copies its log;
// afterwards the drive is no longer stepped. watch() runs in both, picks one figure as walker,
// notes its attack and ends in Done when it turns inactive. Done and Failed are final, since
// step() returns at once on them.
struct NpcTour::Impl : TourLog {
    World& world;
    Autoplay drive;
    State state = State::Running;
    // Tour time at the first stop; negative until then.
    double parkedAt = -1;
    size_t copied = 0;
    AI* walker = nullptr;  // the figure that set off for the bus
    bool attacked = false;

    explicit Impl(World& w) : world(w), drive(w, "satu") {}

    void fail(const std::string& why) {
        state = State::Failed;
        failed(why);
    }

    std::vector<AI*> roadGroup() const {
        std::vector<AI*> out;
        for (AI* ai : world.findObjectsOfType<AI>(true))
            if (ai->object().name().rfind(wanderers::kRoadGroup, 0) == 0) out.push_back(ai);
        return out;
    }
    // -1 marks a figure with no playerTransform, which the search for the nearest leaves out.
    float toBus(const AI& ai) const {
        return ai.playerTransform
                   ? (ai.transform().position() - ai.playerTransform->transform().position()).magnitude()
                   : -1.0f;
    }
    static int animState(const AI& ai) {
        return ai.AnimatorComponent ? ai.AnimatorComponent->getInteger("AnimState") : -1;
    }

    void step(double dt) {
        if (state != State::Running) return;
        time += dt;
        if (parkedAt < 0) {
            drive.print = print;
            const Autoplay::State s = drive.step(dt);
            const auto& inner = drive.lines();
            // copied counts the drive's lines already taken over, so each is added and searched
            // once.
            for (; copied < inner.size(); ++copied) {
                lines.push_back(inner[copied]);
                // The trailing space keeps a stop 10 from matching.
                if (inner[copied].find("stopped at passenger stop 1 ") != std::string::npos) parkedAt = time;
            }
            // Checked before parking is acted on: a drive that fails in the very step it stops
            // still fails the tour.
            if (s == Autoplay::State::Failed) return fail("the drive to the first stop: " + drive.failure());
            if (s == Autoplay::State::Done) return fail("the drive ended before its first stop");
            if (time > kDriveBudget) return fail("the bus did not reach the first stop in time");
            if (parkedAt >= 0) {
                const std::vector<AI*> group = roadGroup();
                if (group.empty()) return fail("there is no roadside group of wandering figures");
                float nearest = 1e9f;
                for (AI* ai : group)
                    if (toBus(*ai) >= 0) nearest = std::min(nearest, toBus(*ai));
                char buf[128];
                std::snprintf(buf, sizeof buf,
                              "parked by the roadside group of %zu, the nearest %.1f m from the bus",
                              group.size(), nearest);
                say(buf);
            }
        }
        watch();
        // Counted from parking, not from the start: parked at 90 s, the tour fails once past 150
        // s.
        if (state == State::Running && parkedAt >= 0 && time - parkedAt > kWatchBudget)
            fail(walker ? "the figure walking to the bus never reached it"
                        : "no figure set off for the parked bus");
    }

    void watch() {
        char buf[160];
        if (!walker) {
            // The first active figure that sees its target and has a path is kept for the rest of
            // the tour; the others are no longer looked at.
            for (AI* ai : roadGroup())
                if (ai->object().activeSelf() && ai->targetVisible && ai->agent && ai->agent->hasPath()) {
                    walker = ai;
                    std::snprintf(buf, sizeof buf, "%s saw the bus and walks to it, %.1f m off",
                                  ai->object().name().c_str(), toBus(*ai));
                    say(buf);
                    break;
                }
            return;
        }
        // attacked stays set, so the attack is logged once and still counts after the animation
        // has moved on. Testing it before the vanishing lets an attack first seen in the same step
        // count.
        if (!attacked && animState(*walker) == 3) {
            attacked = true;
            std::snprintf(buf, sizeof buf, "%s attacks the bus from %.2f m", walker->object().name().c_str(),
                          toBus(*walker));
            say(buf);
        }
        if (!walker->object().activeSelf()) {
            if (!attacked) return fail(walker->object().name() + " vanished without attacking");
            say(walker->object().name() + " vanished");
            state = State::Done;
        }
    }
};

NpcTour::NpcTour(World& world) : impl_(std::make_unique<Impl>(world)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
NpcTour::~NpcTour() = default;

NpcTour::State NpcTour::step(double dt) {
    // Copied on each step, so a change to print between steps reaches the tour's log and, through
    // it, the drive's.
    impl_->print = print;
    impl_->step(dt);
    return impl_->state;
}
NpcTour::State NpcTour::state() const {
    return impl_->state;
}
const std::string& NpcTour::failure() const {
    return impl_->failure;
}
const std::vector<std::string>& NpcTour::lines() const {
    return impl_->lines;
}

}  // namespace ak::app
