// The soak driver. Everything it keeps while running is sized up front or bounded, so that the
// heap it watches is the game's and not its own.
#include "app/Soak.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>

#include <fmt/format.h>

#include "app/Autoplay.h"
#include "app/MemoryRelease.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerHandlers.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature; both end in this one
// switch.
#define AK_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AK_SOAK_ASAN 1
#endif
#endif
#ifdef AK_SOAK_ASAN
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC's runtime has the call but ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#endif

namespace ak::app {

// Bytes the program has allocated and not yet freed, as opposed to the pages the process holds,
// which residentBytes() gives.
size_t liveHeapBytes() {
#ifdef AK_SOAK_ASAN
    // AddressSanitizer replaces malloc, so glibc's own statistics would not see the game's
    // allocations.
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 m = mallinfo2();
    // Large blocks are mapped on their own and are not part of uordblks, so the two are added.
    return m.uordblks + m.hblkhd;
#endif
}

// The second field of statm is the resident size in pages: 256 pages of 4096 bytes make 1 MB.
// Returns 0 when the file cannot be read.
size_t residentBytes() {
    std::ifstream f("/proc/self/statm");
    size_t size = 0, resident = 0;
    if (!(f >> size >> resident)) return 0;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

namespace {

constexpr double kMB = 1024.0 * 1024.0;
#ifdef AK_SOAK_ASAN
// Lets summarise() leave the resident size out of the verdict.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr size_t kMaxLogLines = 500;  // beyond this only the counts go on

// Counts what is alive right now. A world without physics or audio leaves those counts as
// SoakSample starts them. The frame time is not set here; frame() fills it in for the minute
// samples.
SoakSample takeSample(World& world, double time) {
    SoakSample s;
    s.time = time;
    s.scene = world.activeSceneName();
    s.heap = liveHeapBytes();
    s.rss = residentBytes();
    world.forEachLiveObject([&](SceneObject& o) {
        ++s.objects;
        s.components += o.components().size();
    });
    if (auto* physics = world.system<PhysicsSystem>()) {
        s.bodies = physics->bodyCount();
        s.colliders = physics->colliderCount();
    }
    if (auto* audio = world.system<AudioSystem>()) {
        s.sources = audio->sourceCount();
        s.voices = audio->voicesInUse();
    }
    s.sequences = world.scheduler().sequenceCount();
    s.invokes = world.scheduler().invokeCount();
    return s;
}

// Seeded hands on the keyboard, the mouse (as a finger), a second finger and the tilt sensor.
// Taps go to the shown controls more often than not, so menus get opened and the drive starts.
class RandomHands {
public:
    // The seed fixes the sequence of random numbers. Key names the platform does not know are left
    // out of the pool.
    RandomHands(World& world, InputSystem& input, uint32_t seed) : world_(world), input_(input), rng_(seed) {
        static const char* names[] = {"up", "down",  "left",   "right",  "w", "a",   "s",
                                      "d",  "space", "return", "escape", "t", "o",   "g",
                                      "m",  "p",     "b",      "f",      "c", "f1",  "e",
                                      "h",  "l",     "n",      "r",      "1", "tab", "backspace"};
        for (const char* n : names)
            if (auto k = keyFromName(n)) pool_.push_back(*k);
        // Reserved here so that these lists seldom allocate during the run: at most four keys are
        // held at once, while the targets can still outgrow their space on a crowded screen.
        held_.reserve(8);
        targets_.reserve(256);
    }

    // Works through one frame of input at simulated time t. Releases that are due come first, so a
    // key let go now can be pressed again in the same call.
    void step(double t) {
        for (size_t i = 0; i < held_.size();) {
            if (held_[i].until <= t) {
                input_.queueEvent(InputEvent::key(InputEvent::Kind::KeyUp, held_[i].key));
                // The last entry fills the gap and i stays put, so the moved entry is looked at
                // too. The order of held keys does not matter.
                held_[i] = held_.back();
                held_.pop_back();
            } else {
                ++i;
            }
        }
        // The odds are per frame, so the input gets denser with shorter frames: at 60 frames a
        // second, 0.06 makes about 3.6 tries a second while fewer than four keys are down.
        if (!pool_.empty() && held_.size() < 4 && chance(0.06)) {
            KeyCode k = pool_[pick(pool_.size())];
            // A key already down is not pressed again. That keeps one entry, and so one release,
            // for each press.
            bool already = std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.key == k; });
            if (!already) {
                input_.queueEvent(InputEvent::key(InputEvent::Kind::KeyDown, k));
                // Seven presses in ten are short taps, the rest are holds of up to four seconds,
                // as steering and throttle need.
                held_.push_back({k, t + (chance(0.7) ? uniform(0.05, 0.3) : uniform(0.5, 4.0))});
            }
        }

        Vector2 screen = input_.screenSize();
        if (mouse_.down) {
            if (chance(0.3))
                drag(mouse_, screen), input_.queueEvent(InputEvent::mouseMove(mouse_.pos.x, mouse_.pos.y));
            // A drag in the same frame is queued before the release, so the button comes up at the
            // last position.
            if (mouse_.until <= t) {
                input_.queueEvent(InputEvent::mouseButton(false, 0));
                mouse_.down = false;
            }
        } else if (chance(0.04)) {
            mouse_ = {true, t + (chance(0.6) ? uniform(0.05, 0.15) : uniform(0.3, 2.5)), target(screen)};
            // The move goes ahead of the press, so that the press lands on the target and not
            // where the pointer was last.
            input_.queueEvent(InputEvent::mouseMove(mouse_.pos.x, mouse_.pos.y));
            input_.queueEvent(InputEvent::mouseButton(true, 0));
        }

        // One fixed id ties the down, move and up events together as the same finger.
        constexpr int64_t kFinger = 7;
        if (finger_.down) {
            if (chance(0.3)) {
                drag(finger_, screen);
                input_.queueEvent(
                    InputEvent::touch(InputEvent::Kind::TouchMove, kFinger, finger_.pos.x, finger_.pos.y));
            }
            // One touch in ten ends as a cancel instead of a lift, so that path is exercised too.
            if (finger_.until <= t) {
                input_.queueEvent(InputEvent::touch(
                    chance(0.1) ? InputEvent::Kind::TouchCancel : InputEvent::Kind::TouchUp, kFinger));
                finger_.down = false;
            }
        } else if (chance(0.005)) {
            finger_ = {true, t + uniform(0.1, 2.0), target(screen)};
            input_.queueEvent(
                InputEvent::touch(InputEvent::Kind::TouchDown, kFinger, finger_.pos.x, finger_.pos.y));
        }

        if (chance(0.01))
            input_.queueEvent(InputEvent::tilt(static_cast<float>(uniform(-0.7, 0.7)),
                                               static_cast<float>(uniform(-1, -0.5)),
                                               static_cast<float>(uniform(-0.5, 0))));
        if (chance(0.005))
            input_.queueEvent({InputEvent::Kind::Wheel, 0, 0, static_cast<float>(uniform(-2, 2)), 0});
        // Now and then the window loses the focus with everything held.
        if (chance(0.0002)) letGo();
    }

    // Drops the driver's own records together with the held input. If held_ were kept, step()
    // would later send releases for keys that are no longer down. run() also calls this when the
    // random part ends.
    void letGo() {
        input_.queueEvent({InputEvent::Kind::ReleaseAll, 0, 0, 0, 0});
        held_.clear();
        mouse_.down = finger_.down = false;
    }

private:
    struct Held {
        KeyCode key;
        double until;
    };
    struct Pointer {
        bool down = false;
        double until = 0;
        Vector2 pos;
    };

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    // n must not be 0, as n - 1 would wrap round to a huge range; the callers test for an empty
    // list first.
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    // Moves up to 30 pixels each way and stays on the screen: on a width of 1280, x ends between 0
    // and 1279. The screen must be at least one pixel in each direction, or the clamp's bounds
    // would cross.
    void drag(Pointer& p, Vector2 screen) {
        p.pos.x = std::clamp(p.pos.x + static_cast<float>(uniform(-30, 30)), 0.0f, screen.x - 1);
        p.pos.y = std::clamp(p.pos.y + static_cast<float>(uniform(-30, 30)), 0.0f, screen.y - 1);
    }

    // In about two cases of three it aims at a control that takes presses, clicks or drags. With
    // none shown, or when the chosen point lies off the screen, it falls through to a random
    // point.
    Vector2 target(Vector2 screen) {
        if (chance(0.65)) {
            // The pointers are good for this call alone, since objects may be destroyed in the
            // next frame; the list is kept just for its memory.
            targets_.clear();
            world_.forEachLiveObject([&](SceneObject& o) {
                if (!o.activeInHierarchy() || !o.getComponent<RectTransform>()) return;
                for (const auto& c : o.components())
                    if (dynamic_cast<PointerDownHandler*>(c.get()) ||
                        dynamic_cast<PointerClickHandler*>(c.get()) ||
                        dynamic_cast<BeginDragHandler*>(c.get())) {
                        // Leaving at the first match enters an object once, so one with several
                        // handlers is no likelier to be picked.
                        targets_.push_back(&o);
                        return;
                    }
            });
            if (!targets_.empty()) {
                // Keeps away from the edges: a control at x 100 with width 200 is hit between 140
                // and 260.
                Rect r = targets_[pick(targets_.size())]->getComponent<RectTransform>()->screenBounds();
                Vector2 p{r.x + r.width * static_cast<float>(uniform(0.2, 0.8)),
                          r.y + r.height * static_cast<float>(uniform(0.2, 0.8))};
                if (p.x >= 0 && p.y >= 0 && p.x < screen.x && p.y < screen.y) return p;
            }
        }
        return {static_cast<float>(uniform(0, screen.x - 1)), static_cast<float>(uniform(0, screen.y - 1))};
    }

    World& world_;
    InputSystem& input_;
    std::mt19937 rng_;
    std::vector<KeyCode> pool_;
    std::vector<Held> held_;
    Pointer mouse_, finger_;
    std::vector<SceneObject*> targets_;
};

// Runs the whole soak and gathers its report. run(), settle() and drive() advance the world
// through frame(), which keeps the simulated clock, the timings and the minute samples in one
// place. The sample after the first drive is the baseline that summarise() measures the rest
// against.
class Runner {
public:
    Runner(World& world, const SoakOptions& o) : world_(world), o_(o) {
        // Sized now, before the warm-up sample.
        r_.minutes.reserve(static_cast<size_t>(o.minutes) + 60);  // drives may run past the end
        r_.betweenDrives.reserve(256);
        r_.drives.reserve(256);
        r_.log.reserve(kMaxLogLines);
        // Frames in a simulated minute, rounded: frames of 0.02 s give 3000. The ring has at least
        // one slot, because frame() takes its index modulo the size. dt must be above 0.
        const size_t perMinute = static_cast<size_t>(60.0 / o.dt + 0.5);
        ring_.assign(std::max<size_t>(perMinute, 1), 0.0);
    }

