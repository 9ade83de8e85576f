// The tour as a state machine stepped once a frame, each step with a budget of simulated time. It
// flies by feedback on what the read-out shows and a pilot sees: height, speed, heading, bank and
// where the runway lies.
#include "app/AirfieldTour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "aircraft_boats/AviationControl.h"
#include "app/AirfieldSite.h"
#include "app/TourSteps.h"
#include "menu/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Slider.h"

namespace ak::app {

namespace {
// Flies one full circuit, from the menu button to a stop on the runway, through the controls a
// player has: the steering axis, the pitch keys and the throttle slider. Each step adds to the
// clock, checks the phase's time budget and the height, then runs the function of the current
// phase, which sets the controls and calls enter() once its goal is met. Positions are measured in
// the take-off direction on all legs; the way back passes a sign of -1 instead. Finishing and
// failing both let go of the controls.
constexpr float kRad = 57.29578f;
constexpr float kCircuitHeight = 100.0f;  // m above the runway
constexpr float kTurnOut = 900.0f;        // m past the far end where the turn back begins
constexpr float kGlide = 6.0f;            // degrees of the approach
constexpr float kApproachSpeed = 42.0f;   // m/s
constexpr float kFlareHeight = 3.0f;      // m: throttle back from here

// Brings an angle into -180 to 180, so that a difference of headings gives the shorter way round:
// 190 becomes -170.
float wrap(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}
}  // namespace

// The tour's state between steps. The plane, body and throttle pointers belong to the airfield
// scene, not to the tour, and are null until loading() finds them, so code that can run earlier
// has to check them.
struct AirfieldTour::Impl : TourLog {
    // The order counts: step() compares phases with < and >, and its table of names is indexed by
    // them.
    enum class Phase { Menu, Loading, TakeOff, Climb, Outbound, Turn, Approach, Landing, Rollout, Over };
    World& world;
    State state = State::Running;
    // A budget of 0 means no time limit.
    double phaseStart = 0, phaseBudget = 0;
    Phase phase = Phase::Menu;

    AirfieldSite site;
    AviationControl* plane = nullptr;
    Rigidbody* body = nullptr;
    Slider* throttle = nullptr;
    float steer = 0;
    AxisDriver axis;
    // What the tour is holding now, so that hold() sends a key event just when that changes.
    bool upHeld = false, downHeld = false;
    float runwayHeading = 0;  // the way the aircraft is meant to go on this leg
    float maxHeight = 0;

    explicit Impl(World& w) : world(w) {}

    // Ends the tour for good: step() does nothing once the state is no longer Running. The
    // controls are released so that no key stays pressed.
    void fail(const std::string& why) {
        state = State::Failed;
        failed(why);
        release();
    }
    // Moves on and restarts the budget, which counts from the tour's own clock rather than real
    // time.
    void enter(Phase p, double budget) {
        phase = p;
        phaseStart = time;
        phaseBudget = budget;
    }
    void release() {
        axis.reset();
        hold(false, false);
        // The slider belongs to the airfield scene, so the pointer is used just while that scene
        // is the active one.
        if (throttle && world.activeSceneName() == "Lapangan Terbang") throttle->setValue(0.0f);
    }
    // The pitch buttons, as a finger holds them.
    void hold(bool up, bool down) {
        auto* input = world.system<InputSystem>();
        // The tour can fail in the menu, before there is a plane, and release() comes through
        // here.
        if (!input || !plane) return;
        const auto upKey = keyFromName(plane->pitchUpKey), downKey = keyFromName(plane->pitchDownKey);
        if (up != upHeld && upKey) up ? input->holdKey(*upKey) : input->releaseKey(*upKey);
        if (down != downHeld && downKey) down ? input->holdKey(*downKey) : input->releaseKey(*downKey);
        upHeld = up, downHeld = down;
    }

