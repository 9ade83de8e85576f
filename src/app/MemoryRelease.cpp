/*
 * Measures resident memory around a heap trim after each scene load; only glibc trims.
 */
#include "app/MemoryRelease.h"

#include <malloc.h>

#include "app/Soak.h"

namespace ak::app {

void FreedMemoryRelease::afterSceneLoad(World&) {
    before_ = residentBytes();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    after_ = residentBytes();
}

}  // namespace ak::app