    // Can be called once per Runner, as the report is moved out at the end.
    SoakReport run() {
        auto* input = world_.system<InputSystem>();
        if (!input) {
            log::error("soak: the world has no input system");
            r_.problems.push_back("no input system");
            return std::move(r_);
        }
        const double total = std::max(0.0, o_.minutes) * 60.0;
        say(
            fmt::format("soak: {:.1f} simulated minutes at {:.4f} s frames, seed {}, heap {:.1f} MB rss "
                        "{:.1f} MB at the start",
                        o_.minutes, o_.dt, o_.seed, liveHeapBytes() / kMB, residentBytes() / kMB));

        // The menu as it first settles: its counts are the ones every drive must come back to.
        settle();
        r_.betweenDrives.push_back(takeSample(world_, t_));
        say(formatSample("before the drives", r_.betweenDrives.back()));

        // The drives, back to back.
        const std::vector<std::string> routes =
            o_.routes.empty() ? std::vector<std::string>{"satu"} : o_.routes;
        // At least one drive runs even with no time to spend, because it provides the warm-up
        // sample. The share is tested between drives, so with 60 minutes and a share of 0.5 a
        // drive begun at 1790 s is still finished. The routes take turns.
        for (size_t k = 0; k == 0 || t_ < total * o_.driveShare; ++k) drive(routes[k % routes.size()]);

        // Random input for the rest of the time.
        say(fmt::format("soak: random input from {:.0f} s", t_));
        RandomHands hands(world_, *input, o_.seed);
        uint64_t randomFrames = 0, playFrames = 0;
        int sceneChanges = 0;
        std::string scene = world_.activeSceneName();
        // When the drives have used up the time, this loop does not run at all and the random
        // figures stay 0.
        while (t_ < total) {
            frame([&] { hands.step(t_); });
            ++randomFrames;
            if (world_.activeSceneName() == "GamePlay") ++playFrames;
            if (world_.activeSceneName() != scene) scene = world_.activeSceneName(), ++sceneChanges;
        }
        // Held keys and pointers are released first, or they would go on acting on the menu while
        // it settles.
        hands.letGo();
        // Taken before the way back to the menu, so the settling frames do not dilute the last
        // minute.
        lastMinuteMs_ = ringMean();
        r_.randomSeconds = randomFrames * o_.dt;
        r_.randomDrivingSeconds = playFrames * o_.dt;
        r_.randomSceneChanges = sceneChanges;
        if (randomFrames > 0)
            say(fmt::format("soak: random input for {:.0f} s, {:.0f}% of it driving, {} scene changes",
                            randomFrames * o_.dt, 100.0 * playFrames / randomFrames, sceneChanges));

        // Back to the menu for a sample like the ones between drives.
        if (!world_.loadScene("GameMenu")) log::error("soak: there is no scene \"GameMenu\" to go back to");
        settle();
        r_.end = takeSample(world_, t_);
        // Entries still waiting must be counted before summarise() judges the number of errors.
        drainLog();
        summarise();
        return std::move(r_);
    }

private:
    void say(const std::string& line) {
        if (o_.print) o_.print(line);
    }

