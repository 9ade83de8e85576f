// The engine note of a vehicle with VehiclePhysics on the same object: pitch follows engine
// speed, volume follows engine speed and load. Silent while this component or the vehicle is
// disabled.
#pragma once

#include "platform/scene/Component.h"

namespace ak {

class VehiclePhysics;
template <typename T>
class TypeBuilder;

class VehicleEngineSound : public Component {
public:
    float minPitch = 0.6f;    // at idle
    float maxPitch = 1.7f;    // at the governor
    float idleVolume = 0.35f; // at idle, no load
    float maxVolume = 1.0f;   // at the governor, full load
    float loadShare = 0.45f;  // how much of the rise in volume comes from load rather than speed
    float response = 8.0f;    // 1/s: how fast the note follows the engine

    float pitch() const { return pitch_; }
    float volume() const { return volume_; }
    bool audible() const { return volume_ > 0.0f; }

    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void reflect(TypeBuilder<VehicleEngineSound>& t);

private:
    VehiclePhysics* vehicle_ = nullptr;
    float pitch_ = 0.0f;
    float volume_ = 0.0f;
    bool fresh_ = true;
};

}  // namespace ak
