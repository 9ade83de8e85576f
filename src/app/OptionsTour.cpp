/*
 * Plays a fixed list of steps against the running menu, each one an input followed by a check of
 * what the screen shows and what the settings hold. The constructor builds the list, and step()
 * moves through it over several frames, using next_, acted_ and wait_ to remember where it stands.
 * Input goes in as button clicks or queued key events, and results are read back by object name
 * from the world. The steps build on each other, so their order matters: the throttle key can be
 * captured once the key panel is open. The first failed check ends the tour.
 */
#include "app/OptionsTour.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/OptionsScreen.h"
#include "app/UiKit.h"
#include "menu/MenuManager.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ak::app {

namespace {
// Frames between a step's input and its check: a click acts at once, a key on the next sample,
// a language change after the menu is rebuilt at the end of the frame.
constexpr int kSettle = 3;
}  // namespace

OptionsTour::OptionsTour(World& world) : world_(world) {
    buildSteps();
}

// Keeps the line in lines_ even when print is off. The stamp is the time step() has added up, so
// 12.5 seconds gives "[   12.50 s] ".
void OptionsTour::say(const std::string& line) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%8.2f s] ", time_);
    lines_.push_back(stamp + line);
    if (print) std::printf("%s\n", lines_.back().c_str()), std::fflush(stdout);
}

// One step takes five calls: one to act, three that count wait_ down, and one to check. As a call
// comes before its frame, four frames run between the input and its check.
OptionsTour::State OptionsTour::step(double dt) {
    // Once done or failed, further calls change nothing and the clock stands still.
    if (state_ != State::Running) return state_;
    time_ += dt;
    if (wait_ > 0) {
        --wait_;
        return state_;
    }
    // Done is reported on the call after the last step's check, not by that check itself.
    if (next_ >= steps_.size()) {
        state_ = State::Done;
        return state_;
    }
    Step& s = steps_[next_];
    // A step without an input, such as the first, still goes through the wait before it is
    // checked.
    if (!acted_) {
        if (s.act) s.act();
        acted_ = true;
        wait_ = kSettle;
        return state_;
    }
    const std::string why = s.why ? s.why() : std::string();
    // An empty reason means success. Otherwise the step's name is put in front, as in "graphics
    // high: Graphic not stored", and next_ stays on the failed step.
    if (!why.empty()) {
        failure_ = s.what + ": " + why;
        state_ = State::Failed;
        say("FAILED: " + failure_);
        return state_;
    }
    say(s.what);
    ++next_;
    acted_ = false;
    return state_;
}

