// Sequences are resumed in start order at their pass; a stopped suspended sequence is destroyed at
// once, a sequence that stops itself while running is destroyed when it next suspends.
#include "platform/time/Scheduler.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace ak {

Scheduler::~Scheduler() {
    clear();
}

void Scheduler::clear() {
    for (auto& r : records_) {
        if (r->handle && !r->running) r->handle.destroy();
        r->handle = {};
        r->stopped = true;
    }
    records_.clear();
    invocations_.clear();
}

// Takes the coroutine over from seq and runs it at once up to its first wait, so it may already be
// over on return; its id then simply reads as not running. An empty sequence gives an empty
// handle.
SequenceHandle Scheduler::start(Component& owner, Sequence seq, std::string_view name) {
    Sequence::Handle h = seq.release();
    if (!h) return {};
    auto rec = std::make_unique<Record>();
    rec->id = nextId_++;
    rec->owner = &owner;
    rec->ownerAlive = owner.weak_from_this();
    rec->name = std::string(name);
    rec->handle = h;
    // The record lives on the heap, so this reference stays good when the sequence starts others
    // and records_ grows.
    Record& r = *rec;
    records_.push_back(std::move(rec));
    uint64_t id = r.id;
    resume(r);
    return {id};
}

// Runs one stretch of the sequence, then either destroys it or arms its new wait. While running is
// set, stop() only marks the record, because a coroutine must not be destroyed while it executes.
void Scheduler::resume(Record& r) {
    Component* owner = const_cast<Component*>(r.owner);
    r.running = true;
    world_.guard(owner, Phase::Sequence, [&] {
        r.handle.resume();
        // The promise holds an exception that left the sequence; rethrowing it here hands it to
        // the world's guard, with the record already marked for destruction below.
        if (auto err = r.handle.promise().error) {
            r.handle.promise().error = nullptr;
            r.stopped = true;
            std::rethrow_exception(err);
        }
    });
    r.running = false;
    if (r.stopped || r.handle.done()) {
        r.stopped = true;
        r.handle.destroy();
        r.handle = {};
        needsCollect_ = true;
        return;
    }
    arm(r);
}

// Turns a fresh wait into fixed targets that ready() can compare. A wait armed before keeps its
// targets.
void Scheduler::arm(Record& r) {
    WaitState& w = r.handle.promise().wait;
    if (w.armed) return;
    w.armed = true;
    const Clock& clock = world_.clock();
    switch (w.kind) {
        case WaitKind::Seconds:
            // At 1000000 a wait of 0.3 s is due at 1300000, met by the third frame of 100000. The
            // frame target makes even a zero wait last until the next frame.
            w.untilMicros = (w.realtime ? clock.unscaledMicros() : clock.timeMicros()) + w.durationMicros;
            w.targetPass = clock.frameCount() + 1;
            break;
        case WaitKind::EndOfFrame:
            // runPass raises the counter before it looks at the records. With 4 passes done the
            // target is 5, so a wait begun before pass 5 ends in it, and one begun during pass 5
            // ends in pass 6.
            w.targetPass = endOfFramePasses_ + 1;
            break;
        case WaitKind::NextFixedStep:
            w.targetPass = fixedPasses_ + 1;
            break;
        case WaitKind::Sequence:
            w.targetPass = clock.frameCount();
            break;
        // ready() never wakes None, so a suspension without a wait kind becomes a wait for the
        // next frame.
        case WaitKind::None:
            w.kind = WaitKind::NextFrame;
            [[fallthrough]];
        default:
            w.targetPass = clock.frameCount() + 1;
            break;
    }
}