    // Runs one frame: before() supplies the input, the world advances by dt, then the clock and
    // the records follow. Time here is simulated; the wall clock serves just for the frame cost.
    template <typename F>
    void frame(F&& before) {
        before();
        // Started after before(), so the cost of making the input is not charged to the game.
        auto t0 = std::chrono::steady_clock::now();
        world_.frame(o_.dt);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        t_ += o_.dt;
        if (world_.activeSceneName() != scene_) sceneLoaded();
        ++r_.frames;
        windowMs_ += ms, ++windowFrames_;
        ring_[ringNext_] = ms;
        ringNext_ = (ringNext_ + 1) % ring_.size();
        ringFill_ = std::min(ringFill_ + 1, ring_.size());
        // Collects the first 60 simulated seconds after the warm-up: with the warm-up at 100 s,
        // the frames up to 160 s. The small margin absorbs the rounding from adding up dt.
        if (warmedUp_ && t_ <= warmUpAt_ + 60.0 + 1e-9) firstMs_ += ms, ++firstFrames_;
        // Emptying the capture every 60 frames keeps it from growing into the heap that is being
        // measured.
        if (r_.frames % 60 == 0) drainLog();
        if (t_ >= nextMinute_ * 60.0 - 1e-9) {
            SoakSample s = takeSample(world_, t_);
            s.frameMs = windowFrames_ ? windowMs_ / windowFrames_ : 0;
            windowMs_ = 0, windowFrames_ = 0;
            drainLog();
            say(formatSample(fmt::format("minute {}", nextMinute_), s) +
                fmt::format(" warnings {} errors {}", r_.warnings, r_.errors));
            // A sample beyond the reserved space is printed but not kept, since growing the list
            // would show up as heap growth.
            if (r_.minutes.size() < r_.minutes.capacity()) r_.minutes.push_back(std::move(s));
            ++nextMinute_;
        }
    }

