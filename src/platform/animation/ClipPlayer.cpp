// Playing one clip at a time on an object's transforms.
#include "platform/animation/ClipPlayer.h"

#include <cmath>

#include "platform/animation/AnimationTypes.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

namespace ak {

// Plays one clip at a time on the transforms of its object. play() picks a clip by name and resets
// the clock; advance() moves the clock, gathers the events passed, samples the curves into a pose,
// applies it and then calls the events on the object's components. The playing flag, the current
// clip and the time are shared by these methods, and one set of warning keys keeps messages from
// repeating.
void ClipPlayer::reflect(TypeBuilder<ClipPlayer>& t) {
    t.field("clips", &ClipPlayer::clips)
        .field("clip", &ClipPlayer::clip)
        .field("playAutomatically", &ClipPlayer::playAutomatically)
        .field("wrapMode", &ClipPlayer::wrapMode)
        .field("speed", &ClipPlayer::speed)
        .opArg("Play", &ClipPlayer::playNamed)
        .op("Stop", &ClipPlayer::stopAll);
}

// Replacing a clip does not touch current_, so one already playing runs on in its old form, and
// play() with the same name does not switch it.
void ClipPlayer::addClip(ClipPtr c) {
    if (!c) return;
    for (ClipPtr& existing : clips)
        if (existing && existing->name == c->name) {
            existing = std::move(c);
            return;
        }
    clips.push_back(std::move(c));
}

ClipPtr ClipPlayer::getClip(std::string_view n) const {
    for (const ClipPtr& c : clips)
        if (c && c->name == n) return c;
    return nullptr;
}

bool ClipPlayer::play(std::string_view n) {
    // Playing the running clip again does not restart it; rewind() does that.
    if (playing_ && current_ && current_->name == n) return true;
    ClipPtr c = getClip(n);
    if (!c) {
        if (warned_.insert(std::string(n)).second)
            log::warning("ClipPlayer on \"{}\": no clip \"{}\"; play() ignored", name(), n);
        return false;
    }
    // Reached only when the clip exists, so a failed play() leaves the current clip running.
    current_ = std::move(c);
    time_ = 0;
    playing_ = true;
    entered_ = true;
    return true;
}

bool ClipPlayer::play() {
    if (clip.empty()) {
        if (warned_.insert("").second)
            log::warning("ClipPlayer on \"{}\": no default clip; play() ignored", name());
        return false;
    }
    return play(clip);
}

// current_ stays set, but advance() now returns before it writes a pose.
void ClipPlayer::stop() {
    playing_ = false;
    time_ = 0;
}

void ClipPlayer::stop(std::string_view n) {
    if (current_ && current_->name == n) stop();
}

// Does not start a stopped clip. Setting entered_ lets events at time 0 fire again.
void ClipPlayer::rewind() {
    time_ = 0;
    entered_ = true;
}

bool ClipPlayer::isPlaying(std::string_view n) const {
    return playing_ && current_ && current_->name == n;
}

// The static empty string gives the returned reference something lasting to refer to when nothing
// plays.
const std::string& ClipPlayer::playingClip() const {
    static const std::string none;
    return playing_ && current_ ? current_->name : none;
}

// The wrap mode overrides the clip; only a mode other than Loop and Once leaves the choice to the
// clip's own flag.
bool ClipPlayer::loops() const {
    if (wrapMode == Wrap::Loop) return true;
    if (wrapMode == Wrap::Once) return false;
    return current_ && current_->loop;
}

void ClipPlayer::onEnable() {
    AnimatedComponent::onEnable();
    if (playAutomatically && !autoPlayed_ && !clip.empty()) {
        // Set before play(), so automatic playing is tried once and disabling and enabling the
        // component does not restart the clip.
        autoPlayed_ = true;
        play(clip);
    }
}

void ClipPlayer::advance(float dt) {
    if (!playing_ || !current_) return;
    // A NaN added to time_ would stay there for every later step, so the step is skipped.
    if (!std::isfinite(dt) || !std::isfinite(speed)) {
        if (warned_.insert("\x01speed").second)
            log::warning("ClipPlayer on \"{}\": frame time {} x speed {} is not a finite step; holding still",
                         name(), dt, speed);
        return;
    }
    ClipPtr c = current_;  // held: an event may play another clip
    const double length = c->length;
    const double prev = time_;
    const bool entered = entered_;
    entered_ = false;
    time_ += static_cast<double>(dt) * speed;
    const bool loop = loops();
    bool finished = false;
    // The time stops exactly at the end, and playing_ is cleared only after the pose is applied,
    // so the last frame is shown.
    if (!loop && time_ >= length) {
        time_ = length;
        finished = true;
    } else if (!loop && time_ < 0) {
        time_ = 0;
    }

    // Events passed in this step, each loop round included.
    events_.clear();
    // A step backwards fires no events.
    if (!c->events.empty() && time_ >= prev) {
        // The start of the step is excluded, since the previous step covered it, except on the
        // first step after play() or rewind(), where an event at time 0 must count.
        auto passed = [&](double t) { return (entered ? t >= prev : t > prev) && t <= time_; };
        double k1 = loop ? std::floor(time_ / length) : 0.0;
        // Covers at most five rounds in one step. With a length of 1, a step from 0.75 to 1.25
        // checks rounds 0 and 1, so events at 0.9 and 0.1 both fire; a step from 0.5 to 10.5
        // checks only rounds 6 to 10.
        double k0 = loop ? std::max(std::floor(prev / length), k1 - 4.0) : 0.0;
        for (double k = k0; k <= k1; k += 1.0)
            for (const AnimationEvent& e : c->events)
                if (passed(k * length + e.time)) events_.push_back(e.function);
    }
    // Wrapped only now, because the event search needs the unwrapped time; 1.25 becomes 0.25.
    if (loop && time_ >= length) time_ = std::fmod(time_, length);

    bindings_.clear(pose_);
    const std::vector<int>& curves = bindings_.bind(c, transform(), *this);
    bindings_.sample(*c, curves, c->clipTime(time_ / length, loop), pose_);
    bindings_.apply(pose_);
    if (finished) playing_ = false;

    // Events run last, so handlers see the new pose, and a play() made by a handler is not undone
    // by the finished flag above.
    for (const std::string& fn : events_) {
        auto comps = object().components();
        bool handled = false;
        for (const auto& comp : comps)
            if (comp && !comp->isDestroyed() && comp->call(fn)) handled = true;
        // The prefix keeps event names apart from clip names in the shared set.
        if (!handled && warned_.insert("\x02" + fn).second)
            log::warning(
                "ClipPlayer on \"{}\": clip event \"{}\" finds no operation of that name on the object",
                name(), fn);
    }
}

}  // namespace ak
