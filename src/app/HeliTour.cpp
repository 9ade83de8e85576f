// The tour as a state machine stepped once a frame, each step with a budget of simulated time. It
// flies by feedback on what a pilot sees: height over the pad, climb rate, speed, heading and where
// the pad lies; the climb, descent and yaw through the virtual axes the panel's buttons drive, the
// tilt through the panel's tilt buttons.
#include "app/HeliTour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "aircraft_boats/HeliController.h"
#include "app/HeliPanel.h"
#include "app/TourSteps.h"
#include "career/GameManager.h"
#include "menu/MenuManager.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "player/DriveVehicle.h"
#include "player/HelicopterComponents.h"

namespace ak::app {

namespace {
// Degrees in one radian, 180 / pi.
constexpr float kRad = 57.29578f;
constexpr float kCruiseHeight = 40.0f;  // m over the pad
constexpr float kOutbound = 170.0f;     // m from the pad where the turn back begins

// Horizontal length; height is left out, so climbing does not count as distance.
float flat(Vector3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}
// Brings an angle in degrees into -180 to 180, so 350 becomes -10.
float wrap(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}
}  // namespace

struct HeliTour::Impl : TourLog {
    // The order matters: step() tests ranges of phases with comparisons and uses the value as an
    // index into its table of names.
    enum class Phase {
        Menu,
        Loading,
        Walk,
        Boarding,
        Climb,
        Outbound,
        Turn,
        Inbound,
        Descent,
        Landed,
        GetOut,
        Over
    };
    World& world;
    State state = State::Running;
    double phaseStart = 0, phaseBudget = 0;
    Phase phase = Phase::Menu;

    SceneObject* walker = nullptr;
    DriveVehicle* dv = nullptr;
    HeliController* heli = nullptr;
    Rigidbody* body = nullptr;
    HeliPanel* panel = nullptr;
    // Where the helicopter stood when the scene had loaded, with the height taken from the
    // helipad; the return leg aims for it.
    Vector3 pad;
    float skid = 0;  // the root's height over the skids' soles
    float stickH = 0, stickV = 0;
    // Both drivers read their value through lambdas that capture this, so they must not outlive
    // the Impl.
    AxisDriver axH, axV;
    int tilt = 0;  // the tilt button held: 0 none, 1 forward, -1 back
    float flown = 0, maxHeight = 0;
    Vector3 lastPos;

    explicit Impl(World& w) : world(w) {}

    // After this step() returns at once, so the controls have to be let go here or they would stay
    // held.
    void fail(const std::string& why) {
        state = State::Failed;
        failed(why);
        release();
    }
    void enter(Phase p, double budget) {
        phase = p;
        phaseStart = time;
        phaseBudget = budget;
    }
    // Also works before loading() has found the panel, since holdTilt() returns early without one.
    void release() {
        holdTilt(0);
        axH.reset();
        axV.reset();
    }
    SceneObject* shown(const std::string& name) const { return shownObject(world, name); }
    bool press(const std::string& name) { return pressButton(world, name); }
    // A finger on one tilt button, or none.
    void holdTilt(int which) {
        // Called every frame by the flying phases; the buttons are pressed just when the wanted
        // tilt changes.
        if (which == tilt || !panel) return;
        // Everything is released first, so going from 1 to -1 does not leave both tilts pressed.
        panel->TombolOff();
        if (which > 0) panel->TombolMaju();
        if (which < 0) panel->TombolMundur();
        tilt = which;
    }

    // --- What the pilot sees ---
    float height() const { return body->position().y - skid - pad.y; }
    float climbRate() const { return body->velocity().y; }
    // The nose direction laid flat and scaled to length 1. With the nose almost straight up or
    // down nothing is left to scale, and +z stands in to avoid dividing by nearly zero.
    Vector3 forward() const {
        Vector3 f = body->rotation() * Vector3::forward();
        f.y = 0;
        const float l = flat(f);
        return l > 1e-4f ? f * (1.0f / l) : Vector3{0, 0, 1};
    }
    // Degrees from +z towards +x: facing +x gives 90. bearingToPad() uses the same convention, so
    // the two can be subtracted.
    float heading() const {
        const Vector3 f = forward();
        return std::atan2(f.x, f.z) * kRad;
    }
    // Velocity along the nose, negative when moving backwards; sideways drift does not show in it.
    float forwardSpeed() const {
        const Vector3 v = body->velocity(), f = forward();
        return v.x * f.x + v.z * f.z;
    }
    float fromPad() const { return flat(body->position() - pad); }
    float bearingToPad() const {
        const Vector3 d = pad - body->position();
        return std::atan2(d.x, d.z) * kRad;
    }