    // Mean of the latest frames, up to a minute's worth, or fewer when the run was shorter.
    double ringMean() const {
        if (ringFill_ == 0) return 0;
        double sum = 0;
        // Walks back from the newest entry. With 4 slots and ringNext_ at 1 it reads slot 0, then
        // 3. Adding the size first keeps the unsigned index from going below zero.
        for (size_t i = 0; i < ringFill_; ++i)
            sum += ring_[(ringNext_ + ring_.size() - 1 - i) % ring_.size()];
        return sum / ringFill_;
    }

    // Each scene load measured: what the two scenes left in use, and what the release gave back.
    void sceneLoaded() {
        scene_ = world_.activeSceneName();
        ++r_.sceneLoads;
        const auto* release = world_.system<FreedMemoryRelease>();
        // The sizes are turned into doubles before subtracting, as unsigned values would wrap
        // round if the resident size had risen.
        say(fmt::format("soak: scene {} loaded at {:.0f} s: heap {:.1f} MB rss {:.1f} MB{}", scene_, t_,
                        liveHeapBytes() / kMB, residentBytes() / kMB,
                        release ? fmt::format(" ({:.1f} MB of free pages returned)",
                                              (static_cast<double>(release->residentBefore()) -
                                               static_cast<double>(release->residentAfter())) /
                                                  kMB)
                                : ""));
    }

    void settle() {
        // Rounded to whole frames: 2 s at 0.02 s is 100 frames. These frames count in the clock
        // and the timings like the rest.
        const int n = static_cast<int>(o_.settleSeconds / o_.dt + 0.5);
        for (int i = 0; i < n; ++i) frame([] {});
    }

