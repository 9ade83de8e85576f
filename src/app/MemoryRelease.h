// Gives the pages a scene left free back to the system once it has gone.
#pragma once

#include <cstddef>

#include "platform/scene/World.h"

namespace ak::app {

// After each scene load (the old scene torn down, the new one built) the allocator hands back its
// free pages. A drive's scene is some 40 MB of small blocks, freed in an order that leaves them
// scattered through the allocator's arenas; kept, they grew the resident size by every route's
// peak, with the heap itself flat.
class FreedMemoryRelease final : public EngineSystem {
public:
    void afterSceneLoad(World&) override;
    // Resident bytes before and after the last release.
    size_t residentBefore() const { return before_; }
    size_t residentAfter() const { return after_; }

private:
    size_t before_ = 0, after_ = 0;
};

}  // namespace ak::app