// The helpers are copied into the steps and hold the world by reference, so the world must outlive
// the tour. Objects are looked up again at each use, because a language change rebuilds the menu
// and a kept pointer would dangle.
void OptionsTour::buildSteps() {
    World& w = world_;
    auto shown = [&w](const std::string& name) -> SceneObject* {
        SceneObject* o = w.find(name);
        return o && o->activeInHierarchy() ? o : nullptr;
    };
    // A missing or hidden button is passed over silently here; the step's own check then reports
    // the failure.
    auto click = [shown](const std::string& name) {
        if (SceneObject* o = shown(name))
            if (Button* b = o->getComponent<Button>()) b->click();
    };
    // The name must be one that keyFromName knows. Press and release are queued together, so the
    // key is not left held for the next step.
    auto key = [&w](const char* name) {
        auto* input = w.system<InputSystem>();
        if (!input) return;
        input->queueEvent(InputEvent::key(InputEvent::Kind::KeyDown, *keyFromName(name)));
        input->queueEvent(InputEvent::key(InputEvent::Kind::KeyUp, *keyFromName(name)));
    };
    // A missing store and a missing value both read as empty, which the key steps take as "still
    // the default".
    auto stored = [&w](const char* k) {
        auto* s = w.service<SettingsStore>();
        return s ? s->getString(k, "") : std::string();
    };
    // -1 marks a value that was never stored, as 0 is a real choice for volume and fullscreen.
    auto storedInt = [&w](const char* k) {
        auto* s = w.service<SettingsStore>();
        return s ? s->getInt(k, -1) : -1;
    };
    // The row's button of this choice is the one lit, and the game stored what it should.
    auto lit = [shown](const std::string& name) -> std::string {
        SceneObject* o = shown(name);
        Image* img = o ? o->getComponent<Image>() : nullptr;
        if (!img) return name + " is not shown";
        return img->color == uikit::kGreen ? "" : name + " is not shown as chosen";
    };
    auto textIs = [shown](const std::string& name, const std::string& want) -> std::string {
        SceneObject* o = shown(name);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        if (!t) return name + " is not shown";
        return t->text == want ? "" : name + " reads '" + t->text + "', not '" + want + "'";
    };
    // Shared, because the input writes it and the check reads it later from a separate copy of the
    // lambda.
    auto volumeBefore = std::make_shared<int>(100);
    // Gives the first reason that is not empty. All the checks have already run by then, as they
    // are arguments.
    auto all = [](std::initializer_list<std::string> whys) {
        for (const std::string& s : whys)
            if (!s.empty()) return s;
        return std::string();
    };

    steps_ = {
        {"menu shown", {}, [shown] { return shown("CanvasGarage") ? "" : "the garage is not shown"; }},
        {"options opened with O", [key] { key("o"); },
         [shown] { return shown("CanvasSettings") ? "" : "the options did not open"; }},
        {"steering by buttons", [click] { click("SetirTombol"); },
         [=] {
             return all({lit("SetirTombol"), stored("Setir") == "Tombol" ? "" : "Setir not stored"});
         }},
        {"graphics high", [click] { click("GraphicHigh"); },
         [=] {
             return all({lit("GraphicHigh"), stored("Graphic") == "High" ? "" : "Graphic not stored"});
         }},
        {"traffic light", [click] { click("TrafficLow"); },
         [=] {
             return all({lit("TrafficLow"), stored("Traffic") == "Low" ? "" : "Traffic not stored"});
         }},
        {"master volume down a step",
         [click, volumeBefore, storedInt] {
             *volumeBefore = storedInt("VolumeMaster") < 0 ? 100 : storedInt("VolumeMaster");
             click("VolumeMasterDown");
         },
         [=] {
             // Nothing stored counts as 100, so the step wants 90; from 5 it wants 0, not -5.
             const int want = std::max(0, *volumeBefore - 10);
             return all({textIs("VolumeMasterValue", std::to_string(want) + "%"),
                         storedInt("VolumeMaster") == want ? "" : "not stored"});
         }},
        {"frame cap 30", [click] { click("FrameCap30"); },
         [=, &w] {
             // Looks at the live desktop options rather than the store, so without that service
             // the step fails.
             auto* desk = w.service<DesktopOptions>();
             return all({lit("FrameCap30"), desk && desk->frameCap == 30 ? "" : "the cap was not applied"});
         }},
        {"fullscreen on", [click] { click("Fullscreen1"); },
         [=] {
             return all({lit("Fullscreen1"), storedInt("Fullscreen") == 1 ? "" : "not stored"});
         }},
        {"fullscreen off", [click] { click("Fullscreen0"); }, [=] { return lit("Fullscreen0"); }},
        {"key panel opened", [click] { click("ShowKeys"); },
         [shown] { return shown("CanvasKeys") ? "" : "the key panel did not open"; }},
        {"throttle waits for a key", [click] { click("KeyThrottle"); },
         [=] { return textIs("KeyThrottleLabel", "Tekan tombol..."); }},
        {"the strobe's K refused", [key] { key("k"); },
         [=] { return stored("KeyThrottle").empty() ? "" : "K was taken"; }},
        {"throttle moved to U", [key] { key("u"); },
         [=] {
             // No new click comes before this key, so the capture has to be still waiting after
             // the refused K.
             return all({textIs("KeyThrottleLabel", "u"), stored("KeyThrottle") == "u" ? "" : "not stored"});
         }},
        {"keys back to their defaults", [click] { click("ResetKeys"); },
         [=] {
             return all(
                 {textIs("KeyThrottleLabel", "w"), stored("KeyThrottle").empty() ? "" : "still stored"});
         }},
        {"key panel closed", [click] { click("HideKeys"); },
         [shown] { return shown("CanvasKeys") ? "the key panel is still open" : ""; }},
        {"English chosen", [click] { click("Languageen"); },
         [=] {
             // The caption is compared as well, which proves the rebuilt menu uses the new
             // language and not merely that the code was stored.
             return all({shown("CanvasSettings") ? "" : "the options did not open again",
                         textIs("CapSetir", "Steering"), stored("Language") == "en" ? "" : "not stored"});
         }},
        {"Indonesian again", [click] { click("Languageid"); }, [=] { return textIs("CapSetir", "Kemudi"); }},
        {"back to the garage with Esc", [key] { key("escape"); },
         [shown] {
             return shown("CanvasGarage") && !shown("CanvasSettings") ? "" : "the garage is not back";
         }},
    };
}

}  // namespace ak::app
