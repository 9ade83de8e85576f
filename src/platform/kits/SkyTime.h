// Time of day for the open world: a clock of hours that runs one whole day in a scene-set number of
// minutes, the sun (a directional light) carried along its arc, and the night made dark: the sun
// fades out below the horizon, the built-in sky and the ambient light follow it down.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Light;
template <typename T>
class TypeBuilder;

class SkyTime : public Component {
public:
    // Scene data.
    float startHour = 8.0f;          // where the clock starts, 0 up to 24
    float dayLengthMinutes = 24.0f;  // real minutes for a whole day; 0 or less stands the clock still
    Ref<Light> sun;                  // the directional light moved; found or made at creation when empty
    float sunIntensity = 1.1f;       // at noon
    float sunTilt = 20.0f;           // degrees the noon sun stands from the zenith, toward the south
    float nightAmbient = 1.8f;       // ambient strength at full night; the sky's own colours go dark
    Color moonlight{0.10f, 0.12f, 0.17f};  // added from above at full night; black for a moonless one

    // 0 up to (not including) 24.
    float hourOfDay() const { return static_cast<float>(hours_); }
    // The whole hour, 0..23: what street lamps switch by.
    int hour() const;
    // Moves the clock (wrapped into a day) and the sun at once.
    void setHour(float h);
    // Unit vector from the ground toward the sun (below the horizon at night).
    Vector3 towardsSun() const { return towardsSunAt(static_cast<float>(hours_)); }
    Vector3 towardsSunAt(float hour) const;
    // 0 at night, 1 in full day, by the sun's height.
    float daylight() const;

    void awake() override;
    void update() override;
    static void reflect(TypeBuilder<SkyTime>& t);

private:
    void apply();
    double hours_ = 8.0;
};

void registerSkyTypes();

}  // namespace ak