    // Plays one route with the autoplay, records how it ended and takes a sample in the menu
    // afterwards. A failure does not stop the soak; it is noted for the verdict and the next drive
    // follows.
    void drive(const std::string& route) {
        const double start = t_;
        Autoplay autoplay(world_, route);
        // Its lines are reported just for a failed drive; a finished one shows its last line.
        autoplay.print = false;
        // The autoplay's own budgets end it well before this.
        const uint64_t cap = r_.frames + static_cast<uint64_t>(30 * 60 / o_.dt);
        // The limit is half an hour of simulated time, 90000 frames at 0.02 s. The frame in which
        // the autoplay reports its end is still run.
        bool running = true;
        while (running && r_.frames < cap)
            frame([&] { running = autoplay.step(o_.dt) == Autoplay::State::Running; });
        std::string line;
        if (autoplay.state() == Autoplay::State::Done) {
            line = route + ": done in " + fmt::format("{:.0f} s, ", t_ - start) + autoplay.lines().back();
        } else {
            // A drive stopped by the limit is still in the running state and has no failure text
            // of its own.
            std::string why =
                autoplay.state() == Autoplay::State::Failed ? autoplay.failure() : "never ended";
            line = route + ": FAILED: " + why;
            // Kept apart from r_.drives, which stops at its reserved size, so that no failure is
            // lost to the verdict.
            r_.driveFailures.push_back(line);
            for (const auto& l : autoplay.lines()) say("soak:   " + l);
            // The next drive starts from the menu whatever this one left.
            if (world_.activeSceneName() != "GameMenu" && !world_.loadScene("GameMenu"))
                log::error("soak: there is no scene \"GameMenu\" to go back to");
        }
        if (r_.drives.size() < r_.drives.capacity()) r_.drives.push_back(line);
        say("soak: drive " + std::to_string(r_.drives.size()) + " " + line);
        // Lets the scene finish loading and its passing objects go; a sample taken at once would
        // not compare with the others.
        settle();
        SoakSample s = takeSample(world_, t_);
        say(formatSample("between drives", s));
        if (r_.betweenDrives.size() < r_.betweenDrives.capacity()) r_.betweenDrives.push_back(s);
        if (!warmedUp_) {
            // The first drive has filled every cache a drive fills; growth counts from here.
            warmedUp_ = true;
            warmUpAt_ = t_;
            r_.warmUp = s;
        }
    }

    // Takes over the captured entries and empties the capture. Entries are stamped with the time
    // of this call, so a line may have been logged up to 60 frames earlier than its time says.
    void drainLog() {
        auto entries = capture_.entries();
        capture_.clear();
        for (auto& e : entries) {
            // Lower levels are dropped without being counted.
            if (e.level != log::Level::Warning && e.level != log::Level::Error) continue;
            const bool error = e.level == log::Level::Error;
            (error ? r_.errors : r_.warnings)++;
            // The counts go on past this limit, so the verdict does not depend on how many texts
            // were kept.
            if (r_.log.size() < kMaxLogLines) r_.log.push_back({t_, error, std::move(e.text)});
        }
    }

