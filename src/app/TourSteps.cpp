/*
 * Stamps a tour's log lines with its time, clicks buttons by name only while they are active in
 * the hierarchy, and turns a flat world offset into stick values.
 */
#include "app/TourSteps.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"

namespace ak::app {

namespace {
float flatLength(Vector3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}
}  // namespace

void TourLog::say(const std::string& what) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%8.2f s] ", time);
    lines.push_back(buf + what);
    if (print) std::printf("%s\n", lines.back().c_str()), std::fflush(stdout);
}

void TourLog::failed(const std::string& why) {
    failure = why;
    say("FAILED: " + why);
}

SceneObject* shownObject(World& w, const std::string& name) {
    SceneObject* o = w.find(name);
    return o && o->activeInHierarchy() ? o : nullptr;
}

bool pressButton(World& w, const std::string& name) {
    SceneObject* o = shownObject(w, name);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    if (!b) return false;
    b->click();
    return true;
}

bool walkStick(World& w, const Vector3& to, float& h, float& v) {
    const float d = flatLength(to);
    Quaternion view = Quaternion::identity();
    if (Camera* cam = Camera::main(w)) view = cam->transform().rotation();
    Vector3 f = view * Vector3::forward(), r = view * Vector3::right();
    f.y = r.y = 0;
    const float fl = flatLength(f), rl = flatLength(r);
    // A camera looking straight up or down flattens f to almost nothing, and a target underfoot
    // has no direction. Returning here avoids dividing by zero and leaves h and v as they were.
    if (fl < 1e-3f || rl < 1e-3f || d < 1e-6f) return false;
    // Full tilt from 1.05 m outward; at 0.3 m the gain is 0.5, and it stays at 0.3 or more however
    // near the target is.
    const float gain = std::min(1.0f, d / 1.5f + 0.3f);
    v = gain * (to.x * f.x + to.z * f.z) / (d * fl);
    h = gain * (to.x * r.x + to.z * r.z) / (d * rl);
    return true;
}

}  // namespace ak::app
