/*
 * Builds the awaiters a sequence waits on: each carries a kind and its parameters, while due times
 * are worked out later, when the scheduler arms the wait.
 */
#include "platform/time/Sequence.h"

#include "platform/time/Clock.h"

namespace ak::wait {

namespace {
Awaiter make(WaitKind k) {
    Awaiter a;
    a.state.kind = k;
    return a;
}
}  // namespace

Awaiter nextFrame() {
    return make(WaitKind::NextFrame);
}
Awaiter endOfFrame() {
    return make(WaitKind::EndOfFrame);
}
Awaiter nextFixedStep() {
    return make(WaitKind::NextFixedStep);
}

Awaiter seconds(double s) {
    Awaiter a = make(WaitKind::Seconds);
    a.state.durationMicros = Clock::toMicros(s < 0 ? 0 : s);
    return a;
}

Awaiter realtimeSeconds(double s) {
    // Shares the clamp to zero and the conversion; the flag selects unscaled time.
    Awaiter a = seconds(s);
    a.state.realtime = true;
    return a;
}

Awaiter until(std::function<bool()> condition) {
    Awaiter a = make(WaitKind::Until);
    a.state.until = std::move(condition);
    return a;
}

}  // namespace ak::wait
