// The animator's state machine: parameters, playing states, advancing time and taking
// transitions, then the pose and the clip events. Inverse kinematics is in AnimatorIK.cpp.
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationTypes.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

namespace ak {

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller).field("speed", &Animator::speed);
}

// The key names the fault and the text describes it, so a call repeated every frame logs once even
// when its numbers change. Only the first text for a key is seen.
void Animator::warnOnce(const std::string& key, std::string_view text) const {
    if (warned_.insert(key).second) log::warning("Animator on \"{}\": {}", name(), text);
}

// Binds the controller on first use and whenever the field points to another one; the public calls
// go through here before they touch params_ or layers_. A new controller starts from its defaults:
// parameter values, playing states and layer weights of the old one are gone. The pose side is not
// reset here but in advance.
const AnimatorController* Animator::ready() const {
    const AnimatorController* c = controller.get();
    if (c == bound_) return c;
    if (c && !c->finalized()) controller->finalize();
    // Recorded even when null, so that removing the controller also empties the parameters and
    // layers below.
    bound_ = c;
    params_.clear();
    layers_.clear();
    if (!c) return nullptr;
    for (const AnimatorParameter& p : c->parameters) {
        ParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        params_.push_back(v);
    }
    for (size_t i = 0; i < c->layers.size(); ++i) {
        const AnimatorLayer& l = c->layers[i];
        LayerRun r;
        // A default state out of range is pulled in: with three states, 5 becomes 2 and -1 becomes
        // 0.
        r.state = std::clamp(l.defaultState, 0, std::max(0, static_cast<int>(l.states.size()) - 1));
        r.weight = i == 0 ? 1.0f : l.defaultWeight;
        layers_.push_back(r);
    }
    return c;
}

// ---- parameters ----

int Animator::param(std::string_view n, ParameterType type, const char* op, bool orTrigger) const {
    // Returns the index into params_, which runs parallel to the controller's parameters, or -1
    // after a warning. The warning key holds the name but not the operation, so setting and
    // reading one missing parameter logs once.
    const AnimatorController* c = ready();
    if (!c) {
        warnOnce("controller", fmt::format("has no controller; {}(\"{}\") ignored", op, n));
        return -1;
    }
    int i = c->findParameter(n);
    if (i < 0) {
        warnOnce("param:" + std::string(n),
                 fmt::format("no parameter \"{}\" in controller \"{}\"; {}() ignored", n, c->name, op));
        return -1;
    }
    ParameterType actual = c->parameters[static_cast<size_t>(i)].type;
    // Bools and triggers both keep their value in b, so a reader may accept either; setters leave
    // orTrigger off and stay strict.
    if (actual != type && !(orTrigger && actual == ParameterType::Trigger)) {
        warnOnce("kind:" + std::string(n),
                 fmt::format("parameter \"{}\" is a {}, not a {}; {}() ignored", n, parameterTypeName(actual),
                             parameterTypeName(type), op));
        return -1;
    }
    return i;
}

void Animator::setBool(std::string_view n, bool v) {
    if (int i = param(n, ParameterType::Bool, "setBool"); i >= 0) params_[static_cast<size_t>(i)].b = v;
}

void Animator::setInteger(std::string_view n, int v) {
    if (int i = param(n, ParameterType::Int, "setInteger"); i >= 0) params_[static_cast<size_t>(i)].i = v;
}

void Animator::setFloat(std::string_view n, float v) {
    int i = param(n, ParameterType::Float, "setFloat");
    if (i < 0) return;
    // A NaN stored here would make comparisons in conditionsHold fail silently and stop states
    // whose speed it scales. The previous value stands.
    if (!std::isfinite(v)) {
        warnOnce("nan:" + std::string(n),
                 fmt::format("setFloat(\"{}\", {}) ignored: not a finite number", n, v));
        return;
    }
    params_[static_cast<size_t>(i)].f = v;
}

// The trigger stays set until a transition that lists it starts, or resetTrigger clears it; it
// does not expire after a frame.
void Animator::setTrigger(std::string_view n) {
    if (int i = param(n, ParameterType::Trigger, "setTrigger"); i >= 0)
        params_[static_cast<size_t>(i)].b = true;
}