    // Works out the growth and timings, prints them, then collects the problems. An empty problem
    // list is what passing means.
    void summarise() {
        // Signed, so that a heap that shrank shows as negative growth: from 100 MB to 98 MB is -2
        // MB.
        r_.heapGrowth = static_cast<long long>(r_.end.heap) - static_cast<long long>(r_.warmUp.heap);
        r_.rssGrowth = static_cast<long long>(r_.end.rss) - static_cast<long long>(r_.warmUp.rss);
        r_.firstMinuteMs = firstFrames_ ? firstMs_ / firstFrames_ : 0;
        r_.lastMinuteMs = lastMinuteMs_;
        // 2.0 ms at first and 2.5 ms at the end give 1.25. The ratio is reported but adds no
        // problem; 0 means that no frame was timed in the first minute.
        r_.frameRatio = r_.firstMinuteMs > 0 ? r_.lastMinuteMs / r_.firstMinuteMs : 0;

        say(formatSample("warm-up", r_.warmUp));
        say(formatSample("end", r_.end));
        say(
            fmt::format("soak: growth after warm-up: heap {:+.2f} MB, rss {:+.2f} MB (goals under {:.1f} and "
                        "{:.1f} MB), {} scene loads",
                        r_.heapGrowth / kMB, r_.rssGrowth / kMB, o_.heapGrowthLimit / kMB,
                        o_.rssGrowthLimit / kMB, r_.sceneLoads));
        say(fmt::format(
            "soak: frame time first minute after warm-up {:.3f} ms, last minute {:.3f} ms, ratio {:.2f}",
            r_.firstMinuteMs, r_.lastMinuteMs, r_.frameRatio));
        say(fmt::format("soak: {} frames, {} drives ({} failed), {} warning and {} error lines", r_.frames,
                        r_.drives.size(), r_.driveFailures.size(), r_.warnings, r_.errors));
        for (const auto& l : r_.log)
            say(fmt::format("soak: at {:.1f} s {}: {}", l.time, l.error ? "error" : "warning", l.text));

        // Growth equal to the limit already fails. A shrinking heap passes, because the limit is
        // compared as a signed number too.
        if (r_.heapGrowth >= static_cast<long long>(o_.heapGrowthLimit))
            r_.problems.push_back(fmt::format("the heap grew {:.2f} MB after warm-up", r_.heapGrowth / kMB));
        // Under AddressSanitizer the resident size is mostly its shadow and quarantine, not the game's.
        if (!kSanitized && r_.rssGrowth >= static_cast<long long>(o_.rssGrowthLimit))
            r_.problems.push_back(
                fmt::format("the resident size grew {:.2f} MB after warm-up", r_.rssGrowth / kMB));
        // A single error line fails the run, while warnings are just reported.
        if (r_.errors > 0) r_.problems.push_back(fmt::format("{} error line(s)", r_.errors));
        for (const auto& f : r_.driveFailures) r_.problems.push_back("drive " + f);
        // Pointers avoid copying the samples; betweenDrives must not grow while they are in use.
        // The list also holds the sample from before the drives, so the untouched menu has to
        // match the one after the first drive.
        std::vector<const SoakSample*> menus;
        for (const auto& s : r_.betweenDrives) menus.push_back(&s);
        menus.push_back(&r_.end);
        for (const SoakSample* m : menus)
            if (const SoakSample& s = *m; s.objects != r_.warmUp.objects ||
                                          s.components != r_.warmUp.components ||
                                          s.bodies != r_.warmUp.bodies) {
                r_.problems.push_back(
                    fmt::format("the menu held {} objects, {} components, {} bodies at {:.0f} s "
                                "against {}, {}, {} after the first drive",
                                s.objects, s.components, s.bodies, s.time, r_.warmUp.objects,
                                r_.warmUp.components, r_.warmUp.bodies));
                // One mismatch is enough: a leak would repeat the same message for the drives
                // after it.
                break;
            }
        if (r_.problems.empty()) say("soak: passed");
        for (const auto& p : r_.problems) say("soak: FAILED: " + p);
    }

    World& world_;
    // A reference, so the options must outlive the Runner; runSoak() uses it up within one call.
    const SoakOptions& o_;
    SoakReport r_;
    // Read from world_, which must therefore stay declared above it. Starting from the current
    // scene keeps that scene from being counted as a load.
    std::string scene_ = world_.activeSceneName();
    log::Capture capture_;
    double t_ = 0;
    int nextMinute_ = 1;
    double windowMs_ = 0;
    uint64_t windowFrames_ = 0;
    std::vector<double> ring_;
    size_t ringNext_ = 0, ringFill_ = 0;
    bool warmedUp_ = false;
    double warmUpAt_ = 0;
    double firstMs_ = 0;
    uint64_t firstFrames_ = 0;
    double lastMinuteMs_ = 0;
};

}  // namespace

// The frame time appears just where it was measured, which is in the minute samples; the others
// leave that part out.
std::string formatSample(std::string_view label, const SoakSample& s) {
    return fmt::format(
        "soak: {} heap {:.1f} MB rss {:.1f} MB objects {} components {} bodies {} colliders {} sources {} "
        "voices {} sequences {} invokes {}{} scene {} (at {:.0f} s)",
        label, s.heap / kMB, s.rss / kMB, s.objects, s.components, s.bodies, s.colliders, s.sources, s.voices,
        s.sequences, s.invokes, s.frameMs > 0 ? fmt::format(" frame {:.2f} ms", s.frameMs) : "", s.scene,
        s.time);
}

SoakReport runSoak(World& world, const SoakOptions& options) {
    return Runner(world, options).run();
}

}  // namespace ak::app
