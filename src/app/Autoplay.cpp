// The self-playing drive: a small state machine stepped once per frame, each step with its own
// budget of simulated time, that only touches what a player can touch.
#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "app/AirfieldTour.h"
#include "app/GameScenes.h"
#include "app/HeliTour.h"
#include "app/NpcTour.h"
#include "app/TourSteps.h"
#include "career/BusLights.h"
#include "career/GameManager.h"
#include "career/Keuangan.h"
#include "content/WorldLayout.h"
#include "menu/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Keys.h"
#include "platform/kits/SkyTime.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/CarComponents.h"
#include "player/DriveVehicle.h"

namespace ak::app {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kCruise = 13.0f;       // m/s on the open road
// At this rate slowing from 13 m/s to a halt takes about 70 m (169 / 2.4), so the approach to a
// stop starts that far out.
constexpr float kBrakeDecel = 1.2f;    // m/s² planned when slowing for a stop
constexpr float kLateralAccel = 1.8f;  // m/s² allowed in a curve
constexpr float kWheelbase = 6.0f;
// Full lock in radians. The wanted wheel angle is divided by it to get the stick value, so 35
// degrees means a stick of 1.
constexpr float kMaxSteer = 35.0f * kPi / 180.0f;

// Length over the ground only; height is left out so that slopes and differences in level count
// neither as distance nor as speed.
float flatLength(Vector3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}
// Brings a difference of headings into -180 to 180, so a turn across north stays small: from 350
// to 10 the raw difference is -340, which becomes 20.
float wrapDegrees(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}
}  // namespace

// Everything the drive knows. step() runs the handler of the current phase once a frame; a handler
// returns early while it waits, moves on through enter(), or ends the run through fail(). The
// phases run in the order of the enum, except that Drive and AtStop alternate until the
// destination. The handlers never move the bus themselves: they press buttons, queue keys and set
// the stick values that the axis callbacks hand to the input system.
struct Autoplay::Impl {
    // The order matters: step() uses the value as an index into its table of phase names, so a new
    // phase needs its name at the same place there.
    enum class Phase {
        Menu,
        Loading,
        Walk,
        Boarding,
        Pause,
        Reverse,
        Drive,
        AtStop,
        Finish,
        BackToMenu,
        Over
    };
    // arrive() indexes its table of names by this value, so both must keep the same order.
    enum class StopKind { Passengers, Pickup, Delivery, Destination };
    struct Stop {
        StopKind kind;
        // Metres along the route, on the same scale as the polyline points' distance; point is the
        // place in the world where the bus has to stand.
        float distance;
        Vector3 point;
    };

    World& world;
    std::string route;
    State state = State::Running;
    std::string failure;
    std::vector<std::string> lines;
    bool print = true;

    // The sum of the frame lengths given to step(). It is kept apart from the world's clock and
    // runs on while that is held, which is how pause() can time a pause.
    double time = 0;        // simulated seconds since the start
    double phaseStart = 0;  // when the current step began
    // Zero switches the limit off. It is zero only until menu() first runs, since the first phase
    // is not started through enter().
    double phaseBudget = 0;
    Phase phase = Phase::Menu;
    // Position within the current phase, with subStart as the time that position began; enter()
    // resets both.
    int subStep = 0;
    double subStart = 0;

    int balanceBefore = 0;
    // Refreshed each frame of Pause, Drive and AtStop while the finish panel is not shown, so it
    // ends up holding the last balance before arrival, with fares and cargo pay from the way
    // already in it.
    int balanceBeforeFinish = 0;
    // The ring has to be seen standing during Drive before its absence counts as driven through. A
    // ring that was never found leaves this at 0 and nothing is reported.
    int startRing = 0;  // 0 not seen, 1 standing, 2 driven through
    const content::Route* layoutRoute = nullptr;
    std::vector<Stop> stops;
    size_t nextStop = 0;
    // Index of the route point closest to the bus. It only moves forward; track() and pointAt()
    // both start their search from it.
    size_t nearest = 0;
    SceneObject* walker = nullptr;
    SceneObject* bus = nullptr;

