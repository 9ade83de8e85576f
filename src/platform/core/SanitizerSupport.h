// Leak checking next to the system's graphics driver, under the sanitizers only.
// - Mesa's software driver keeps a few hundred bytes for the life of the process and is unloaded at
//   eglTerminate; the leak checker then sees them as lost and, unable to name the unloaded module,
//   as ours. Pinning the driver keeps those bytes reachable, so a leak report is always our own.
// - The leak checker's stop-the-world tracer crashes now and then at exit while the driver's worker
//   threads (the rasterizer's and the shader cache's) are there: `make test-asan` runs the tests
//   with LP_NUM_THREADS=0 and MESA_SHADER_CACHE_DISABLE=true, set outside the process (changing
//   the environment from inside made the tracer crash every time).
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <cstdlib>
#include <string>
#endif

namespace ak::sanitizer {

inline void prepareGraphicsDriver() {
#if defined(__SANITIZE_ADDRESS__)
    std::string dirs = "/usr/lib/x86_64-linux-gnu/dri:/usr/lib64/dri:/usr/lib/dri";
    if (const char* env = std::getenv("LIBGL_DRIVERS_PATH")) dirs = std::string(env) + ":" + dirs;
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string path = dirs.substr(start, end - start) + "/swrast_dri.so";
        if (dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) return;
        start = end + 1;
    }
#endif
}

}  // namespace ak::sanitizer
