// Where the airfield goes in the generated world: the flattest long strip clear of roads, towns,
// the depot and the sea, with low ground around it to fly a circuit over; and a copy of the layout
// with that strip levelled and its trees taken away.
#pragma once

#include "content/WorldLayout.h"

namespace ak::app {

struct AirfieldSite {
    bool found = false;
    Vector3 centre;            // middle of the runway, on its surface
    float heading = 0;         // degrees, from the start of the take-off run toward its end
    float length = 900;        // m of runway
    float width = 30;          // m of runway
    float flatHalfWidth = 75;  // m either side of the centre line that are levelled
    float overrun = 120;       // m levelled beyond each end

    Vector3 along() const { return content::directionOf(heading); }
    // The start of the take-off run, on the centre line.
    Vector3 start() const { return centre - along() * (0.5f * length); }
};

AirfieldSite findAirfieldSite(const content::WorldLayout& layout);

// The layout with the site levelled to its height (blending back to the hills within `blend` metres,
// and not under any road) and no trees on or near it.
content::WorldLayout levelledForAirfield(const content::WorldLayout& layout, const AirfieldSite& site,
                                         float blend = 140.0f);

}  // namespace ak::app
