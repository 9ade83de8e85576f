// Recording and replay of the input, and the pose fingerprint that compares two runs.
#include "app/Replay.h"

#include <cstring>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

namespace ak::app {

bool startReplay(InputSystem& input, const std::string& path) {
    // No value means the file could not be loaded; a file that loads with bad lines is caught by
    // the error count below.
    std::optional<InputScript> script = InputScript::load(path);
    if (!script) {
        log::error("replay: cannot read {}", path);
        return false;
    }
    if (script->errorCount() > 0) {
        log::error("replay: {} has {} bad line(s); not replaying it", path, script->errorCount());
        return false;
    }
    // Logged before play(), which takes the script over by move.
    log::message("replay: {} events up to frame {} from {}", script->events().size(), script->lastFrame(),
                 path);
    input.play(std::move(*script));
    return true;
}

// With no recording running it returns false without a log line. The recording is stopped before
// the save, so after a failed write it cannot be continued.
bool finishRecording(InputSystem& input, const std::string& path) {
    if (!input.recording()) return false;
    InputScript script = input.stopRecording();
    if (!script.save(path)) {
        log::error("record: cannot write {}", path);
        return false;
    }
    log::message("record: {} events up to frame {} written to {}", script.events().size(), script.lastFrame(),
                 path);
    return true;
}

namespace {
// Feeds the four bytes of the float, lowest first, whatever the machine's byte order. As bits are
// compared and not values, 0.0 and -0.0 give different hashes.
void mix(uint64_t& h, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        h ^= (bits >> (8 * i)) & 0xffu;
        h *= 1099511628211ull;  // FNV-1a
    }
}
}  // namespace

uint64_t physicsPoseHash(const World& world) {
    // The result depends on the order of the bodies as well as their poses. Without any rigid body
    // this starting value is returned unchanged.
    uint64_t h = 14695981039346656037ull;
    world.forEachLiveObject([&](SceneObject& obj) {
        for (Rigidbody* rb : obj.getComponents<Rigidbody>()) {
            Vector3 p = rb->position();
            Quaternion q = rb->rotation();
            for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(h, v);
        }
    });
    return h;
}

}  // namespace ak::app
