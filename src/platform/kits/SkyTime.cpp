// The day clock and the sun. The renderer's built-in sky and its sky-driven ambient light already
// follow the sun's direction, so moving the sun is most of the work; the ambient strength is
// raised a little at night so that unlit streets read as moonlit rather than black.
#include "platform/kits/SkyTime.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace ak {

namespace {
constexpr double kHoursPerDay = 24.0;

double wrapHours(double h) {
    double w = std::fmod(h, kHoursPerDay);
    if (w < 0) w += kHoursPerDay;
    // fmod of a value a hair below 24 can round up to 24 itself once stored as float.
    if (static_cast<float>(w) >= 24.0f) w = 0.0;
    return w;
}

float smooth(float a, float b, float x) {
    const float t = math::clamp01((x - a) / (b - a));
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

int SkyTime::hour() const {
    return math::clampInt(static_cast<int>(std::floor(hours_)), 0, 23);
}

void SkyTime::setHour(float h) {
    if (!std::isfinite(h)) {
        log::warning("SkyTime on \"{}\": hour {} is not a number; the clock stays at {:.2f}", name(), h,
                     hours_);
        return;
    }
    hours_ = wrapHours(h);
    apply();
}

Vector3 SkyTime::towardsSunAt(float hour) const {
    // Sunrise in the east at 6, overhead (tilted south) at 12, sunset in the west at 18.
    const float phi = (hour - 6.0f) / 24.0f * 360.0f * kDeg2Rad;
    const float tilt = sunTilt * kDeg2Rad;
    const Vector3 v{std::cos(phi), std::sin(phi) * std::cos(tilt), -std::sin(phi) * std::sin(tilt)};
    return v.normalized();
}

float SkyTime::daylight() const {
    return RenderSystem::skyColors(towardsSun()).daylight;
}

void SkyTime::awake() {
    if (!std::isfinite(startHour)) {
        log::warning("SkyTime on \"{}\": start hour is not a number; starting at 8", name());
        startHour = 8.0f;
    }
    hours_ = wrapHours(startHour);
    if (!sun) {
        for (Light* l : world().findObjectsOfType<Light>())
            if (l->type == LightType::Directional) {
                sun = Ref<Light>(l);
                break;
            }
    }
    if (!sun) {
        SceneObject* o = world().createObject("Sun", &transform());
        Light* l = o->addComponent<Light>();
        l->type = LightType::Directional;
        l->shadows = LightShadows::Soft;
        sun = Ref<Light>(l);
    }
    apply();
}

void SkyTime::update() {
    if (dayLengthMinutes > 0.0f && std::isfinite(dayLengthMinutes)) {
        const double hoursPerSecond = kHoursPerDay / (static_cast<double>(dayLengthMinutes) * 60.0);
        hours_ = wrapHours(hours_ + world().clock().deltaTime() * hoursPerSecond);
    }
    apply();
}

void SkyTime::apply() {
    const Vector3 towards = towardsSun();
    const float day = RenderSystem::skyColors(towards).daylight;
    if (Light* s = sun.get()) {
        s->transform().setRotation(Quaternion::lookRotation(-towards));
        // Full strength once the sun is a little way up; the renderer fades it out at the horizon.
        s->intensity = sunIntensity * smooth(-0.02f, 0.25f, towards.y);
        const Color low{1.0f, 0.62f, 0.36f}, high{1.0f, 0.97f, 0.92f};
        s->color = Color::lerp(low, high, smooth(0.0f, 0.35f, towards.y));
    }
    if (RenderSystem* r = world().system<RenderSystem>()) {
        RenderSettings& rs = r->settings();
        if (Light* s = sun.get()) rs.sun = Ref<Light>(s);
        rs.ambientIntensity = math::lerp(nightAmbient, 1.0f, day);
        rs.moonlight = moonlight;
    }
}

void SkyTime::reflect(TypeBuilder<SkyTime>& t) {
    t.field("startHour", &SkyTime::startHour)
        .field("dayLengthMinutes", &SkyTime::dayLengthMinutes)
        .field("sun", &SkyTime::sun)
        .field("sunIntensity", &SkyTime::sunIntensity)
        .field("sunTilt", &SkyTime::sunTilt)
        .field("nightAmbient", &SkyTime::nightAmbient)
        .field("moonlight", &SkyTime::moonlight);
}

void registerSkyTypes() {
    registerComponent<SkyTime>("SkyTime");
}

}  // namespace ak