    // --- The hands ---
    // Hover lift is a little under the weight: climb in pulses to hold a height.
    float holdHeight(float target) const {
        // With a target of 40 m: at 39 m and rising 1 m/s the lift is on, at 39 m and rising 2 m/s
        // it is off, and at 45 m but sinking 1.2 m/s it is on again to catch the fall. It never
        // pushes down.
        return (height() < target && climbRate() < 1.5f) || climbRate() < -1.0f ? 1.0f : 0.0f;
    }
    // Full yaw one way or the other, or none within the tolerance. Wrapping picks the short way
    // round: from heading 170 to -170 the raw difference is -340, which becomes 20 and gives 1.
    float yawTo(float wanted, float tolerance) const {
        const float e = wrap(wanted - heading());
        return std::fabs(e) < tolerance ? 0.0f : (e > 0 ? 1.0f : -1.0f);
    }

    // The budget is checked first, then the dangers of flight, and last the current phase runs, so
    // a phase that is out of time gets no further step.
    void step(double dt) {
        if (state != State::Running) return;
        time += dt;
        // A budget of 0 means no limit. That holds for the very first step, before menu() has set
        // its own.
        if (phaseBudget > 0 && time - phaseStart > phaseBudget) {
            // One name for each Phase, in the same order; a new phase needs its name at the same
            // place.
            static const char* names[] = {"menu",
                                          "loading the drive",
                                          "walking to the helipad",
                                          "boarding",
                                          "climb",
                                          "outbound leg",
                                          "turn back",
                                          "inbound leg",
                                          "descent",
                                          "engine run-down",
                                          "getting out",
                                          "done"};
            char buf[220];
            std::snprintf(buf, sizeof buf, "%s not done within %.0f s", names[static_cast<int>(phase)],
                          phaseBudget);
            std::string why = buf;
            // Null until loading() has found the helicopter. A tour still running with a body also
            // has heli, because loading() fails without either.
            if (body) {
                std::snprintf(buf, sizeof buf, " (%.1f m up, %.0f m from the pad, %.1f m/s, engine %.2f)",
                              height(), fromPad(), body->velocity().magnitude(), heli->GetEngineForceValue());
                why += buf;
            }
            return fail(why);
        }
        if (body && phase >= Phase::Climb && phase <= Phase::Descent) {
            const Vector3 p = body->position();
            // Adds up the horizontal path step by step, so the way out and the way back both
            // count.
            flown += flat(p - lastPos);
            lastPos = p;
            maxHeight = std::max(maxHeight, height());
            // Climb and Descent are left out because they begin or end on the ground.
            if (phase >= Phase::Outbound && phase < Phase::Descent && height() < 10.0f)
                return fail("the helicopter came down away from the pad");
            if (shown("PanelCrash")) return fail("the rotor struck something: the crash panel shows");
        }
        switch (phase) {
            case Phase::Menu:
                return menu();
            case Phase::Loading:
                return loading();
            case Phase::Walk:
                return walk();
            case Phase::Boarding:
                return boarding();
            case Phase::Climb:
                return climb();
            case Phase::Outbound:
                return outbound();
            case Phase::Turn:
                return turn();
            case Phase::Inbound:
                return inbound();
            case Phase::Descent:
                return descent();
            case Phase::Landed:
                return landed();
            case Phase::GetOut:
                return getOut();
            case Phase::Over:
                return;
        }
    }

    void menu() {
        if (phaseBudget == 0) phaseBudget = 30;
        if (!world.findObjectOfType<MenuManager>() || time - phaseStart < 0.5) return;
        if (!press("Play")) return fail("the play button is not shown");
        say("pressed play");
        enter(Phase::Loading, 120);
    }