void Animator::resetTrigger(std::string_view n) {
    if (int i = param(n, ParameterType::Trigger, "resetTrigger"); i >= 0)
        params_[static_cast<size_t>(i)].b = false;
}

bool Animator::getBool(std::string_view n) const {
    int i = param(n, ParameterType::Bool, "getBool", true);
    return i >= 0 && params_[static_cast<size_t>(i)].b;
}

int Animator::getInteger(std::string_view n) const {
    int i = param(n, ParameterType::Int, "getInteger");
    return i >= 0 ? params_[static_cast<size_t>(i)].i : 0;
}

float Animator::getFloat(std::string_view n) const {
    int i = param(n, ParameterType::Float, "getFloat");
    return i >= 0 ? params_[static_cast<size_t>(i)].f : 0.0f;
}

// A query without warnings for a missing parameter, so callers can probe before they set.
bool Animator::hasParameter(std::string_view n) const {
    const AnimatorController* c = ready();
    return c && c->findParameter(n) >= 0;
}

// ---- states ----

int Animator::resolveLayer(std::string_view state, int layer, int& stateIndex) const {
    // Returns the layer and fills stateIndex, or returns -1 after a warning. Layer -1 means the
    // first layer, from the base up, that has the state.
    const AnimatorController* c = ready();
    if (!c) {
        warnOnce("controller", fmt::format("has no controller; play(\"{}\") ignored", state));
        return -1;
    }
    if (layer == -1) {
        for (size_t li = 0; li < c->layers.size(); ++li)
            if ((stateIndex = c->layers[li].findState(state)) >= 0) return static_cast<int>(li);
        warnOnce("state:" + std::string(state),
                 fmt::format("no state \"{}\" in any layer; play() ignored", state));
        return -1;
    }
    if (layer < 0 || layer >= static_cast<int>(c->layers.size())) {
        warnOnce("layer:" + std::to_string(layer),
                 fmt::format("has no layer {}; play(\"{}\") ignored", layer, state));
        return -1;
    }
    stateIndex = c->layers[static_cast<size_t>(layer)].findState(state);
    if (stateIndex < 0) {
        warnOnce(fmt::format("state:{}@{}", state, layer),
                 fmt::format("no state \"{}\" in layer \"{}\"; play() ignored", state,
                             c->layers[static_cast<size_t>(layer)].name));
        return -1;
    }
    return layer;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    int si = -1;
    int li = resolveLayer(state, layer, si);
    if (li >= 0) playOn(li, si, normalizedTime);
}

void Animator::play(int hash, int layer, float normalizedTime) {
    const AnimatorController* c = ready();
    if (!c) {
        warnOnce("controller", fmt::format("has no controller; play({}) ignored", hash));
        return;
    }
    // A layer that does not exist matches nothing in this loop and ends in the same warning as an
    // unknown hash.
    for (size_t li = 0; li < c->layers.size(); ++li) {
        if (layer != -1 && static_cast<int>(li) != layer) continue;
        int si = c->layers[li].findStateHash(hash);
        if (si >= 0) {
            playOn(static_cast<int>(li), si, normalizedTime);
            return;
        }
    }
    warnOnce(fmt::format("hash:{}@{}", hash, layer),
             fmt::format("no state with hash {} in layer {}; play() ignored", hash, layer));
}

// Jumps straight to a state without a blend; the indices must already be checked. With kFromStart
// a repeated request is harmless: calling play for the current state each frame does not restart
// it. Any other time forces a restart at that point.
void Animator::playOn(int li, int si, float nt) {
    if (std::isnan(nt) || nt == std::numeric_limits<float>::infinity()) {
        warnOnce("time",
                 fmt::format("play() at normalized time {} is not a time; playing from the start", nt));
        nt = 0.0f;
    }
    LayerRun& r = layers_[static_cast<size_t>(li)];
    if (nt == kFromStart) {
        // The blend under way goes on undisturbed.
        if (r.next == si) return;  // already on the way there
        if (r.state == si) {
            r.next = -1;  // stay, and stop leaving
            return;
        }
        nt = 0.0f;
    }
    r.state = si;
    r.time = nt;
    // Marks the starting time as not yet played, so a clip event or exit time exactly there still
    // counts in the next step.
    r.entered = true;
    // Drops a transition in progress; otherwise the next step would go on blending towards its
    // target.
    r.next = -1;
}

