// A sound on a scene object: one clip played, looped, paused or stopped, plus overlapping
// one-shots, heard from the object's position. Disabling the component or deactivating the
// object stops everything it plays.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioRolloff.h"
#include "platform/core/LogOnce.h"
#include "platform/core/NotCopied.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Reflect.h"

namespace ak {

class AudioSystem;

// Clips in scene files are assets of the kind "audioClip": {"asset": "audioClip", "name": "horn"}
// (registerAudioAssets says where the names lead).
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
    static constexpr const char* kind = "audioClip";
    static bool read(const nlohmann::json& j, std::shared_ptr<AudioClip>& v, FieldContext& ctx) {
        return readAsset(j, v, kind, ctx);
    }
    static void write(const std::shared_ptr<AudioClip>& v, nlohmann::json& j) {
        if (v)
            j = {{"asset", kind}, {"name", v->name()}};
        else
            j = nullptr;
    }
};

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    void setClip(std::shared_ptr<AudioClip> clip);  // stops the clip that was playing
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }

    // From the start (also when already playing), or on from where pause() left it.
    void play();
    void stop();  // the clip and every one-shot
    void pause();
    // The clip or any one-shot is sounding (also while all sound is paused by the mixer).
    bool isPlaying() const;
    // Plays over whatever else this source plays, at volume × volumeScale (0..1); the source's
    // pitch, position and roll-off apply. stop() ends it too.
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    void setLoop(bool loop) { loop_ = loop; }
    bool loop() const { return loop_; }
    void setPitch(float pitch);  // 0..8; 1 is the clip's own speed
    float pitch() const { return pitch_; }
    void setVolume(float volume);  // 0..1
    float volume() const { return volume_; }
    void setSpatialBlend(float blend);  // 0 = heard the same everywhere, 1 = fully positional
    float spatialBlend() const { return spatialBlend_; }
    void setMinDistance(float metres);  // full volume within it; at least 1 cm
    float minDistance() const { return minDistance_; }
    void setMaxDistance(float metres);
    float maxDistance() const { return maxDistance_; }
    void setRolloff(AudioRolloff r) { rolloff_ = r; }
    AudioRolloff rolloff() const { return rolloff_; }
    void setPlayOnAwake(bool p) { playOnAwake_ = p; }
    bool playOnAwake() const { return playOnAwake_; }
    void setMute(bool m) { mute_ = m; }  // silent, but time goes on
    bool mute() const { return mute_; }
    // Seconds into the clip (0 when stopped).
    float time() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void reflect(TypeBuilder<AudioSource>& t);

private:
    friend class AudioSystem;
    static constexpr size_t kMaxOneShots = 8;

    struct OneShot {
        uint32_t voice = 0;
        std::shared_ptr<AudioClip> clip;  // keeps the device buffer alive while it sounds
        float volumeScale = 1.0f;
    };

    AudioSystem* mixer();
    bool mayPlay();  // warns once when the component or its object is off
    void sync();     // pushes settings and pose to every voice
    void syncVoice(uint32_t voice, float gainScale, bool looping);
    void reapOneShots();
    void releaseAll();  // gives every voice back and leaves the mixer
    void stopMain();

    // Settings, as scene files set them. Units: metres; volume and blend 0..1.
    std::shared_ptr<AudioClip> clip_;
    bool playOnAwake_ = true;
    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    AudioRolloff rolloff_ = AudioRolloff::Logarithmic;

    // What is playing: a copy (template instance) takes the settings and the clip, never these.
    NotCopied<AudioSystem*> system_;  // set while attached to the mixer
    NotCopied<uint32_t> voice_;
    NotCopied<uint64_t> voiceClip_;  // id of the clip bound to voice_
    NotCopied<std::vector<OneShot>> oneShots_;
    LogOnce warnings_;
};

}  // namespace ak
