// The engine system that steps every enabled animator and clip player once a frame, after the
// timed sequences and before lateUpdate, in the engine's stable order of objects.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/World.h"

namespace ak {

class AnimatedComponent;

class AnimationSystem : public EngineSystem {
public:
    // Adds the system to the world once (later calls return it) and picks up the animated
    // components already enabled there.
    static AnimationSystem& install(World& world);

    void animate(World& world) override;
    void add(AnimatedComponent& c);
    void remove(AnimatedComponent& c);
    size_t count() const;

private:
    struct Entry {
        std::weak_ptr<Component> ref;
        AnimatedComponent* raw = nullptr;  // null once removed
    };
    void sort();
    std::vector<Entry> entries_;
    bool dirty_ = false;
};

}  // namespace ak