    void loading() {
        // Until the scene, its manager with a target and a player who can drive are all there,
        // this returns and tries again next frame; the phase budget ends the wait.
        if (world.activeSceneName() != "GamePlay") return;
        auto* gm = world.findObjectOfType<GameManager>();
        SceneObject* player = world.findWithTag("Player");
        if (!gm || !gm->target || !player || !player->getComponent<DriveVehicle>()) return;
        walker = player;
        dv = player->getComponent<DriveVehicle>();
        SceneObject* h = world.find("Helikopter");
        heli = h ? h->getComponent<HeliController>() : nullptr;
        body = h ? h->getComponent<Rigidbody>() : nullptr;
        // The panel is built inactive, hence the argument that includes inactive objects.
        panel = world.findObjectOfType<HeliPanel>(true);
        if (!heli || !body || !panel || !h->getComponent<HelicopterComponents>())
            return fail("the driving scene has no helicopter with its panel");
        pad = body->position();
        pad.y = world.find("Helipad")->transform().position().y;
        // Taken while the helicopter is parked, so that height() reads 0 on the pad. With the root
        // at 5.2 and the pad at 4.0, skid is 1.2.
        skid = body->position().y - pad.y;
        auto* input = world.system<InputSystem>();
        if (!input) return fail("no input");
        // The lambdas read the fields when asked, so a phase steers by just setting stickH and
        // stickV while walking, or yaw and lift afterwards.
        axH = input->driveAxis("Horizontal", [this] { return phase == Phase::Walk ? stickH : yaw; });
        axV = input->driveAxis("Vertical", [this] { return phase == Phase::Walk ? stickV : lift; });
        sayf("driving scene loaded: the helicopter stands %.0f m from the walker",
             flat(pad - walker->transform().position()));
        enter(Phase::Walk, 90);
    }
    float yaw = 0, lift = 0;
    bool controlsBefore = false;

    void walk() {
        auto* rec = heli->object().getComponent<HelicopterComponents>();
        const Vector3 handle = rec->handleTrigger->transform().position();
        // The walker starts beside the bus's door: the button shows there too.
        if (shown("ButtonNaik") && flat(handle - walker->transform().position()) < 3.0f) {
            // Cleared before the phase changes, so the walker does not carry on with the last
            // stick values.
            stickH = stickV = 0;
            controlsBefore = shown("Controls") != nullptr;
            press("ButtonNaik");
            say("at the helicopter's door: pressed the board button");
            enter(Phase::Boarding, 60);
            return;
        }
        Vector3 to = handle - walker->transform().position();
        to.y = 0;
        const float d = flat(to);
        // Close enough to the handle: stand still and wait for the board button to show.
        if (d < 0.3f) {
            stickH = stickV = 0;
            return;
        }
        if (!walkStick(world, to, stickH, stickV)) stickH = stickV = 0;
    }

    // Waits for both the seated status and an enabled controller.
    void boarding() {
        if (dv->playerHelicopterStatus != DriveVehicle::PlayerHelicopterStatus::Sit || !heli->enabled())
            return;
        if (!shown("PanelHelikopter") || shown("Controls"))
            return fail("the helicopter's panel did not replace the bus's");
        say("boarded the helicopter: its panel shows, the bus's controls are hidden");
        // Without this the first flying step would add the distance from the world's origin to the
        // length flown.
        lastPos = body->position();
        lift = 1;
        enter(Phase::Climb, 60);
    }

    void climb() {
        lift = 1;
        yaw = 0;
        // Leaves the climb 8 m below cruise height; holdHeight() brings it up the rest.
        if (height() > 32.0f) {
            sayf("climbed to %.1f m at %.1f m/s, engine %.2f", height(), climbRate(),
                 heli->GetEngineForceValue());
            enter(Phase::Outbound, 120);
        }
    }

    void outbound() {
        lift = holdHeight(kCruiseHeight);
        yaw = 0;
        // Leans forward up to 130 m from the pad, then back to brake. The 40 m taken off kOutbound
        // leave room to stop: at 135 m and 8 m/s the tilt is -1.
        holdTilt(fromPad() < kOutbound - 40.0f ? 1 : (forwardSpeed() > 1.0f ? -1 : 0));
        if (fromPad() >= kOutbound - 40.0f && std::fabs(forwardSpeed()) < 1.5f) {
            holdTilt(0);
            sayf("%.0f m out from the pad at %.1f m, turning back", fromPad(), height());
            enter(Phase::Turn, 60);
        }
    }

    void turn() {
        lift = holdHeight(kCruiseHeight);
        holdTilt(0);
        yaw = yawTo(bearingToPad(), 4.0f);
        // Pointing the right way is not enough; the spin must have died down too, or the nose
        // would swing past the pad in the next phase.
        if (yaw == 0.0f && std::fabs(body->angularVelocity().y) < 0.1f) {
            sayf("facing the pad, heading %.0f", heading());
            enter(Phase::Inbound, 120);
        }
    }

