// Runs timed sequences and delayed calls by name at their points of the frame. Owned by World.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/Sequence.h"

namespace ak {

class Component;
class World;

class Scheduler {
public:
    explicit Scheduler(World& world) : world_(world) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    SequenceHandle start(Component& owner, Sequence seq, std::string_view name);
    void stop(uint64_t id);
    void stop(const Component& owner, std::string_view name);
    void stopAll(const Component& owner);
    bool isRunning(uint64_t id) const;
    int runningCount(const Component& owner) const;
    // Sequences not yet ended and delayed calls still due, over every owner (soak counts).
    size_t sequenceCount() const;
    size_t invokeCount() const;

    void invoke(Component& owner, std::string_view op, int64_t delayMicros, int64_t periodMicros);
    void cancelInvoke(const Component& owner);
    void cancelInvoke(const Component& owner, std::string_view op);
    bool isInvoking(const Component& owner) const;
    bool isInvoking(const Component& owner, std::string_view op) const;

    // The owner is gone: its sequences stop and its delayed calls end.
    void ownerDestroyed(const Component& owner);

    void runFramePass();
    void runFixedPass();
    void runEndOfFramePass();
    void fireInvokes();
    // Stops everything (world shutdown).
    void clear();

private:
    struct Record {
        uint64_t id = 0;
        const Component* owner = nullptr;
        std::weak_ptr<Component> ownerAlive;
        std::string name;
        Sequence::Handle handle;
        bool running = false;
        bool stopped = false;
    };
    struct Invocation {
        const Component* owner = nullptr;
        std::weak_ptr<Component> ownerAlive;
        std::string op;
        int64_t dueMicros = 0;
        int64_t periodMicros = -1;
        bool cancelled = false;
    };
    enum class Pass { Frame, Fixed, EndOfFrame };

    void resume(Record& r);
    void arm(Record& r);
    bool ready(const Record& r, Pass pass) const;
    void runPass(Pass pass);
    void collect();
    Record* findRecord(uint64_t id);

    World& world_;
    std::vector<std::unique_ptr<Record>> records_;
    std::vector<Invocation> invocations_;
    uint64_t nextId_ = 1;
    uint64_t fixedPasses_ = 0;
    uint64_t endOfFramePasses_ = 0;
    bool inEndOfFramePass_ = false;
    bool inFixedPass_ = false;
    bool needsCollect_ = false;
};

}  // namespace ak
