// Engine note from the engine's speed and load.
#include "platform/vehicle/VehicleEngineSound.h"

#include <algorithm>

#include "platform/core/Math.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace ak {

void VehicleEngineSound::onEnable() {
    vehicle_ = getComponent<VehiclePhysics>();
    fresh_ = true;
}

void VehicleEngineSound::onDisable() {
    volume_ = 0.0f;
    pitch_ = 0.0f;
}

void VehicleEngineSound::update() {
    if (!vehicle_ || vehicle_->isDestroyed()) vehicle_ = getComponent<VehiclePhysics>();
    if (!vehicle_ || !vehicle_->isActiveAndEnabled()) {
        volume_ = 0.0f;
        fresh_ = true;
        return;
    }
    const float idle = vehicle_->idleRpm;
    const float top = std::max(idle + 1.0f, vehicle_->governedRpm());
    const float speed = math::clamp01((vehicle_->engineRpm() - idle) / (top - idle));
    const float load = vehicle_->engineLoad();
    const float share = math::clamp01(loadShare);
    const float targetPitch = math::lerp(minPitch, maxPitch, speed);
    const float targetVolume = math::lerp(idleVolume, maxVolume, (1.0f - share) * speed + share * load);
    if (fresh_) {
        pitch_ = targetPitch;
        volume_ = targetVolume;
        fresh_ = false;
        return;
    }
    const float k = math::clamp01(response * world().clock().deltaTime());
    pitch_ += (targetPitch - pitch_) * k;
    volume_ += (targetVolume - volume_) * k;
}

void VehicleEngineSound::reflect(TypeBuilder<VehicleEngineSound>& t) {
    t.field("minPitch", &VehicleEngineSound::minPitch)
        .field("maxPitch", &VehicleEngineSound::maxPitch)
        .field("idleVolume", &VehicleEngineSound::idleVolume)
        .field("maxVolume", &VehicleEngineSound::maxVolume)
        .field("loadShare", &VehicleEngineSound::loadShare)
        .field("response", &VehicleEngineSound::response);
}

}  // namespace ak