    // The axis callbacks read these whenever they are asked, so a value stays in force until a
    // handler changes it. A handler that stops steering or braking has to set them back itself.
    float stickH = 0, stickV = 0, pedal = 0, steer = 0, handbrake = 0;
    AxisDriver axH, axV, axJump;

    Impl(World& w, std::string r) : world(w), route(std::move(r)) {}

    // Keeps the line for lines() and prints it if asked. The flush makes each line appear at once,
    // even when the output goes to a pipe or a file.
    void say(const std::string& what) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "[%8.2f s] ", time);
        lines.push_back(buf + what);
        if (print) std::printf("%s\n", lines.back().c_str()), std::fflush(stdout);
    }
    // Ends the run: step() does nothing once the state has left Running, so the first reason is
    // the one kept. The axes are let go so that the input no longer follows the last stick values.
    // It returns void, which lets handlers write "return fail(...)".
    void fail(const std::string& why) {
        failure = why;
        state = State::Failed;
        say("FAILED: " + why);
        release();
    }
    // Starts a phase with a fresh budget. arrive() and resumeDriving() set the phase by hand
    // instead, because this would restart the drive's time at each stop.
    void enter(Phase p, double budget) {
        phase = p;
        phaseStart = time;
        phaseBudget = budget;
        subStep = 0;
        subStart = time;
    }
    void release() {
        axH.reset();
        axV.reset();
        axJump.reset();
    }
    // Takes the three axes once; later calls change nothing while they are held. The same two axes
    // serve walking and driving, so the callbacks choose by phase: the walking stick in Walk,
    // steering and pedal in all others. They capture this, so the Impl has to stay at its address
    // while the axes are held.
    void holdAxes() {
        if (axH.active()) return;
        auto* input = world.system<InputSystem>();
        if (!input) return;
        axH = input->driveAxis("Horizontal", [this] { return phase == Phase::Walk ? stickH : steer; });
        axV = input->driveAxis("Vertical", [this] { return phase == Phase::Walk ? stickV : pedal; });
        axJump = input->driveAxis("Jump", [this] { return handbrake; });
    }

    SceneObject* shown(const std::string& name) const { return shownObject(world, name); }
    bool press(const std::string& name) { return pressButton(world, name); }

    void step(double dt) {
        if (state != State::Running) return;
        time += dt;
        // Checked before the handler runs, so a phase that would have finished in this very frame
        // still fails once its time is over.
        if (phaseBudget > 0 && time - phaseStart > phaseBudget) {
            static const char* names[] = {"menu",
                                          "loading the drive",
                                          "walking to the bus",
                                          "boarding",
                                          "pausing",
                                          "reversing",
                                          "driving",
                                          "a stop",
                                          "finishing",
                                          "returning to the menu",
                                          "done"};
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s not done within %.0f s", names[static_cast<int>(phase)],
                          phaseBudget);
            std::string why = buf;
            // The message names the things loading() waits for, so the log shows which of them
            // never came.
            if (phase == Phase::Loading) {
                auto* gm = world.findObjectOfType<GameManager>();
                SceneObject* player = world.findWithTag("Player");
                why += " (scene \"" + world.activeSceneName() + "\", manager " + (gm ? "found" : "missing") +
                       ", bus " + (gm && gm->target ? "made" : "missing") + ", player " +
                       (player ? player->name() : std::string("missing")) + ")";
            }
            if (phase == Phase::Drive || phase == Phase::AtStop) {
                if (bus) {
                    Vector3 p = bus->transform().position();
                    std::snprintf(buf, sizeof buf, " (bus at %.1f %.1f %.1f, next stop %zu of %zu)", p.x, p.y,
                                  p.z, nextStop + 1, stops.size());
                    why += buf;
                }
            }
            fail(why);
            return;
        }
        // The start ring out of the depot goes when the bus drives through it.
        if (phase == Phase::Drive && startRing == 0 && world.find("TandaBerangkat")) startRing = 1;
        if (phase == Phase::Drive && startRing == 1 && !world.find("TandaBerangkat")) {
            startRing = 2;
            say("drove through the start ring");
        }
        // What the wallet held before arriving: the finish pays the rest.
        if ((phase == Phase::Pause || phase == Phase::Drive || phase == Phase::AtStop) &&
            !shown("PanelFinish"))
            balanceBeforeFinish = Keuangan::currency;
        switch (phase) {
            case Phase::Menu:
                menu();
                break;
            case Phase::Loading:
                loading();
                break;
            case Phase::Walk:
                walk();
                break;
            case Phase::Boarding:
                boarding();
                break;
            case Phase::Pause:
                pause();
                break;
            case Phase::Reverse:
                reverse();
                break;
            case Phase::Drive:
                drive();
                break;
            case Phase::AtStop:
                atStop();
                break;
            case Phase::Finish:
                finish();
                break;
            case Phase::BackToMenu:
                backToMenu();
                break;
            case Phase::Over:
                break;
        }
    }

    // One button per sub-step, each counted by subStep++ whether or not its press worked. Steps
    // that lead nowhere show up in a later one whose button is then missing.
    void menu() {
        if (phaseBudget == 0) phaseBudget = 30;
        if (!world.findObjectOfType<MenuManager>()) return;
        // The route is kept as a pointer into the layout, not as a copy, and is used until the end
        // of the drive, so the layout has to outlive the change of scene.
        const auto& layout = GameContent::of(world).layout;
        for (const auto& r : layout.routes)
            if (r.code == route) layoutRoute = &r;
        if (!layoutRoute) return fail("no route \"" + route + "\"");
        // One press a frame, after the menu has had its first frames, as a hand would.
        if (time - subStart < 0.5) return;
        // Leaves 0.05 s to wait before the next press, about three frames at 60 a second, after
        // the half second before the first one.
        subStart = time - 0.45;
        std::string cap = route;
        // The cast to unsigned char is needed because toupper is undefined for negative values.
        cap[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cap[0])));
        switch (subStep++) {
            case 0:
                // Taken before anything is pressed; the closing line compares the final balance
                // with it.
                balanceBefore = Keuangan::currency;
                press("ToMap");
                return;
            case 1:
                // The button may carry the code as written or with a capital: for "abc" this tries
                // "Tujuanabc" first, then "TujuanAbc".
                if (!press("Tujuan" + route) && !press("Tujuan" + cap))
                    return fail("destination button for " + route + " not found");
                say("picked destination " + route);
                return;
            case 2:
                if (!shown("Play")) press("MapBack");  // the map may stay open over the garage
                return;
            // Steering by the left and right buttons, which feed the Horizontal axis this drives.
            case 3:
                press("ToSettings");
                return;
            case 4:
                if (!press("SetirTombol")) return fail("the steering-by-buttons option is not shown");
                say("chose steering by buttons");
                return;
            case 5:
                press("SetBack");
                return;
            default:
                break;
        }
        if (!press("Play")) return fail("the play button is not shown");
        say("pressed play on the chosen bus");
        enter(Phase::Loading, 120);
    }

    // Asks again each frame until the scene, the manager with its bus and the player with its
    // DriveVehicle are all there, since they need not appear in the same frame. Only then are the
    // pointers taken that the later phases use without owning them.
    void loading() {
        if (world.activeSceneName() != "GamePlay") return;
        auto* gm = world.findObjectOfType<GameManager>();
        SceneObject* player = world.findWithTag("Player");
        if (!gm || !gm->target || !player || !player->getComponent<DriveVehicle>()) return;
        walker = player;
        bus = gm->target.get();
        buildStops();
        say("driving scene loaded");
        if (!press("ButtonLompat")) return fail("the jump button is not shown on foot");
        say("jumped on foot");
        // From here until release() the walking and driving axes belong to the tour; the menu
        // needed only buttons.
        holdAxes();
        enter(Phase::Walk, 60);
    }

    // Merges passenger stops and cargo points into one list in driving order. With passengers at
    // 800 m, a pickup at 300 and its delivery at 1200, the order is pickup, passengers, delivery,
    // destination. The stable sort keeps a pickup ahead of its own delivery when both lie at the
    // same distance.
    void buildStops() {
        stops.clear();
        for (const auto& s : layoutRoute->stops)
            stops.push_back({StopKind::Passengers, s.distance, s.stopPoint});
        for (const auto& c : layoutRoute->cargo) {
            stops.push_back({StopKind::Pickup, c.pickup.distance, c.pickup.stopPoint});
            stops.push_back({StopKind::Delivery, c.delivery.distance, c.delivery.stopPoint});
        }
        std::stable_sort(stops.begin(), stops.end(),
                         [](const Stop& a, const Stop& b) { return a.distance < b.distance; });
        // Added after the sort, so the destination is last whatever the distances say and the list
        // is never empty.
        stops.push_back({StopKind::Destination, layoutRoute->length, layoutRoute->destination});
    }

    // Walks straight towards the door handle, its direction worked out anew each frame, until the
    // board button shows.
    void walk() {
        auto* record = bus ? bus->getComponent<CarComponents>() : nullptr;
        if (!record || !record->handleTrigger) return fail("the bus has no door handle");
        if (shown("ButtonNaik")) {
            stickH = stickV = 0;
            press("ButtonNaik");
            say("pressed the board button");
            // Boarding gets what is left of the walk's 60 s, but at least one second: a walk of 45
            // s leaves 15. The sum is done before enter() overwrites phaseStart.
            enter(Phase::Boarding, std::max(1.0, 60.0 - (time - phaseStart)));
            return;
        }
        Vector3 to = record->handleTrigger->transform().position() - walker->transform().position();
        to.y = 0;
        float d = flatLength(to);
        // Close enough: stand still and wait for the button rather than walk back and forth over
        // the spot.
        if (d < 0.3f) {
            stickH = stickV = 0;
            return;
        }
        walkStick(world, to, stickH, stickV);
    }

    void boarding() {
        auto* dv = walker->getComponent<DriveVehicle>();
        if (dv && dv->playerCarStatus == DriveVehicle::PlayerCarStatus::Sit) {
            say("boarded the bus");
            // The light switches belong to the bus: the top bar's button reaches them.
            auto* lights = bus->getComponent<BusLights>();
            // The switch is read straight after the press, so the button has to act within press()
            // itself and not a frame later.
            if (!press("ButtonLampu") || !lights || !lights->mainLights)
                return fail("the main lights did not switch on");
            say("switched the main lights on");
            // The hazards: the gauge's warning lamp lights at the display's next frame.
            if (!press("ButtonHazard") || !lights->hazard) return fail("the hazard lights did not switch on");
            // The hazards are left on for the next phase: pause() checks the lamp first and then
            // turns them off.
            enter(Phase::Pause, 10);
        }
    }

    // Esc, a second with the clock held under the pause panel, then Lanjut.
    double pausedAt = 0;
    // The first sub-step takes two frames: one with the hazards on, which checks the lamp and
    // switches them off, and one that finds the lamp dark and sends Esc. Then come the wait for
    // the panel and the second under it.
    void pause() {
        auto* input = world.system<InputSystem>();
        const KeyCode esc = *keyFromName("escape");
        if (subStep == 0) {
            if (bus->getComponent<BusLights>()->hazard) {
                if (!shown("LampuPeringatan")) return fail("the warning lamp is dark with the hazards on");
                if (!press("ButtonHazard")) return fail("the hazard button is not shown");
                say("hazards on: the gauge's warning lamp lit; hazards off");
                return;
            }
            if (shown("LampuPeringatan")) return fail("the warning lamp stays lit with the hazards off");
            if (input) input->queueEvent(InputEvent::key(InputEvent::Kind::KeyDown, esc));
            ++subStep;
        } else if (subStep == 1) {
            // The release comes a frame after the press at the earliest, so the key is down for a
            // frame. It is queued again each frame until the panel shows.
            if (input) input->queueEvent(InputEvent::key(InputEvent::Kind::KeyUp, esc));
            if (!shown("PanelPause")) return;
            pausedAt = world.clock().time();
            subStart = time;
            ++subStep;
        } else if (time - subStart >= 1.0) {
            // The tour's own time has moved on by a second here, while the world's clock must not
            // have moved beyond rounding.
            const double held = world.clock().time() - pausedAt;
            if (held > 1e-6) return fail("the game clock ran on under the pause panel");
            if (!press("ButtonLanjut")) return fail("the pause panel has no Lanjut button");
            char buf[96];
            std::snprintf(buf, sizeof buf, "paused the drive: the clock held for %.1f s, then Lanjut",
                          time - subStart);
            say(buf);
            enter(Phase::Reverse, 15);
        }
    }

    // A short roll backwards on the brake pedal: the gear sign has to read R and the speed a minus.
    std::string reverseSeen;
    void reverse() {
        auto* rb = bus->getComponent<Rigidbody>();
        // Speed along the bus's own nose, negative when rolling backwards; speed() has no sign and
        // could not tell the two apart.
        const float along = rb ? Vector3::dot(rb->velocity(), bus->transform().forward()) : 0.0f;
        if (subStep == 0) {
            pedal = -1;
            handbrake = 0;
            // About 4.3 km/h backwards, enough that a read-out in whole numbers is not still at
            // zero when it is checked.
            if (along < -1.2f) {
                const SceneObject* gear = world.find("GearSign");
                const Text* sign = gear ? gear->getComponent<Text>() : nullptr;
                const SceneObject* speedo = world.find("kecepatan");
                const Text* shownSpeed = speedo ? speedo->getComponent<Text>() : nullptr;
                if (!sign || sign->text != "R") return fail("the gear sign does not read R while reversing");
                if (!shownSpeed || shownSpeed->text.find('-') == std::string::npos)
                    return fail("the speed read-out has no minus while reversing");
                // Only the first line of the read-out; without a line break find gives npos and
                // the whole text is taken.
                reverseSeen = shownSpeed->text.substr(0, shownSpeed->text.find('\n'));
                ++subStep;
            }
        } else {
            // The pedal is let go first, because holding it would keep the bus reversing against
            // the handbrake. Under 0.1 m/s it counts as stopped.
            pedal = 0;
            handbrake = 1;
            if (std::fabs(along) < 0.1f) {
                say("reversed: gear R, speed" + reverseSeen + " km/h; stopped");
                handbrake = 0;
                enter(Phase::Drive, 400);
            }
        }
    }

    float speed() const {
        auto* rb = bus->getComponent<Rigidbody>();
        return rb ? flatLength(rb->velocity()) : 0.0f;
    }

    // The bus's place along the polyline, searched a little ahead of the last one.
    void track() {
        const auto& pts = layoutRoute->points;
        Vector3 p = bus->transform().position();
        size_t best = nearest;
        float bestD = 1e30f;
        // Looks at no more than 30 points from the last one on, for example 100 to 129. Where the
        // route passes close to itself, the bus cannot jump to a far part of it, nor slip back to
        // a point it has passed.
        for (size_t i = nearest; i < std::min(pts.size(), nearest + 30); ++i) {
            Vector3 d = pts[i].lane - p;
            float dd = d.x * d.x + d.z * d.z;
            if (dd < bestD) bestD = dd, best = i;
        }
        nearest = best;
    }
    // The first point at or beyond the distance, never one behind the bus; past the end of the
    // route it gives the last point. The points' distances have to rise along the list.
    size_t pointAt(float distance) const {
        const auto& pts = layoutRoute->points;
        size_t i = nearest;
        while (i + 1 < pts.size() && pts[i].distance < distance) ++i;
        return i;
    }

    void drive() {
        const auto& pts = layoutRoute->points;
        if (pts.size() < 2) return fail("the route has no polyline");
        track();
        const float v = speed();
        // The nearest point's distance, not the bus's exact one, so it advances in steps as wide
        // as the points are apart.
        const float s = pts[nearest].distance;
        const Stop& stop = stops[nextStop];

        // Steering: pure pursuit on the lane centre.
        const float ld = std::clamp(v * 1.1f, 7.0f, 22.0f);
        Vector3 aim = pts[pointAt(s + ld)].lane;
        // Near the stop the aim becomes the stop point itself, which need not lie on the lane
        // centre.
        if (stop.distance - s < ld) aim = stop.point;
        Vector3 to = aim - bus->transform().position();
        Quaternion rot = bus->transform().rotation();
        Vector3 fwd = rot * Vector3::forward(), right = rot * Vector3::right();
        // The aim in the bus's own frame: x to the right, z ahead. Holding z at 0.1 or more below
        // keeps the angle under 90 degrees, so an aim beside or behind gives a hard turn to its
        // side.
        float x = to.x * right.x + to.z * right.z, z = to.x * fwd.x + to.z * fwd.z;
        float alpha = std::atan2(x, std::max(z, 0.1f));
        float dist = std::max(flatLength(to), 1.0f);
        // The wheel angle of the arc through the aim. An aim 14 m ahead and 1 m to the right gives
        // about 0.061 rad, a stick of 0.10.
        float delta = std::atan(2.0f * kWheelbase * std::sin(alpha) / dist);
        steer = std::clamp(delta / kMaxSteer, -1.0f, 1.0f);

        // Speed: the curve ahead and the distance left to the next stop.
        float target = kCruise;
        // Six stretches of 10 m, each taken as an arc. A turn of 30 degrees has a radius of 19 m
        // and allows 5.9 m/s; if it starts 30 m ahead, braking on the way allows 10.3 m/s now. The
        // slowest stretch decides, but none asks for less than 4 m/s.
        for (float ahead = 10; ahead <= 60; ahead += 10) {
            float h1 = pts[pointAt(s + ahead - 10)].heading, h2 = pts[pointAt(s + ahead)].heading;
            float turn = std::fabs(wrapDegrees(h2 - h1)) * kPi / 180.0f;
            // Nearly straight, and a turn of zero would divide by zero below.
            if (turn < 1e-3f) continue;
            float radius = 10.0f / turn;
            float vCurve = std::sqrt(kLateralAccel * radius);
            float vNow = std::sqrt(vCurve * vCurve + 2 * kBrakeDecel * (ahead - 10));
            target = std::min(target, std::max(4.0f, vNow));
        }
        // The stop point itself, not the polyline's distance, decides the end of the approach.
        Vector3 toStop = stop.point - bus->transform().position();
        float along = toStop.x * fwd.x + toStop.z * fwd.z;
        // The smaller of the route's distance and the distance along the bus's nose. Once the stop
        // point is behind, the latter is negative and the target falls to zero.
        float left = std::min(stop.distance - s, along);
        // The speed from which the planned braking ends half a metre before the point: 30 m away
        // allows 8.4 m/s. The max keeps the root defined after an overshoot.
        target = std::min(target, std::sqrt(2 * kBrakeDecel * std::max(0.0f, left - 0.5f)));
        if (left < 1.5f) target = 0;

        if (static_cast<int>(time * 60) % 300 == 0)
            log::debug(
                "autoplay: {:.0f} m along, {:.1f} m/s for {:.1f}, {:.0f} m to the next stop, steer {:.2f}", s,
                v, target, left, steer);
        if (target <= 0.01f) {
            // The brake pedal also reverses, so it is let go at 0.5 m/s and the handbrake does the
            // rest. Under 0.3 m/s the bus has arrived.
            pedal = v > 0.5f ? -1.0f : 0.0f;
            handbrake = 1;
            if (v < 0.3f) {
                arrive();
            }
            return;
        }
        handbrake = 0;
        // Full pedal from 2.5 m/s off the target, less in proportion nearer to it: 1 m/s too slow
        // gives 0.4.
        float p = std::clamp(0.4f * (target - v), -1.0f, 1.0f);
        if (v < 1.0f && p < 0) p = 0;  // never into reverse
        pedal = p;
    }

    void arrive() {
        const Stop& stop = stops[nextStop];
        static const char* kinds[] = {"passenger stop", "cargo pickup", "cargo delivery", "destination"};
        char buf[96];
        std::snprintf(buf, sizeof buf, "stopped at %s %zu of %zu", kinds[static_cast<int>(stop.kind)],
                      nextStop + 1, stops.size());
        say(buf);
        // The time driven so far is set aside, while phaseStart and phaseBudget stay as they are,
        // so the drive's limit still applies during the stop.
        double spent = time - phaseStart, budget = phaseBudget;
        phase = Phase::AtStop;
        subStep = 0;
        subStart = time;
        driveSpent = spent;
        driveBudget = budget;
    }
    double driveSpent = 0, driveBudget = 400;

    // Sets phaseStart so that the elapsed time reads as it did on arrival: after 100 s of driving
    // and 8 s at the stop it goes on from 100. The destination never comes here, so nextStop stays
    // within the list.
    void resumeDriving() {
        ++nextStop;
        phase = Phase::Drive;
        phaseStart = time - driveSpent;  // the stops count against the drive's budget
        phaseBudget = driveBudget;
    }

    // Pedal and handbrake are set each frame to keep the bus standing. A button is tried every
    // frame for up to 5 s, as it may show a little after the bus has stopped.
    void atStop() {
        const Stop& stop = stops[nextStop];
        pedal = 0;
        handbrake = 1;
        const double since = time - subStart;
        auto next = [&] {
            ++subStep;
            subStart = time;
        };
        switch (stop.kind) {
            case StopKind::Passengers:
                if (subStep == 0) {
                    if (press("ButtonPenumpang")) {
                        say("pressed the passenger button");
                        next();
                    } else if (since > 5) {
                        return fail("the passenger button did not show at the stop");
                    }
                } else if (subStep == 1) {
                    // Six seconds for the passengers to board. The second press is made only if
                    // the button still shows; the drive goes on either way.
                    if (since > 6) {
                        if (press("ButtonPenumpang")) say("pressed the passenger button again");
                        say("passengers aboard");
                        resumeDriving();
                    }
                }
                return;
            case StopKind::Pickup:
            case StopKind::Delivery: {
                const char* button = stop.kind == StopKind::Pickup ? "ButtonPickup" : "ButtonPut";
                if (subStep == 0) {
                    if (press(button)) {
                        say(stop.kind == StopKind::Pickup ? "loaded the cargo" : "delivered the cargo");
                        next();
                    } else if (since > 5) {
                        return fail(std::string("the ") + button + " did not show at the cargo point");
                    }
                } else if (since > 1.5) {
                    resumeDriving();
                }
                return;
            }
            case StopKind::Destination: {
                // The hour and the light the drive ends in: a default drive ends in the day.
                char when[96] = "";
                if (const SkyTime* sky = world.findObjectOfType<SkyTime>()) {
                    // The hour with its fraction: 13.75 is printed as 13:45. Without a SkyTime the
                    // text stays empty and the arrival is reported without it.
                    const float h = sky->hourOfDay();
                    std::snprintf(when, sizeof when, " at %02d:%02d, daylight %.2f", static_cast<int>(h),
                                  static_cast<int>((h - std::floor(h)) * 60.0f), sky->daylight());
                }
                say(std::string("arrived at the destination") + when);
                enter(Phase::Finish, 20);
                return;
            }
        }
    }

    void finish() {
        pedal = 0;
        handbrake = 1;
        if (SceneObject* panel = shown("PanelFinish")) {
            // The summary the player reads before pressing finish, line by line.
            std::string summary;
            // The texts are read before the press, while the panel is still there. A missing one
            // is shown as "(none)" and does not fail the run.
            for (const char* name : {"TiketFinish", "PenumpangFinish", "BarangFinish", "TotalFinish"}) {
                const Transform* t = panel->transform().find(name);
                const Text* text = t ? t->object().getComponent<Text>() : nullptr;
                summary += (summary.empty() ? "" : " | ") + (text ? text->text : std::string("(none)"));
            }
            // Not ready yet: the next frame tries again, within the phase's 20 s.
            if (!press("ButtonFinish")) return;
            say("arrival panel: " + summary);
            say("pressed finish");
            enter(Phase::BackToMenu, 60);
        }
    }

    // The scene's name alone is not enough; its MenuManager has to exist too before the drive
    // counts as back.
    void backToMenu() {
        if (world.activeSceneName() != "GameMenu" || !world.findObjectOfType<MenuManager>()) return;
        release();
        say("back in the menu");
        char buf[96];
        std::snprintf(buf, sizeof buf, "the finish paid %d", Keuangan::currency - balanceBeforeFinish);
        say(buf);
        std::snprintf(buf, sizeof buf, "balance: %d -> %d", balanceBefore, Keuangan::currency);
        // Added directly and not through say(), so this line carries no time in front.
        lines.push_back(buf);
        if (print) std::printf("%s\n", buf), std::fflush(stdout);
        state = State::Done;
        phase = Phase::Over;
    }
};