    // --- What the pilot sees ---
    Vector3 along() const { return site.along(); }
    float distanceAlong() const {  // from the start of the take-off run
        // Projects the offset from the start onto the runway's direction; height is left out. It
        // goes on growing past the far end and is negative before the start.
        const Vector3 d = body->position() - site.start();
        return d.x * along().x + d.z * along().z;
    }
    float offsetRight() const {  // from the centre line, to the right of the take-off direction
        const Vector3 d = body->position() - site.start();
        // The direction (x, z) turned a quarter to the right is (z, -x), and this is the offset
        // measured along it.
        return d.x * along().z - d.z * along().x;
    }
    float height() const { return body->position().y - site.centre.y; }
    float heading() const {
        // Taken from where the nose points, not from the path flown; 0 is +z, 90 is +x, and the
        // result lies within -180 to 180.
        const Vector3 f = body->rotation() * Vector3::forward();
        return std::atan2(f.x, f.z) * kRad;
    }
    float pitch() const {
        // Rounding can push the component slightly past 1, where asin would give NaN; the clamp
        // prevents it.
        return std::asin(std::clamp((body->rotation() * Vector3::forward()).y, -1.0f, 1.0f)) * kRad;
    }
    float pitchRate() const {  // degrees a second, nose up positive
        // Turned into the aircraft's own frame, so that in a bank the rate is still the one about
        // its wings.
        const Vector3 w = body->rotation().inverse() * body->angularVelocity();
        return -w.x * kRad;
    }
    float speed() const { return body->velocity().magnitude(); }

    // --- The hands ---
    // Holds the nose near a wanted angle, looking a quarter second ahead as the rotation runs on.
    void pitchTo(float wanted) {
        // At 4 degrees and rising 8 a second this gives 6, so for a wanted 5 the down key is held
        // before the nose gets there.
        const float ahead = pitch() + pitchRate() * 0.25f;
        // Within 0.4 degrees of the wanted angle neither key is held, which keeps the two from
        // alternating.
        hold(ahead<wanted - 0.4f, ahead> wanted + 0.4f);
    }
    // The nose angle that gives a climb rate toward a height.
    void holdHeight(float target, float climbAhead = 0.0f) {
        // The floor of 20 m/s keeps the division below from asking for steep angles at low speed.
        const float v = std::max(speed(), 20.0f);
        // Being 10 m low asks for 4 m/s of climb. climbAhead is the rate wanted even with no
        // height error, as on a glide slope.
        const float climb = std::clamp(climbAhead + 0.4f * (target - height()), -8.0f, 9.0f);
        // The sine of the path angle is climb over speed: 4 m/s at 40 m/s gives about 5.7 degrees.
        // The limit of 0.3 is about 17 degrees.
        pitchTo(std::asin(std::clamp(climb / v, -0.3f, 0.3f)) * kRad);
    }
    void steerTo(float wantedHeading, float gain = 1.0f / 25.0f) {
        // With the default gain, steering is full at 25 degrees of error or more and eases off in
        // proportion below that.
        steer = std::clamp(wrap(wantedHeading - heading()) * gain, -1.0f, 1.0f);
    }
    // Along the centre line, whichever way the leg goes (sign +1 take-off way, -1 back).
    void followCentreLine(float sign, float lookahead) {
        // Coming back, the aircraft's right is the other side of the runway, hence the sign.
        const float e = offsetRight() * sign;
        // Aims at a point on the centre line lookahead metres in front: 60 m off with a lookahead
        // of 60 gives a 45 degree cut. A longer lookahead closes in more gently.
        steerTo(runwayHeading + std::clamp(-std::atan2(e, lookahead) * kRad, -60.0f, 60.0f));
    }
    // Full throttle from about 3.3 m/s too slow, 0 at the target and negative above it.
    void speedTo(float target) { throttle->setValue(std::clamp(0.3f * (target - speed()), -1.0f, 1.0f)); }

