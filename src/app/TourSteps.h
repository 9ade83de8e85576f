// What the self-playing tours share: log lines stamped with the tour's simulated time, and the
// touches a player makes (a button that is shown, the walking stick toward a point).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ak {

class SceneObject;
class World;

namespace app {

struct TourLog {
    double time = 0;  // simulated seconds since the start
    bool print = true;
    std::vector<std::string> lines;
    std::string failure;

    // A line "[   12.34 s] what", echoed on stdout when printing.
    void say(const std::string& what);
    template <typename... A>
    void sayf(const char* f, A... a) {
        char buf[240];
        std::snprintf(buf, sizeof buf, f, a...);
        say(buf);
    }
    // Keeps the reason and says "FAILED: why".
    void failed(const std::string& why);
};

// The object of that name while it is shown, else null.
SceneObject* shownObject(World& w, const std::string& name);
// Clicks the shown button of that name; false when there is none.
bool pressButton(World& w, const std::string& name);
// The stick ("Horizontal", "Vertical") that walks toward the flat offset `to` as the main camera
// sees it, slowing within 1.5 m; false (stick untouched) when the view gives no ground direction.
bool walkStick(World& w, const Vector3& to, float& h, float& v);

}  // namespace app
}  // namespace ak