    void inbound() {
        lift = holdHeight(kCruiseHeight);
        // Close in, the bearing swings about: keep the heading.
        yaw = fromPad() > 20.0f ? yawTo(bearingToPad(), 3.0f) : 0.0f;
        // A speed for the distance left, held by tilting: the tilt itself takes a second or two.
        const float along = forwardSpeed();
        // At 130 m the formula gives 31.5, cut to 12 m/s; at 24 m it gives 5, and from 4 m inwards
        // 0. The band of 1 m/s either side keeps the tilt from flipping every frame.
        const float wanted = std::clamp(0.25f * (fromPad() - 4.0f), 0.0f, 12.0f);
        holdTilt(along < wanted - 1.0f ? 1 : (along > wanted + 1.0f ? -1 : 0));
        // Uses the whole horizontal velocity, so sideways drift also has to be gone before the
        // descent.
        if (fromPad() < 12.0f && flat(body->velocity()) < 1.0f) {
            holdTilt(0);
            yaw = 0;
            sayf("over the pad at %.1f m, %.1f m off its centre, %.0f m flown", height(), fromPad(), flown);
            enter(Phase::Descent, 120);
        }
    }

    void descent() {
        holdTilt(0);
        yaw = 0;
        // Sinks more slowly near the ground: 3 m/s from 18 m up, 2 m/s at 12 m and 0.6 m/s below
        // 3.6 m.
        const float want = -std::clamp(height() / 6.0f, 0.6f, 3.0f);
        const float v = climbRate();
        // Corrects when more than 0.4 m/s off. Wanting -2, a rate of -2.5 gives lift 1 and a rate
        // of -1.5 gives -1.
        lift = v < want - 0.4f ? 1.0f : (v > want + 0.4f ? -1.0f : 0.0f);
        if (height() < 0.15f && std::fabs(v) < 0.3f) {
            sayf("landed %.1f m from the pad's centre after %.0f m flown (highest %.0f m)", fromPad(), flown,
                 maxHeight);
            if (flown < 300.0f) return fail("flew less than 300 m");
            lift = -1;
            enter(Phase::Landed, 20);
        }
    }

    void landed() {
        // Keeps pushing down until the engine has dropped to 0.3, and just then asks for the
        // get-off button.
        lift = -1;
        if (heli->GetEngineForceValue() > 0.3f) return;
        sayf("engine down to %.2f of full", heli->GetEngineForceValue());
        if (!press("ButtonTurun")) return fail("the get-off button is not shown");
        say("pressed the get-off button");
        lift = 0;
        enter(Phase::GetOut, 60);
    }

    void getOut() {
        // Getting out is finished when the flag has cleared and the "Player" tag is back on the
        // same walker that boarded.
        if (dv->gettingOnHelicopter || world.findWithTag("Player") != walker) return;
        if (!body->isKinematic() || heli->enabled()) return fail("the parked helicopter is not held");
        // Compared with the state noted before boarding, because the bus's controls may have been
        // hidden even then.
        if (shown("PanelHelikopter") || (shown("Controls") != nullptr) != controlsBefore)
            return fail("on foot again, the panels are not as they were before boarding");
        sayf("got out: the walker stands %.1f m from the helicopter, which is parked",
             flat(walker->transform().position() - body->position()));
        // Done as the last act, since step() does nothing once the state has changed.
        release();
        state = State::Done;
        phase = Phase::Over;
    }
};

HeliTour::HeliTour(World& world) : impl_(std::make_unique<Impl>(world)) {}
// Defaulted here, where Impl is complete, as std::unique_ptr needs the full type to delete it.
HeliTour::~HeliTour() = default;

HeliTour::State HeliTour::step(double dt) {
    // Handed over on every call, so a changed print takes effect from the next step.
    impl_->print = print;
    impl_->step(dt);
    return impl_->state;
}
HeliTour::State HeliTour::state() const {
    return impl_->state;
}
const std::string& HeliTour::failure() const {
    return impl_->failure;
}
// The reference points into the Impl and is valid as long as the tour exists; later steps may add
// lines to it.
const std::vector<std::string>& HeliTour::lines() const {
    return impl_->lines;
}

}  // namespace ak::app