void Animator::setNormalizedTime(int layer, float t) {
    const AnimatorController* c = ready();
    if (!c || layer < 0 || layer >= static_cast<int>(layers_.size())) {
        warnOnce("layer:" + std::to_string(layer),
                 fmt::format("has no layer {}; setNormalizedTime() ignored", layer));
        return;
    }
    if (!std::isfinite(t)) {
        warnOnce("time", fmt::format("setNormalizedTime({}) is not a time; ignored", t));
        return;
    }
    // Goes through playOn, so it also ends a running transition and counts as a fresh entry.
    playOn(layer, layers_[static_cast<size_t>(layer)].state, t);
}

// During a transition this still describes the state being left; nextStateInfo has the one being
// entered.
AnimatorStateInfo Animator::currentStateInfo(int layer) const {
    AnimatorStateInfo info;
    const AnimatorController* c = ready();
    if (!c || layer < 0 || layer >= static_cast<int>(layers_.size())) {
        warnOnce("layer:" + std::to_string(layer),
                 fmt::format("has no layer {}; its state info is empty", layer));
        return info;
    }
    const LayerRun& r = layers_[static_cast<size_t>(layer)];
    const AnimatorState& s = c->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(r.state)];
    info.valid = true;
    info.name = s.name;
    info.fullPath = s.fullPath;
    info.nameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    // Not wrapped for looping states: 2.25 means a quarter into the third cycle.
    info.normalizedTime = static_cast<float>(r.time);
    info.length = s.length;
    info.speed = stateSpeed(s);
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::nextStateInfo(int layer) const {
    AnimatorStateInfo info;
    const AnimatorController* c = ready();
    if (!c || layer < 0 || layer >= static_cast<int>(layers_.size())) {
        warnOnce("layer:" + std::to_string(layer),
                 fmt::format("has no layer {}; its state info is empty", layer));
        return info;
    }
    const LayerRun& r = layers_[static_cast<size_t>(layer)];
    // Outside a transition there is no next state, and the info goes back as constructed.
    if (r.next < 0) return info;
    const AnimatorState& s = c->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(r.next)];
    info.valid = true;
    info.name = s.name;
    info.fullPath = s.fullPath;
    info.nameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.normalizedTime = static_cast<float>(r.nextTime);
    info.length = s.length;
    info.speed = stateSpeed(s);
    info.loop = s.loop;
    return info;
}

bool Animator::isInTransition(int layer) const {
    // Called for its effect: it fills layers_ for a controller that has not been used yet.
    ready();
    return layer >= 0 && layer < static_cast<int>(layers_.size()) &&
           layers_[static_cast<size_t>(layer)].next >= 0;
}

bool Animator::hasState(int layer, std::string_view state) const {
    const AnimatorController* c = ready();
    if (!c) return false;
    if (layer == -1) {
        for (const AnimatorLayer& l : c->layers)
            if (l.findState(state) >= 0) return true;
        return false;
    }
    return layer >= 0 && layer < static_cast<int>(c->layers.size()) &&
           c->layers[static_cast<size_t>(layer)].findState(state) >= 0;
}

int Animator::layerCount() const {
    ready();
    return static_cast<int>(layers_.size());
}

int Animator::layerIndex(std::string_view n) const {
    const AnimatorController* c = ready();
    if (!c) return -1;
    for (size_t i = 0; i < c->layers.size(); ++i)
        if (c->layers[i].name == n) return static_cast<int>(i);
    return -1;
}

float Animator::layerWeight(int layer) const {
    ready();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0.0f;
    // The base layer counts in full whatever weight is stored for it, as in samplePose.
    return layer == 0 ? 1.0f : layers_[static_cast<size_t>(layer)].weight;
}

