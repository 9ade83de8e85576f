// Scene-wide look: the sky material and the sun it follows, ambient light and fog.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/scene/Handle.h"

namespace ak {

enum class AmbientMode { Sky, Flat };
enum class FogMode { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    // None: the built-in sky that follows the sun.
    MaterialPtr skybox;
    // None: the brightest enabled directional light.
    Ref<Light> sun;
    // Sky: hemisphere light from the sky's colours at the sun's height; Flat: ambientSky only.
    AmbientMode ambientMode = AmbientMode::Sky;
    Color ambientSky{0.55f, 0.62f, 0.75f};
    Color ambientGround{0.30f, 0.28f, 0.25f};
    float ambientIntensity = 1.0f;
    // Sky mode: moonlight added to the sky's light as the sun's daylight goes, strongest from
    // above, so that a night road still shows its shape. Black: none.
    Color moonlight = Color::black();
    bool fog = true;
    FogMode fogMode = FogMode::Linear;
    // True: the fog takes the sky's horizon colour, so far hills melt into the sky.
    bool fogFromSky = true;
    Color fogColor{0.70f, 0.78f, 0.86f};
    float fogDensity = 0.01f;
    float fogStart = 150.0f;  // metres
    float fogEnd = 700.0f;
};

}  // namespace ak
