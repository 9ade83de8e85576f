// The engine note of a vehicle with VehiclePhysics on the same object: pitch follows engine
// speed, volume follows engine speed and load. It plays through the AudioSource on its object
// (one is added, with the synthesised diesel loop, when there is none). Silent while this
// component or the vehicle is disabled.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class AudioSource;
class VehiclePhysics;
template <typename T>
class TypeBuilder;

class VehicleEngineSound : public Component {
public:
    // Engine speed the clip was recorded at: pitch = engine rpm / loopRpm (the diesel loop's own).
    float loopRpm = 720.0f;
    float minPitch = 0.5f;
    float maxPitch = 3.0f;
    float idleVolume = 0.35f;  // at idle, no load
    float maxVolume = 1.0f;    // at the governor, full load
    float loadShare = 0.45f;   // how much of the rise in volume comes from load rather than speed
    float response = 8.0f;     // 1/s: how fast the note follows the engine

    float pitch() const { return pitch_; }
    float volume() const { return volume_; }
    bool audible() const { return volume_ > 0.0f; }
    AudioSource* source() const { return source_.get(); }

    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void reflect(TypeBuilder<VehicleEngineSound>& t);

private:
    void silence();
    Ref<VehiclePhysics> vehicle_;
    Ref<AudioSource> source_;
    float pitch_ = 0.0f;
    float volume_ = 0.0f;
    bool fresh_ = true;
};

}  // namespace ak