void Animator::setLayerWeight(int layer, float w) {
    // Binding has to come first, or a later first binding would overwrite the weight with the
    // layer's default.
    ready();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        warnOnce("layer:" + std::to_string(layer),
                 fmt::format("has no layer {}; setLayerWeight() ignored", layer));
        return;
    }
    if (!std::isfinite(w)) {
        warnOnce("weight", fmt::format("setLayerWeight({}, {}) is not a weight; ignored", layer, w));
        return;
    }
    layers_[static_cast<size_t>(layer)].weight = math::clamp01(w);
}

// ---- stepping ----

float Animator::stateSpeed(const AnimatorState& s) const {
    // The parameter multiplies the state's own speed: 2 with a parameter at 0.5 plays at 1, and a
    // parameter at 0 freezes the state. A product that is not finite counts as 0, so it cannot
    // spoil the running time.
    float sp = s.speed;
    if (s.speedParameter >= 0 && static_cast<size_t>(s.speedParameter) < params_.size())
        sp *= params_[static_cast<size_t>(s.speedParameter)].f;
    return std::isfinite(sp) ? sp : 0.0f;
}

// All conditions must hold, and an empty list holds. Reads bound_ directly, so ready must have run
// in this step.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        // A condition on a parameter that was not resolved blocks its transition.
        if (c.parameter < 0 || static_cast<size_t>(c.parameter) >= params_.size()) return false;
        const ParamValue& v = params_[static_cast<size_t>(c.parameter)];
        const bool isInt = bound_->parameters[static_cast<size_t>(c.parameter)].type == ParameterType::Int;
        const double x = isInt ? static_cast<double>(v.i) : static_cast<double>(v.f);
        // Integers compare exactly, as a double holds every int; floats get a small tolerance, so
        // a value that went through float rounding still equals its threshold.
        const double tol = isInt ? 0.0 : 1e-5;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::True:
            case ConditionMode::Trigger:
                ok = v.b;
                break;
            case ConditionMode::False:
                ok = !v.b;
                break;
            case ConditionMode::Greater:
                ok = x > c.threshold;
                break;
            case ConditionMode::Less:
                ok = x < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = std::fabs(x - c.threshold) <= tol;
                break;
            case ConditionMode::NotEqual:
                ok = std::fabs(x - c.threshold) > tol;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// An exit time below 1 comes round every cycle (e, 1 + e, 2 + e, ...); from 1 up it is passed once.
// A state just entered counts its starting time as passed.
bool Animator::exitPassed(const AnimatorTransition& t, double prev, double now, bool entered) const {
    // Time running backwards passes no exit.
    if (now < prev) return false;
    const double e = t.exitTime;
    double mark = e;
    if (e < 1.0) {
        // Finds the latest mark at or before now. With e = 0.75 and a step from 1.6 to 1.8, k is 1
        // and the mark 1.75, which was passed. From 1.76 to 1.9 the mark is again 1.75, before the
        // step, so it does not count twice.
        double k = std::floor(now - e);
        if (k < 0) return false;
        mark = e + k;
    } else if (now < e) {
        return false;
    }
    return entered ? mark >= prev : mark > prev;
}

void Animator::startTransition(const AnimatorLayer& layer, LayerRun& run, const AnimatorTransition& t) {
    // Triggers are used up when the transition starts, so one set fires one transition. If a later
    // layer waits for the same trigger in this step, it finds it cleared.
    for (const AnimatorCondition& c : t.conditions)
        if (c.mode == ConditionMode::Trigger) params_[static_cast<size_t>(c.parameter)].b = false;
    // A duration that is not fixed is a fraction of the state being left: 0.25 of a 2 s state
    // blends for 0.5 s.
    const double duration =
        t.fixedDuration ? t.duration : t.duration * layer.states[static_cast<size_t>(run.state)].length;
    // Zero, negative and NaN durations all become an immediate cut, which keeps blendDuration
    // positive while a transition runs.
    if (!(duration > 0.0)) {
        run.state = t.to;
        run.time = t.offset;
        run.entered = true;
        run.next = -1;
        return;
    }
    // The old state stays in run.state and keeps playing until advanceLayer completes the blend.
    run.next = t.to;
    run.nextTime = t.offset;
    run.nextEntered = true;
    run.blendElapsed = 0;
    run.blendDuration = duration;
}

