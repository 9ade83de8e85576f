// Timed sequences as C++20 coroutines. A component's sequence is a member function returning
// Sequence; inside it, `co_await wait::seconds(1)` and friends suspend it until the scheduler of
// the World resumes it at the matching point of the frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace ak {

class Scheduler;

enum class WaitKind : uint8_t { None, NextFrame, Seconds, EndOfFrame, NextFixedStep, Until, Sequence };

// What a suspended sequence waits for. The awaiter fills in kind and duration; the scheduler arms
// the rest (target clock and pass) right after the sequence suspends.
struct WaitState {
    WaitKind kind = WaitKind::None;
    bool armed = false;
    bool realtime = false;        // Seconds against the unscaled clock
    int64_t durationMicros = 0;   // Seconds
    int64_t untilMicros = 0;      // Seconds, armed: resume once the clock reaches this
    uint64_t targetPass = 0;      // armed: the frame, end-of-frame or fixed pass that may resume it
    std::function<bool()> until;  // Until
    uint64_t sequenceId = 0;      // Sequence: resume once this one has ended
};

class Sequence {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;
        Scheduler* scheduler = nullptr;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(h_); }

private:
    Handle h_;
};

// Refers to a started sequence; awaiting it waits until it has ended.
struct SequenceHandle {
    uint64_t id = 0;
    bool valid() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;

    bool await_ready() const noexcept { return id == 0; }
    template <typename P>
    void await_suspend(std::coroutine_handle<P> h) const noexcept {
        h.promise().wait = WaitState{};
        h.promise().wait.kind = WaitKind::Sequence;
        h.promise().wait.sequenceId = id;
    }
    void await_resume() const noexcept {}
};

namespace wait {

// The scheduler fills in the frame counters and clock when the sequence suspends.
struct Awaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) noexcept {
        h.promise().wait = std::move(state);
    }
    void await_resume() const noexcept {}
};

Awaiter nextFrame();
Awaiter seconds(double s);
Awaiter realtimeSeconds(double s);
Awaiter endOfFrame();
Awaiter nextFixedStep();
Awaiter until(std::function<bool()> condition);

}  // namespace wait

}  // namespace ak