    void step(double dt) {
        if (state != State::Running) return;
        time += dt;
        if (phaseBudget > 0 && time - phaseStart > phaseBudget) {
            // One name for each Phase, in the same order; a new phase needs its entry here.
            static const char* names[] = {"menu",         "opening the airfield",
                                          "take-off",     "climb",
                                          "outbound leg", "turn back",
                                          "approach",     "landing",
                                          "roll-out",     "done"};
            char buf[200];
            std::snprintf(buf, sizeof buf, "%s not done within %.0f s", names[static_cast<int>(phase)],
                          phaseBudget);
            std::string why = buf;
            if (body) {
                std::snprintf(buf, sizeof buf,
                              " (%.0f m along the runway, %.0f m off it, %.1f m up, %.1f m/s)",
                              distanceAlong(), offsetRight(), height(), speed());
                why += buf;
            }
            return fail(why);
        }
        if (body && phase > Phase::TakeOff && phase < Phase::Over) {
            maxHeight = std::max(maxHeight, height());
            // From the climb to the approach, the ground means failure. Each new phase has a
            // second's grace before the check applies.
            if (phase < Phase::Landing && height() < 0.5f && time - phaseStart > 1.0)
                return fail("the aircraft came down to the ground away from the landing");
        }
        // At 60 steps a second this logs twice a second. The throttle can be read here because
        // loading() fails the tour if a body comes without one.
        if (body && static_cast<int>(time * 60) % 30 == 0)
            log::debug(
                "tour: {:.0f} m along, {:.0f} m off, {:.1f} m up, {:.1f} m/s, heading {:.0f}, pitch {:.1f}, "
                "steer {:.2f}, keys {}{}, throttle {:.2f}",
                distanceAlong(), offsetRight(), height(), speed(), heading(), pitch(), steer,
                upHeld ? "t" : "", downHeld ? "g" : "", throttle->value);
        switch (phase) {
            case Phase::Menu:
                return menu();
            case Phase::Loading:
                return loading();
            case Phase::TakeOff:
                return takeOff();
            case Phase::Climb:
                return climb();
            case Phase::Outbound:
                return outbound();
            case Phase::Turn:
                return turn();
            case Phase::Approach:
                return approach();
            case Phase::Landing:
                return landing();
            case Phase::Rollout:
                return rollout();
            case Phase::Over:
                return;
        }
    }

    void menu() {
        // The first phase is not started through enter(), so it sets its own budget.
        if (phaseBudget == 0) phaseBudget = 30;
        if (!world.findObjectOfType<MenuManager>() || time - phaseStart < 0.5) return;
        if (!pressButton(world, "ToAirfield")) return fail("the garage shows no Lapangan Terbang button");
        say("pressed Lapangan Terbang in the garage");
        enter(Phase::Loading, 60);
    }

    void loading() {
        if (world.activeSceneName() != "Lapangan Terbang") return;
        plane = world.findObjectOfType<AviationControl>();
        const AirfieldSite* s = world.service<AirfieldSite>();
        // Not a failure yet: the next step looks again, until the budget runs out.
        if (!plane || !s) return;
        site = *s;
        body = plane->object().getComponent<Rigidbody>();
        throttle = plane->mainSlider.get();
        auto* input = world.system<InputSystem>();
        if (!body || !throttle || !input) return fail("the aircraft has no body, throttle or input");
        // The axis reads steer through this callback, so the phases just set the number. The
        // callback holds this, so Impl has to stay in place while the axis is driven.
        axis = input->driveAxis("Horizontal", [this] { return steer; });
        runwayHeading = site.heading;
        sayf("airfield open: runway %.0f m long heading %.0f, the aircraft %.0f m down it", site.length,
             site.heading, distanceAlong());
        throttle->setValue(1.0f);
        say("full throttle");
        enter(Phase::TakeOff, 60);
    }

    void takeOff() {
        followCentreLine(1.0f, 60.0f);
        // No pitch during the run; the aircraft is tuned to leave the ground by itself.
        hold(false, false);
        if (distanceAlong() > site.length) return fail("still on the ground at the runway's end");
        if (height() > 1.0f) {
            sayf("lifted off %.0f m down the %.0f m runway at %.0f km/h", distanceAlong(), site.length,
                 speed() * 3.6f);
            enter(Phase::Climb, 90);
        }
    }

    void climb() {
        followCentreLine(1.0f, 300.0f);
        // The climb rate fades as the target nears, so the aim is 5 m higher: at 100 m it still
        // asks for 2 m/s and the height is really reached.
        holdHeight(kCircuitHeight + 5.0f);
        if (height() >= kCircuitHeight) {
            sayf("climbed to %.0f m, %.0f m past the runway's start at %.0f km/h", height(), distanceAlong(),
                 speed() * 3.6f);
            enter(Phase::Outbound, 90);
        }
    }