void Animator::advanceState(const AnimatorState& s, double& time, bool& entered, float step) {
    const double prev = time;
    // Time is counted in cycles: 0.5 s at speed 1 in a 2 s state adds 0.25. It is not wrapped or
    // held here; clipTime does that when sampling, and exit times above 1 depend on the count
    // going on.
    time += static_cast<double>(step) * stateSpeed(s) / s.length;
    // Events fire only while time runs forwards.
    if (s.clip && !s.clip->events.empty() && time >= prev) {
        const AnimationClip& clip = *s.clip;
        // The range leaves out its start and includes its end, so an event on the border of two
        // steps fires once. Just after entering, the start belongs to it too.
        auto passed = [&](double n) { return (entered ? n >= prev : n > prev) && n <= time; };
        if (!s.loop) {
            for (const AnimationEvent& e : clip.events)
                if (double n = e.time / clip.length; n <= 1.0 && passed(n))
                    pendingEvents_.push_back(&e.function);
        } else {
            // A long step fires each cycle's events, up to a few cycles.
            double k1 = std::floor(time);
            // From 0.9 to 2.1, an event at half the clip is tried at 0.5, 1.5 and 2.5, and only
            // 1.5 lies in the step. After a jump from 0 to 10.2 the loop begins at cycle 6, so a
            // stall does not release a flood of calls.
            double k0 = std::max(std::floor(prev), k1 - 4.0);
            for (double k = k0; k <= k1; k += 1.0)
                for (const AnimationEvent& e : clip.events)
                    if (passed(k + e.time / clip.length)) pendingEvents_.push_back(&e.function);
        }
    }
    entered = false;
}

// One layer's step: either both sides of a blend move on, or the current state moves and its
// transitions are tried. While a blend runs no other transition is looked at, so a trigger set
// meanwhile waits for its end.
void Animator::advanceLayer(const AnimatorLayer& layer, LayerRun& run, float step) {
    const auto& states = layer.states;
    if (run.next >= 0) {
        advanceState(states[static_cast<size_t>(run.state)], run.time, run.entered, step);
        advanceState(states[static_cast<size_t>(run.next)], run.nextTime, run.nextEntered, step);
        // A negative step plays the states backwards but does not undo the blend; it only pauses
        // it.
        run.blendElapsed += std::max(0.0f, step);
        if (run.blendElapsed >= run.blendDuration) {
            run.state = run.next;
            // The new state carries on from the time it reached during the blend, so the motion
            // does not jump.
            run.time = run.nextTime;
            run.entered = run.nextEntered;
            run.next = -1;
        }
        return;
    }
    // Both are saved because advanceState overwrites them and exitPassed needs the state before
    // the step.
    const double prev = run.time;
    const bool entered = run.entered;
    advanceState(states[static_cast<size_t>(run.state)], run.time, run.entered, step);
    auto fires = [&](const AnimatorTransition& t) {
        // With neither an exit time nor a condition, a transition would fire at once; it is
        // treated as never firing.
        if (!t.hasExitTime && t.conditions.empty()) return false;
        return conditionsHold(t) && (!t.hasExitTime || exitPassed(t, prev, run.time, entered));
    };
    // Transitions from any state go before the state's own, and within a list the first that fires
    // wins, so list order is priority.
    for (const AnimatorTransition& t : layer.anyState) {
        // Without this, a condition that stays true would restart the target state again and
        // again.
        if (t.to == run.state && !t.canTransitionToSelf) continue;
        if (fires(t)) {
            startTransition(layer, run, t);
            return;
        }
    }
    for (const AnimatorTransition& t : states[static_cast<size_t>(run.state)].transitions) {
        if (fires(t)) {
            startTransition(layer, run, t);
            return;
        }
    }
}

void Animator::sampleState(const AnimatorState& s, double time, PoseBindings::Pose& out) {
    // A state without a clip leaves out as it was cleared, so it contributes no values.
    if (!s.clip) return;
    const std::vector<int>& curves = bindings_.bind(s.clip, transform(), *this);
    bindings_.sample(*s.clip, curves, s.clip->clipTime(time, s.loop), out);
}

