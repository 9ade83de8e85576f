// The airfield's place: a search over strips on a grid of centres and headings, cheapest tests first.
#include "app/AirfieldSite.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace ak::app {

namespace {

// The search lays a strip at each grid centre and heading and keeps the one with the lowest cost:
// the metres between its highest and lowest ground, plus a charge for hills under the circuit. Low
// ground, towns, the depot and roads rule a strip out whatever its cost. The winner's mean height
// becomes the runway's height, and the levelling function then pulls a copy of the terrain to that
// height. Both functions work in axes along and across the strip and take its size from
// AirfieldSite.
constexpr float kRoadClearance = 45.0f;   // m from the strip to any road's centre line
constexpr float kTownClearance = 120.0f;  // m beyond a town's own radius
constexpr float kDepotClearance = 150.0f;
constexpr float kLowestGround = 3.0f;    // m above the sea
constexpr float kCircuitReach = 900.0f;  // m around the strip that the circuit flies over

// A strip's own axes: at(a, b) turns metres along and across into a point on the ground plane,
// with y left for the height lookups.
struct Frame {
    Vector3 c, u, v;  // centre, along, across
    Vector3 at(float a, float b) const { return c + u * a + v * b; }
};

}  // namespace

AirfieldSite findAirfieldSite(const content::WorldLayout& layout) {
    AirfieldSite best;
    float bestCost = std::numeric_limits<float>::max();
    // With the default sizes this is 450 + 120 = 570 m.
    const float half = 0.5f * best.length + best.overrun;
    // Keeps centres so far in that a strip at any heading ends inside the world, with 40 m to
    // spare along its length.
    const float limit = content::kWorldHalfSize - half - 40.0f;
    for (float x = -limit; x <= limit; x += 60.0f) {
        for (float z = -limit; z <= limit; z += 60.0f) {
            // Half a circle is enough, since a strip turned by 180 degrees covers the same ground.
            for (float heading = 0; heading < 180.0f; heading += 15.0f) {
                Frame f{{x, 0, z}, content::directionOf(heading), {}};
                f.v = Vector3{f.u.z, 0, -f.u.x};
                // Heights over the levelled area.
                float lo = 1e9f, hi = -1e9f, sum = 0;
                int n = 0;
                bool ok = true;
                // Rows 40 m apart with five points each, at -75, -37.5, 0, 37.5 and 75 m across.
                // The row in hand is finished even after ok turns false.
                for (float a = -half; a <= half && ok; a += 40.0f)
                    for (float b = -best.flatHalfWidth; b <= best.flatHalfWidth;
                         b += best.flatHalfWidth * 0.5f) {
                        const Vector3 p = f.at(a, b);
                        const float h = layout.height(p.x, p.z);
                        if (h < kLowestGround) ok = false;
                        lo = std::min(lo, h), hi = std::max(hi, h), sum += h, ++n;
                    }
                if (!ok) continue;
                const float level = sum / float(n);
                float cost = hi - lo;
                // The cost can just grow from here, so a strip already no better than the best is
                // dropped before the dearer tests. Equal costs keep the earlier strip.
                if (cost >= bestCost) continue;
                // The circuit: ground well below the 100 m the aircraft flies at.
                float over = 0;
                for (float a = -kCircuitReach; a <= kCircuitReach; a += 150.0f)
                    for (float b = -kCircuitReach; b <= kCircuitReach; b += 150.0f) {
                        // Stretched along the runway: the samples reach 1440 m each way along it
                        // and 900 m across.
                        const Vector3 p = f.at(a * 1.6f, b);
                        over = std::max(over, layout.height(p.x, p.z) - level);
                    }
                // Hills up to 35 m above the strip cost nothing; one of 55 m adds 10, as much as
                // 10 m of unevenness in the strip.
                cost += 0.5f * std::max(0.0f, over - 35.0f);
                if (cost >= bestCost) continue;
                auto flat = [](Vector3 d) { return std::sqrt(d.x * d.x + d.z * d.z); };
                for (float a = -half; a <= half && ok; a += 30.0f)
                    for (float b : {-best.flatHalfWidth, 0.0f, best.flatHalfWidth}) {
                        const Vector3 p = f.at(a, b);
                        for (const content::Town& t : layout.towns)
                            if (flat(t.centre - p) < t.radius + kTownClearance) ok = false;
                        if (flat(layout.depot.centre - p) < kDepotClearance) ok = false;
                        // The road distance is asked last, and not at all once a town or the depot
                        // has ruled the strip out.
                        if (ok && layout.distanceToRoad(p.x, p.z) < kRoadClearance) ok = false;
                    }
                if (!ok) continue;
                bestCost = cost;
                best.found = true;
                best.centre = {x, level, z};
                best.heading = heading;
            }
        }
    }
    // When nothing passed, found stays false and heading 0, but centre is still filled in below,
    // so the scene can use the result without asking.
    if (best.found)
        log::message("Airfield: runway at ({:.0f}, {:.0f}) heading {:.0f}, {:.1f} m up, cost {:.1f}",
                     best.centre.x, best.centre.z, best.heading, best.centre.y, bestCost);
    else {
        // Still an airfield: the middle of the map, levelled wherever it is.
        best.centre = {0, std::max(layout.height(0, 0), kLowestGround), 0};
        log::warning(
            "Airfield: no strip of the world is flat and clear enough; the runway is levelled at the "
            "middle of the map");
    }
    return best;
}