    void outbound() {
        followCentreLine(1.0f, 300.0f);
        holdHeight(kCircuitHeight);
        if (distanceAlong() > site.length + kTurnOut) {
            sayf("turning back %.0f m past the runway's end, %.0f m up", distanceAlong() - site.length,
                 height());
            // From here on the leg goes the other way, and steerTo() works from the reversed
            // heading.
            runwayHeading = wrap(site.heading + 180.0f);
            enter(Phase::Turn, 90);
        }
    }

    void turn() {
        holdHeight(kCircuitHeight);
        const float left = wrap(runwayHeading - heading());
        // Steering is capped at 0.7, so the turn is less steep than the aircraft allows; it holds
        // that cap until 17.5 degrees are left.
        steer = std::clamp(left / 25.0f, -0.7f, 0.7f);
        // Handed over before the turn is complete; the approach finishes it while closing on the
        // centre line.
        if (std::fabs(left) < 30.0f) {
            sayf("turned back: heading %.0f, %.0f m off the centre line, %.0f m up", heading(), offsetRight(),
                 height());
            enter(Phase::Approach, 150);
        }
    }

    void approach() {
        followCentreLine(-1.0f, 250.0f);
        // The glide ends at the flare point, a quarter of the way in from the far end.
        const float flareAt = site.length * 0.75f;
        // Shrinks toward 0 as the aircraft comes back; for a 900 m runway the flare point is 675 m
        // from the start.
        const float toFlare = distanceAlong() - flareAt;
        const float onGlide = kFlareHeight + std::max(0.0f, toFlare) * std::tan(kGlide / kRad);
        const bool gliding = toFlare > 0.0f && onGlide < kCircuitHeight;
        // Circuit height is held until the slope falls below it, about 923 m before the flare
        // point. From there the sink rate is fed in, about 4.4 m/s at 42 m/s, so the height error
        // has little left to correct.
        holdHeight(std::min(kCircuitHeight, onGlide), gliding ? -speed() * std::tan(kGlide / kRad) : 0.0f);
        speedTo(kApproachSpeed);
        if (toFlare < 0.0f) {
            if (std::fabs(offsetRight()) > 0.5f * site.width) return fail("reached the runway off its edge");
            sayf("over the runway at %.1f m, %.0f km/h, %.1f m off the centre line: throttle back", height(),
                 speed() * 3.6f, offsetRight());
            enter(Phase::Landing, 40);
        }
    }

    void landing() {
        followCentreLine(-1.0f, 80.0f);
        throttle->setValue(-1.0f);
        // Asks for about 2 m/s of sink at 3 m and still 1 m/s at 0.5 m, so it settles onto the
        // runway instead of floating above it.
        holdHeight(0.5f, -1.0f);
        if (height() < 0.3f) {
            sayf("touched down %.0f m from the runway's start at %.0f km/h", distanceAlong(), speed() * 3.6f);
            enter(Phase::Rollout, 40);
        }
    }

    void rollout() {
        hold(false, false);
        followCentreLine(-1.0f, 40.0f);
        throttle->setValue(-1.0f);
        if (speed() > 0.3f) return;
        const float s = distanceAlong(), e = offsetRight();
        // Stopping is not enough: the aircraft must stand between the runway's ends and within
        // half its width of the centre line.
        if (s < 0.0f || s > site.length || std::fabs(e) > 0.5f * site.width)
            return fail("stopped off the runway");
        sayf("stopped on the runway, %.0f m from its start and %.1f m off the centre line (highest %.0f m)",
             s, e, maxHeight);
        release();
        state = State::Done;
        phase = Phase::Over;
    }
};

AirfieldTour::AirfieldTour(World& world) : impl_(std::make_unique<Impl>(world)) {}
// Defaulted here because the unique_ptr needs the complete Impl to destroy it.
AirfieldTour::~AirfieldTour() = default;

AirfieldTour::State AirfieldTour::step(double dt) {
    // Handed on at each step, so a change of print by the owner takes effect from the next one.
    impl_->print = print;
    impl_->step(dt);
    return impl_->state;
}
AirfieldTour::State AirfieldTour::state() const {
    return impl_->state;
}
// A reference into the tour's own state, good for as long as the tour lives.
const std::string& AirfieldTour::failure() const {
    return impl_->failure;
}
const std::vector<std::string>& AirfieldTour::lines() const {
    return impl_->lines;
}

}  // namespace ak::app