// The Impl is built for every name, and a name that belongs to one of the three tours also makes
// that tour, which then answers all calls in place of the Impl.
Autoplay::Autoplay(World& world, std::string route) : impl_(std::make_unique<Impl>(world, std::move(route))) {
    if (impl_->route == AirfieldTour::kName) airfield_ = std::make_unique<AirfieldTour>(world);
    if (impl_->route == NpcTour::kName) npc_ = std::make_unique<NpcTour>(world);
    if (impl_->route == HeliTour::kName) heli_ = std::make_unique<HeliTour>(world);
}
Autoplay::~Autoplay() = default;

// The casts carry over the bare number, so each tour's State has to list its values in the same
// order as this class's. print is passed on before each step, so a change takes effect with the
// next one.
Autoplay::State Autoplay::step(double dt) {
    if (airfield_) airfield_->print = print;
    if (airfield_) return static_cast<State>(airfield_->step(dt));
    if (npc_) npc_->print = print;
    if (npc_) return static_cast<State>(npc_->step(dt));
    if (heli_) {
        heli_->print = print;
        return static_cast<State>(heli_->step(dt));
    }
    impl_->print = print;
    impl_->step(dt);
    return impl_->state;
}
// Asks whichever tour is running, as failure() and lines() do; the Impl's own state would stay at
// Running, since it is not stepped then.
Autoplay::State Autoplay::state() const {
    if (npc_) return static_cast<State>(npc_->state());
    if (heli_) return static_cast<State>(heli_->state());
    return airfield_ ? static_cast<State>(airfield_->state()) : impl_->state;
}
const std::string& Autoplay::failure() const {
    if (npc_) return npc_->failure();
    if (heli_) return heli_->failure();
    return airfield_ ? airfield_->failure() : impl_->failure;
}
const std::vector<std::string>& Autoplay::lines() const {
    if (npc_) return npc_->lines();
    if (heli_) return heli_->lines();
    return airfield_ ? airfield_->lines() : impl_->lines;
}

}  // namespace ak::app
