// The mixer: owns the OpenAL device and context of one world, moves every playing source and the
// listener with their objects at the end of each frame, and, when there is no sound card or the
// run is headless, renders the mix itself so that sound plays in game time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/World.h"

namespace ak {

class AudioClip;
class AudioListener;
class AudioSource;

struct AudioOptions {
    enum class Output {
        Device,    // the sound card (falls back to Headless when it cannot be opened)
        Headless,  // no sound card: mixed in game time, into memory, and heard by nobody
    };
    Output output = Output::Device;
    std::string deviceName;    // empty: the system's default device
    int headlessRate = 48000;  // mixing rate of the headless mixer, 8000..192000 Hz
};

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(AudioOptions options = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // True when the mix is rendered each frame from the frame time (no sound card).
    bool headless() const;
    // False only when not even the headless mixer could start: every source is then silent and
    // never reports playing.
    bool available() const;
    int sampleRate() const;
    const std::string& deviceName() const { return deviceName_; }

    // Everything stops where it is and goes on from there on resume (window focus, pause menu).
    // Sources keep reporting playing while paused.
    void pauseAll();
    void resumeAll();
    bool allPaused() const { return paused_; }

    // Sources attached to the mixer, and the voices it holds for them (soak counts).
    size_t sourceCount() const { return sources_.size(); }
    int voicesInUse() const { return voiceCount_ - static_cast<int>(freeVoices_.size()); }

    // Gain of everything heard, 0..1.
    void setMasterVolume(float v);
    float masterVolume() const { return masterVolume_; }

    // Headless only: keeps a copy of the mix (stereo, at sampleRate()) from now until
    // stopCapture, up to maxSeconds. stopCapture returns it as a clip, or null when nothing was
    // mixed. On a sound card there is nothing to keep: a warning, and stopCapture gives null.
    void startCapture(double maxSeconds = 60.0);
    std::shared_ptr<AudioClip> stopCapture();
    bool capturing() const { return capturing_; }

    // Where the world is heard from: the most recently enabled listener's object, else the origin.
    Vector3 listenerPosition() const { return listenerPos_; }
    Quaternion listenerRotation() const { return listenerRot_; }

    void endOfFrame(World& world) override;

private:
    friend class AudioSource;
    friend class AudioListener;
    std::unique_ptr<struct AudioDevice> dev_;

    // All OpenAL calls of this world go through its own context: several worlds may live side
    // by side, each with a device of its own.
    void makeCurrent() const;
    uint32_t acquireVoice();
    void releaseVoice(uint32_t voice);
    uint32_t bufferFor(const std::shared_ptr<AudioClip>& clip);
    void sweepBuffers();
    void attach(AudioSource& s);
    void detach(AudioSource& s);
    void listenerEnabled(AudioListener& l);
    void listenerDisabled(AudioListener& l);
    void updateListener();
    void mix(int64_t micros);
    bool sourceDistanceModels() const { return perSourceDistance_; }

    std::string deviceName_;
    bool perSourceDistance_ = false;
    bool floatBuffers_ = false;
    bool spatializeSwitch_ = false;
    bool listenersScanned_ = false;
    bool paused_ = false;
    float masterVolume_ = 1.0f;

    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    Vector3 listenerPos_;
    Quaternion listenerRot_;

    struct ClipBuffer {
        std::weak_ptr<AudioClip> clip;
        uint32_t buffer = 0;
    };
    std::unordered_map<uint64_t, ClipBuffer> buffers_;
    std::vector<uint32_t> freeVoices_;
    int voiceCount_ = 0;
    bool warnedVoices_ = false;

    // Headless mixing: microseconds of frame time seen, frames of sound rendered for them.
    bool timeStarted_ = false;
    int64_t lastMicros_ = 0;
    int64_t mixedMicros_ = 0;
    int64_t mixedFrames_ = 0;
    std::vector<float> scratch_;
    bool capturing_ = false;
    size_t captureLimit_ = 0;
    std::vector<float> capture_;
};

}  // namespace ak