bool Scheduler::ready(const Record& r, Pass pass) const {
    const WaitState& w = r.handle.promise().wait;
    const Clock& clock = world_.clock();
    switch (w.kind) {
        case WaitKind::NextFrame:
            return pass == Pass::Frame && clock.frameCount() >= w.targetPass;
        case WaitKind::Seconds:
            return pass == Pass::Frame && clock.frameCount() >= w.targetPass &&
                   (w.realtime ? clock.unscaledMicros() : clock.timeMicros()) >= w.untilMicros;
        case WaitKind::EndOfFrame:
            return pass == Pass::EndOfFrame && endOfFramePasses_ >= w.targetPass;
        case WaitKind::NextFixedStep:
            return pass == Pass::Fixed && fixedPasses_ >= w.targetPass;
        case WaitKind::Sequence:
            // Holds for an ended, stopped or already collected sequence. When the awaited one ends
            // during the frame pass, a waiter later in records_ goes on in that same pass, an
            // earlier one in the next frame.
            return pass == Pass::Frame && !isRunning(w.sequenceId);
        case WaitKind::Until:
        case WaitKind::None:
            return false;  // Until is tested by runPass under the fault guard
    }
    return false;
}

void Scheduler::runPass(Pass pass) {
    if (pass == Pass::Fixed) ++fixedPasses_;
    if (pass == Pass::EndOfFrame) ++endOfFramePasses_;
    // The count is taken up front: sequences started during the pass have already run to their
    // first wait and are looked at from the next pass on. Stopping only marks records and leaves
    // the erasing to collect(), so the indexes hold.
    const size_t n = records_.size();
    for (size_t i = 0; i < n; ++i) {
        Record& r = *records_[i];
        if (r.stopped || r.running || !r.handle) continue;
        // The locked pointer also keeps the owner's memory alive through resume() below, even if
        // the sequence destroys its owner.
        auto alive = r.ownerAlive.lock();
        if (!alive || alive->isDestroyed()) {
            stop(r.id);
            continue;
        }
        bool go = false;
        WaitState& w = r.handle.promise().wait;
        if (w.kind == WaitKind::Until) {
            if (pass != Pass::Frame || world_.clock().frameCount() < w.targetPass) continue;
            // Stays true if the condition throws, so the sequence is stopped instead of failing
            // again each frame. An empty condition counts as false.
            bool failed = true;
            world_.guard(alive.get(), Phase::Sequence, [&] {
                go = w.until && w.until();
                failed = false;
            });
            if (failed) {
                stop(r.id);
                continue;
            }
        } else {
            go = ready(r, pass);
        }
        if (go) resume(r);
    }
    collect();
}

void Scheduler::runFramePass() {
    runPass(Pass::Frame);
}
void Scheduler::runFixedPass() {
    runPass(Pass::Fixed);
}
void Scheduler::runEndOfFramePass() {
    runPass(Pass::EndOfFrame);
}

Scheduler::Record* Scheduler::findRecord(uint64_t id) {
    for (auto& r : records_)
        if (r->id == id) return r.get();
    return nullptr;
}

void Scheduler::stop(uint64_t id) {
    Record* r = findRecord(id);
    if (!r || r->stopped) return;
    r->stopped = true;
    needsCollect_ = true;
    if (!r->running && r->handle) {
        // The record gives up its handle before the destroy, because destructors of the
        // coroutine's locals run inside it and may call back into the scheduler.
        Sequence::Handle h = r->handle;
        r->handle = {};
        h.destroy();
    }
}

void Scheduler::stop(const Component& owner, std::string_view name) {
    // Ids are gathered first, since destroying a sequence can run code that changes records_
    // during the walk.
    std::vector<uint64_t> ids;
    for (auto& r : records_)
        if (r->owner == &owner && !r->stopped && r->name == name) ids.push_back(r->id);
    for (uint64_t id : ids) stop(id);
}

void Scheduler::stopAll(const Component& owner) {
    std::vector<uint64_t> ids;
    for (auto& r : records_)
        if (r->owner == &owner && !r->stopped) ids.push_back(r->id);
    for (uint64_t id : ids) stop(id);
}

bool Scheduler::isRunning(uint64_t id) const {
    for (const auto& r : records_)
        if (r->id == id) return !r->stopped;
    return false;
}

int Scheduler::runningCount(const Component& owner) const {
    int n = 0;
    for (const auto& r : records_)
        if (r->owner == &owner && !r->stopped) ++n;
    return n;
}

size_t Scheduler::sequenceCount() const {
    return static_cast<size_t>(std::count_if(records_.begin(), records_.end(),
                                             [](const std::unique_ptr<Record>& r) { return !r->stopped; }));
}