// Builds the pose from the base layer up and writes it to the transforms once, at the end. Relies
// on layers_ matching the layers of bound_ by index.
void Animator::samplePose() {
    const AnimatorController& c = *bound_;
    bindings_.clear(pose_);
    bool any = false;
    for (size_t li = 0; li < layers_.size(); ++li) {
        const LayerRun& r = layers_[li];
        const AnimatorLayer& layer = c.layers[li];
        const float w = li == 0 ? 1.0f : r.weight;
        // Layers without weight are skipped before sampling; their time has still advanced.
        if (w <= 0.0f) continue;
        bindings_.clear(layerPose_);
        sampleState(layer.states[static_cast<size_t>(r.state)], r.time, layerPose_);
        if (r.next >= 0) {
            bindings_.clear(nextPose_);
            sampleState(layer.states[static_cast<size_t>(r.next)], r.nextTime, nextPose_);
            // The share of the next state grows linearly: 0.1 s into a 0.4 s blend it is 0.25.
            const float f = r.blendDuration > 0 ? static_cast<float>(r.blendElapsed / r.blendDuration) : 1.0f;
            bindings_.blend(layerPose_, nextPose_, f, PoseBindings::Blend::CrossFade);
        }
        // The first layer at full weight has nothing beneath it to mix with, so its pose is taken
        // over by a swap. The buffer it gets in exchange is cleared before the next layer uses it.
        if (!any && w >= 1.0f)
            pose_.swap(layerPose_);
        else
            bindings_.blend(pose_, layerPose_, w, PoseBindings::Blend::Override);
        any = true;
    }
    bindings_.apply(pose_, &written_);
}

void Animator::fireEvents() {
    if (pendingEvents_.empty()) return;
    // The pending entries point at strings inside the clips, and a called operation could replace
    // the controller that keeps those clips alive. The names are therefore copied, and the list
    // emptied, before the first call.
    std::vector<std::string> names;
    names.reserve(pendingEvents_.size());
    for (const std::string* n : pendingEvents_) names.push_back(*n);
    pendingEvents_.clear();
    for (const std::string& fn : names) {
        // A copy: an operation may add or remove components.
        auto comps = object().components();
        bool handled = false;
        for (const auto& comp : comps)
            if (comp && !comp->isDestroyed() && comp->call(fn)) handled = true;
        if (!handled)
            warnOnce("event:" + fn,
                     fmt::format("clip event \"{}\" finds no operation of that name on the object", fn));
    }
}

// Forgets what was derived from the objects and the old controller: curve bindings, the record of
// written values and the IK chains.
void Animator::rebind() {
    bindings_.reset();
    written_.clear();
    chains_ = std::array<Chain, 4>{};
}

// One frame in a fixed order: layers advance, the pose is written, events are called, then IK
// runs. Events thus see this frame's pose, and IK works on top of it.
void Animator::advance(float dt) {
    // Held for the step: an event or IK callback may replace the field.
    std::shared_ptr<AnimatorController> hold = controller;
    const AnimatorController* c = ready();
    if (!c) return;
    // Kept apart from bound_ because a setter or query between frames may already have bound the
    // new controller through ready; comparing with bound_ would then miss the change.
    if (c != poseFor_) {
        rebind();
        poseFor_ = c;
    }
    if (!std::isfinite(dt) || !std::isfinite(speed)) {
        warnOnce("speed",
                 fmt::format("frame time {} x speed {} is not a finite step; the animator holds still", dt,
                             speed));
        return;
    }
    // At speed 2 a frame of 0.02 s advances the states by 0.04 s; a negative speed runs them
    // backwards.
    const float step = dt * speed;
    pendingEvents_.clear();
    // Layers share the parameters and go in order, so a trigger used by a lower layer is gone for
    // those above.
    for (size_t li = 0; li < layers_.size(); ++li) advanceLayer(c->layers[li], layers_[li], step);
    samplePose();
    fireEvents();
    if (controller.get() != c) return;  // replaced by an event: the new one starts next step
    // layers_ is measured again on each round because an IK callback may bind another controller
    // with fewer layers, while c is still held by hold.
    for (size_t li = 0; li < c->layers.size() && li < layers_.size(); ++li)
        if (c->layers[li].ikPass) runIKPass(static_cast<int>(li));
}

}  // namespace ak