content::WorldLayout levelledForAirfield(const content::WorldLayout& layout, const AirfieldSite& site,
                                         float blend) {
    content::WorldLayout out = layout;
    const Vector3 u = site.along(), v{u.z, 0, -u.x};
    const float halfLength = 0.5f * site.length + site.overrun;
    // Distance from a point to the levelled rectangle, in the ground plane.
    auto outside = [&](float x, float z) {
        // Each axis counts just what lies beyond the rectangle's half size, so the result is 0
        // inside and rounds the corners outside.
        const Vector3 d{x - site.centre.x, 0, z - site.centre.z};
        const float a = std::max(0.0f, std::fabs(d.x * u.x + d.z * u.z) - halfLength);
        const float b = std::max(0.0f, std::fabs(d.x * v.x + d.z * v.z) - site.flatHalfWidth);
        return std::sqrt(a * a + b * b);
    };
    content::HeightGrid& g = out.terrain;
    for (int iz = 0; iz < g.countZ; ++iz)
        for (int ix = 0; ix < g.countX; ++ix) {
            const float x = g.worldX(ix), z = g.worldZ(iz);
            const float d = outside(x, z);
            // Also guards the division below: with a blend of 0, every point is skipped.
            if (d >= blend) continue;
            const float s = d / blend;
            // A smooth fade with no crease at either end: 1 on the rectangle, 0.5 at 70 m and 0 at
            // 140 m with the default blend.
            float w = 1.0f - s * s * (3.0f - 2.0f * s);
            // Roads keep the ground they were laid on.
            w *= std::clamp((layout.roads.distanceToCentre(x, z, 60.0f) - 12.0f) / 25.0f, 0.0f, 1.0f);
            // By now w is 0 within 12 m of a road's centre and back to its full value from 37 m
            // on. A w of 1 puts the point exactly at the runway's height.
            g.at(ix, iz) += (site.centre.y - g.at(ix, iz)) * w;
        }
    // With the default blend, trees go within 84 m of the rectangle; further out they stay on the
    // fading slope.
    out.trees.erase(std::remove_if(out.trees.begin(), out.trees.end(),
                                   [&](const content::TreeInstance& t) {
                                       return outside(t.position.x, t.position.z) < 0.6f * blend;
                                   }),
                    out.trees.end());
    return out;
}

}  // namespace ak::app
