// Speed and height on the display.
#include "aircraft_boats/FlightReadout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"

namespace ak {

void FlightReadout::reflect(TypeBuilder<FlightReadout>& t) {
    t.field("aircraft", &FlightReadout::aircraft)
        .field("speedText", &FlightReadout::speedText)
        .field("heightText", &FlightReadout::heightText)
        .op("BackToMenu", &FlightReadout::BackToMenu);
}

void FlightReadout::update() {
    // Without an aircraft the texts keep what they last showed.
    if (!aircraft) return;
    // The aircraft's origin is where its wheels meet the ground; the ray starts a little above it.
    constexpr float kAbove = 0.5f;
    const Vector3 at = aircraft->position() + Vector3{0.0f, kAbove, 0.0f};
    height = 0.0f;
    // The first hit that is not the aircraft's own body ends the loop, so the result relies on
    // hits arriving nearest first. With nothing below within 5000 m the height stays 0.
    for (const RaycastHit& hit : physicsOf(world()).raycastAll(at, {0.0f, -1.0f, 0.0f}, 5000.0f)) {
        if (hit.rigidbody == aircraft.get()) continue;
        // Takes the raised start off again: a hit at 12.5 m reads 12 m. Wheels pressed slightly
        // into the ground would give a negative value, hence the floor at 0.
        height = std::max(0.0f, hit.distance - kAbove);
        break;
    }
    // Climb and drift count too, as this is the whole velocity: 50 m/s shows as 180.
    if (speedText) speedText->text = std::to_string(std::lround(aircraft->velocity().magnitude() * 3.6f));
    if (heightText) heightText->text = std::to_string(std::lround(height));
}

void FlightReadout::BackToMenu() {
    if (!world().loadScene("GameMenu"))
        log::error("FlightReadout: there is no scene \"GameMenu\" to go back to");
}

}  // namespace ak