size_t Scheduler::invokeCount() const {
    return static_cast<size_t>(std::count_if(invocations_.begin(), invocations_.end(),
                                             [](const Invocation& i) { return !i.cancelled; }));
}

void Scheduler::collect() {
    if (!needsCollect_) return;
    needsCollect_ = false;
    // A stopped record that is still running stays, because resume() is using it; resume() asks
    // for another collection once it has destroyed the coroutine.
    records_.erase(std::remove_if(records_.begin(), records_.end(),
                                  [](const std::unique_ptr<Record>& r) { return r->stopped && !r->running; }),
                   records_.end());
    invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                      [](const Invocation& i) { return i.cancelled; }),
                       invocations_.end());
}

// Due times are in scaled game time, so a paused clock holds the calls back. A negative delay
// counts as zero; a negative period means a single call.
void Scheduler::invoke(Component& owner, std::string_view op, int64_t delayMicros, int64_t periodMicros) {
    Invocation inv;
    inv.owner = &owner;
    inv.ownerAlive = owner.weak_from_this();
    inv.op = std::string(op);
    inv.dueMicros = world_.clock().timeMicros() + std::max<int64_t>(0, delayMicros);
    inv.periodMicros = periodMicros;
    invocations_.push_back(std::move(inv));
}

void Scheduler::cancelInvoke(const Component& owner) {
    // Entries are only marked, so that a call made from fireInvokes can cancel without shifting
    // the indexes it walks by.
    for (auto& i : invocations_)
        if (i.owner == &owner) i.cancelled = true;
    needsCollect_ = true;
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view op) {
    for (auto& i : invocations_)
        if (i.owner == &owner && i.op == op) i.cancelled = true;
    needsCollect_ = true;
}

bool Scheduler::isInvoking(const Component& owner) const {
    return std::any_of(invocations_.begin(), invocations_.end(),
                       [&](const Invocation& i) { return i.owner == &owner && !i.cancelled; });
}

bool Scheduler::isInvoking(const Component& owner, std::string_view op) const {
    return std::any_of(invocations_.begin(), invocations_.end(),
                       [&](const Invocation& i) { return i.owner == &owner && !i.cancelled && i.op == op; });
}

void Scheduler::ownerDestroyed(const Component& owner) {
    stopAll(owner);
    cancelInvoke(owner);
}

// Catches up on missed periods: with a due time of 1000000, a period of 100000 and now at 1250000,
// the call fires three times and is next due at 1300000. One entry fires at most 1000 times per
// pass; what is left stays due for the next.
void Scheduler::fireInvokes() {
    const int64_t now = world_.clock().timeMicros();
    const size_t n = invocations_.size();
    for (size_t i = 0; i < n; ++i) {
        // Calls may add invocations, so the vector is re-read by index after each call.
        int fired = 0;
        while (!invocations_[i].cancelled && invocations_[i].dueMicros <= now && fired < 1000) {
            auto alive = invocations_[i].ownerAlive.lock();
            if (!alive || alive->isDestroyed()) {
                invocations_[i].cancelled = true;
                break;
            }
            // Copied, since the call may grow invocations_ and move the stored string.
            const std::string op = invocations_[i].op;
            // The entry is cancelled or moved on before the call, so the operation can cancel or
            // schedule itself anew, and isInvoking no longer counts a single call that is under
            // way.
            if (invocations_[i].periodMicros < 0) {
                invocations_[i].cancelled = true;
            } else {
                // A zero period fires once a frame.
                invocations_[i].dueMicros += std::max<int64_t>(invocations_[i].periodMicros, 1);
                if (invocations_[i].periodMicros == 0) invocations_[i].dueMicros = now + 1;
            }
            needsCollect_ = needsCollect_ || invocations_[i].cancelled;
            ++fired;
            if (!alive->call(op)) {
                log::warning("Delayed call to {}.{} on \"{}\" has no such operation; it is dropped",
                             alive->typeName(), op, alive->name());
                // Ends a repeating call too, so the warning does not come back every period.
                invocations_[i].cancelled = true;
                needsCollect_ = true;
            }
        }
    }
    collect();
}

}  // namespace ak
