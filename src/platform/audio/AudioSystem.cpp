// The OpenAL device and context of one world, the headless mixer that renders the mix from the
// frame time, and the per-frame pass that moves sources and the listener with their objects.
#include "platform/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/Transform.h"

namespace ak {

// Runs one OpenAL context for a world and lends its voices and buffers to the sources.
// Construction tries the sound card if asked, then a loopback device; with neither, the device
// pointer stays null and playing does nothing. Sources attach on first play, take voices from a
// free list and share one buffer per clip. At the end of each frame the listener is placed first,
// then the sources, and unused buffers are deleted. In loopback the same pass then renders as many
// samples as the frame's time calls for. OpenAL calls go to whichever context is current, so ours
// is selected beforehand.
struct AudioDevice {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int rate = 0;
    // Set only for a loopback device. The pointers below stay null when the extension is absent,
    // so they are tested before each call.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    LPALCDEVICEPAUSESOFT pauseDevice = nullptr;
    LPALCDEVICERESUMESOFT resumeDevice = nullptr;
    LPALDEFERUPDATESSOFT deferUpdates = nullptr;
    LPALPROCESSUPDATESSOFT processUpdates = nullptr;

    // The order matters: a context should not be current when destroyed, and a device cannot be
    // closed while it still has a context.
    ~AudioDevice() {
        if (context) {
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

namespace {

// Our axes are left-handed (z forward), OpenAL's right-handed (-z forward): mirror z.
void toAl(const Vector3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// The address comes back untyped, so F must match the named function exactly. A null device asks
// for functions that are needed before any device is open.
template <typename F>
F proc(ALCdevice* d, const char* name) {
    return reinterpret_cast<F>(alcGetProcAddress(d, name));
}

std::unique_ptr<AudioDevice> openSoundCard(const std::string& name) {
    // An empty name is passed as null, which asks OpenAL for the default device.
    ALCdevice* d = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (!d) return nullptr;
    ALCcontext* c = alcCreateContext(d, nullptr);
    if (!c) {
        alcCloseDevice(d);
        return nullptr;
    }
    auto dev = std::make_unique<AudioDevice>();
    dev->device = d;
    dev->context = c;
    ALCint rate = 0;
    // The rate is whatever the device settled on, as none was requested.
    alcGetIntegerv(d, ALC_FREQUENCY, 1, &rate);
    dev->rate = rate;
    if (alcIsExtensionPresent(d, "ALC_SOFT_pause_device")) {
        dev->pauseDevice = proc<LPALCDEVICEPAUSESOFT>(d, "alcDevicePauseSOFT");
        dev->resumeDevice = proc<LPALCDEVICERESUMESOFT>(d, "alcDeviceResumeSOFT");
    }
    return dev;
}

// Opens a device that makes sound only when asked to render. On failure it returns null, puts the
// reason in why and closes whatever it had opened.
std::unique_ptr<AudioDevice> openLoopback(int rate, std::string& why) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        why = "this OpenAL has no loopback mixing";
        return nullptr;
    }
    auto open = proc<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
    auto supported = proc<LPALCISRENDERFORMATSUPPORTEDSOFT>(nullptr, "alcIsRenderFormatSupportedSOFT");
    auto render = proc<LPALCRENDERSAMPLESSOFT>(nullptr, "alcRenderSamplesSOFT");
    if (!open || !supported || !render) {
        why = "the loopback functions are missing";
        return nullptr;
    }
    ALCdevice* d = open(nullptr);
    if (!d) {
        why = "the loopback device did not open";
        return nullptr;
    }
    // mix() lays its buffer out as two floats per frame, so no other format will do.
    if (!supported(d, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(d);
        why = "stereo float mixing at " + std::to_string(rate) + " Hz is not supported";
        return nullptr;
    }
    // No HRTF: the mix must not depend on a user's OpenAL configuration.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            rate,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            0};
    ALCcontext* c = alcCreateContext(d, attrs);
    if (!c) {
        alcCloseDevice(d);
        why = "the loopback context did not start";
        return nullptr;
    }
    auto dev = std::make_unique<AudioDevice>();
    dev->device = d;
    dev->context = c;
    dev->loopback = true;
    dev->rate = rate;
    dev->renderSamples = render;
    return dev;
}

}  // namespace

AudioSystem::AudioSystem(AudioOptions options) {
    // OpenAL Soft probes every backend at its first call, the sound server's client among them,
    // which makes that client's folders in the home and temporary folders. A headless run mixes
    // on the loopback device only: its only backend is the silent one.
    if (options.output == AudioOptions::Output::Headless) ::setenv("ALSOFT_DRIVERS", "null", 1);
    // A card that does not open is not fatal: dev_ stays null and the loopback below takes over,
    // so the game still has voices that play and end.
    if (options.output == AudioOptions::Output::Device) {
        dev_ = openSoundCard(options.deviceName);
        if (!dev_) {
            const char* which =
                options.deviceName.empty() ? "the default sound device" : options.deviceName.c_str();
            log::warning("Sound: {} did not open; mixing silently in game time instead", which);
        }
    }
    if (!dev_) {
        // Keeps an odd option from reaching OpenAL: 0 becomes 8000 and 1000000 becomes 192000.
        int rate = std::clamp(options.headlessRate, 8000, 192000);
        std::string why;
        dev_ = openLoopback(rate, why);
        if (!dev_) {
            log::error("Sound: no mixer at all ({}); every sound is off", why);
            // dev_ remains null from here on. available() reports it, and the other methods test
            // for it before they touch OpenAL.
            return;
        }
    }
    makeCurrent();
    const ALCchar* specifier = alcGetString(dev_->device, ALC_DEVICE_SPECIFIER);
    deviceName_ = dev_->loopback ? "headless" : (specifier ? specifier : "sound device");
    perSourceDistance_ = alIsExtensionPresent("AL_EXT_source_distance_model");
    // Without this switch OpenAL ignores the model set on each source and uses the context's
    // single one.
    if (perSourceDistance_) alEnable(AL_SOURCE_DISTANCE_MODEL);
    floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32");
    spatializeSwitch_ = alIsExtensionPresent("AL_SOFT_source_spatialize");
    if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
        dev_->deferUpdates = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
        dev_->processUpdates =
            reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Sources carry no velocity, so there is nothing for Doppler to use.
    alDopplerFactor(0.0f);
    // Places the listener and sets the gain before the first sound, which may start ahead of the
    // first endOfFrame.
    updateListener();
    log::message("Sound: {} at {} Hz", deviceName_, dev_->rate);
}

// releaseAll detaches the source, which erases it from sources_, so the loop runs over a copy.
AudioSystem::~AudioSystem() {
    if (!dev_) return;
    makeCurrent();
    // Components normally let go in onDisable; any still attached let go now, so that no
    // buffer is still bound to a voice when it is deleted.
    for (AudioSource* s : std::vector<AudioSource*>(sources_)) s->releaseAll();
    // Clears the back pointer so that a listener that outlives the mixer does not call into it
    // from its destructor.
    for (AudioListener* l : listeners_) l->system_ = nullptr;
    sources_.clear();
    listeners_.clear();
    // The voices given back above are all on the free list. They go before the buffers, because
    // OpenAL will not delete a buffer that is still bound.
    for (ALuint v : freeVoices_) alDeleteSources(1, &v);
    for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    // Last, since the deletions above need the context.
    dev_.reset();
}

bool AudioSystem::headless() const {
    return dev_ && dev_->loopback;
}
bool AudioSystem::available() const {
    return dev_ != nullptr;
}
int AudioSystem::sampleRate() const {
    return dev_ ? dev_->rate : 0;
}

// The current context is shared by the whole process, and another world's mixer may have selected
// its own since the last call.
void AudioSystem::makeCurrent() const {
    if (dev_ && alcGetCurrentContext() != dev_->context) alcMakeContextCurrent(dev_->context);
}

// Voices keep the state AL_PLAYING, so isPlaying() stays true. A loopback device needs no call:
// endOfFrame simply stops mixing. Calls do not nest, so one resumeAll undoes several pauses.
void AudioSystem::pauseAll() {
    if (paused_) return;
    paused_ = true;
    if (dev_ && !dev_->loopback && dev_->pauseDevice) dev_->pauseDevice(dev_->device);
}

void AudioSystem::resumeAll() {
    if (!paused_) return;
    paused_ = false;
    if (dev_ && !dev_->loopback && dev_->resumeDevice) dev_->resumeDevice(dev_->device);
}

void AudioSystem::setMasterVolume(float v) {
    if (!std::isfinite(v)) {
        log::warning("Sound: master volume {} ignored", v);
        return;
    }
    // Stored even with no device, and sent again with every listener update.
    masterVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (!dev_) return;
    makeCurrent();
    alListenerf(AL_GAIN, masterVolume_);
}

uint32_t AudioSystem::acquireVoice() {
    if (!dev_) return 0;
    makeCurrent();
    // Voices are reused before new ones are made. One from the list still has its old settings,
    // which syncVoice overwrites before it plays.
    if (!freeVoices_.empty()) {
        ALuint v = freeVoices_.back();
        freeVoices_.pop_back();
        return v;
    }
    // Clears any earlier error, so the check below answers for alGenSources alone.
    alGetError();
    ALuint v = 0;
    alGenSources(1, &v);
    if (alGetError() != AL_NO_ERROR || v == 0) {
        if (!warnedVoices_)
            log::warning("Sound: out of voices ({} sounding); further sounds are skipped", voiceCount_);
        warnedVoices_ = true;
        return 0;
    }
    // Counts voices created; reusing or releasing one does not change it.
    ++voiceCount_;
    return v;
}

// Stops and unbinds before listing the voice as free, so it no longer holds on to a clip's buffer.
// Voice 0 is accepted and ignored, which lets callers pass a voice they never got.
void AudioSystem::releaseVoice(uint32_t voice) {
    if (!dev_ || voice == 0) return;
    makeCurrent();
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    freeVoices_.push_back(voice);
}

uint32_t AudioSystem::bufferFor(const std::shared_ptr<AudioClip>& clip) {
    if (!dev_ || !clip) return 0;
    auto it = buffers_.find(clip->id());
    // May be 0 for a clip the device refused earlier, and callers treat that as nothing to play.
    if (it != buffers_.end()) return it->second.buffer;
    makeCurrent();
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    const bool stereo = clip->channels() == 2;
    const auto& s = clip->samples();
    if (floatBuffers_) {
        alBufferData(b, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, s.data(),
                     static_cast<ALsizei>(s.size() * sizeof(float)), clip->sampleRate());
    } else {
        // Without float buffers the samples go up as 16-bit. They are clamped first, as a clip may
        // go beyond 1: both 1.0 and 1.5 become 32767.
        std::vector<int16_t> pcm(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f));
        alBufferData(b, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->sampleRate());
    }
    if (alGetError() != AL_NO_ERROR) {
        log::error("Sound \"{}\": the device refused its samples; it stays silent", clip->name());
        alDeleteBuffers(1, &b);
        b = 0;  // remembered, so the clip is not offered again at every play
    }
    // The entry does not keep the clip alive, which is how sweepBuffers can tell when nobody needs
    // it.
    buffers_[clip->id()] = ClipBuffer{clip, b};
    return b;
}

void AudioSystem::sweepBuffers() {
    // A clip nobody holds is bound to no voice any more (voices keep their clips alive).
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            // A refused clip has buffer 0 here, which OpenAL allows to be deleted without effect.
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioSystem::attach(AudioSource& s) {
    if (s.system_ == this) return;
    s.system_ = this;
    sources_.push_back(&s);
}

void AudioSystem::detach(AudioSource& s) {
    // Erasing changes sources_, so this must not run inside a loop over that list.
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &s), sources_.end());
    if (s.system_ == this) s.system_ = nullptr;
}

void AudioSystem::listenerEnabled(AudioListener& l) {
    // Taken out first, so a listener enabled again moves to the back of the list instead of
    // appearing twice.
    listenerDisabled(l);
    l.system_ = this;
    listeners_.push_back(&l);
}

void AudioSystem::listenerDisabled(AudioListener& l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &l), listeners_.end());
    l.system_ = nullptr;
}

void AudioSystem::updateListener() {
    if (!listeners_.empty()) {
        // The back is the most recently enabled one. When it goes, the one enabled before it is
        // heard from again.
        const Transform& t = listeners_.back()->transform();
        listenerPos_ = t.position();
        listenerRot_ = t.rotation();
    } else {
        // These two are stored even without a device; syncVoice reads them for sources that are
        // only partly positional.
        listenerPos_ = Vector3::zero();
        listenerRot_ = Quaternion::identity();
    }
    if (!dev_) return;
    ALfloat pos[3];
    ALfloat orient[6];
    toAl(listenerPos_, pos);
    // OpenAL wants six numbers, forward and then up. An unturned listener gives 0, 0, -1 and 0, 1,
    // 0.
    toAl(listenerRot_ * Vector3::forward(), orient);
    toAl(listenerRot_ * Vector3::up(), orient + 3);
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_ORIENTATION, orient);
    alListenerf(AL_GAIN, masterVolume_);
}

void AudioSystem::endOfFrame(World& world) {
    if (!dev_) return;
    makeCurrent();
    if (!listenersScanned_) {
        // Listeners enabled before this system was added never told us.
        listenersScanned_ = true;
        // Listeners that already have a mixer are left alone, as adding them again would change
        // which one is heard from.
        for (AudioListener* l : world.findObjectsOfType<AudioListener>())
            if (l->enabled() && !l->system_) listenerEnabled(*l);
    }
    // Holds the changes back until processUpdates, so the listener and the sources move together
    // and no mix catches half of them.
    if (dev_->deferUpdates) dev_->deferUpdates();
    // Before the sources, because syncVoice works out directions and fades from the listener's new
    // pose.
    updateListener();
    for (AudioSource* s : sources_) {
        // Finished one-shots go before the sync, which would otherwise set up voices about to be
        // released.
        s->reapOneShots();
        s->sync();
    }
    if (dev_->processUpdates) dev_->processUpdates();
    // After the reaping, so the buffer of a clip that only a finished one-shot held goes in the
    // same frame.
    sweepBuffers();
    // One warning per shortage: once voices are spare again, the next shortage is news.
    if (!freeVoices_.empty()) warnedVoices_ = false;
    // A sound card mixes on its own; only the loopback has to be driven from the frame time.
    if (!dev_->loopback) return;
    // Unscaled time, so slowing the game down does not change how much sound is rendered.
    const int64_t now = world.clock().unscaledMicros();
    if (!timeStarted_) {
        // The first frame counts from its own start, not from the world's.
        timeStarted_ = true;
        // At 5000000 microseconds with a frame of 0.016 s this gives 4984000, so the first mix
        // covers 16 ms.
        lastMicros_ = now - std::llround(static_cast<double>(world.clock().unscaledDeltaTime()) * 1e6);
    }
    int64_t delta = std::max<int64_t>(0, now - lastMicros_);
    // Moved on even while paused, so resuming does not render the whole pause in one go.
    lastMicros_ = now;
    if (!paused_) mix(delta);
}

void AudioSystem::mix(int64_t micros) {
    // Frames due follow from the total time, so rounding never drifts however the frames fall.
    mixedMicros_ += micros;
    // At 44100 Hz and 1000 microseconds a frame, 44.1 samples are due each time. Nine frames give
    // 396 in all, and the tenth brings the total to 441 by rendering 45.
    const int64_t due = mixedMicros_ * dev_->rate / 1000000;
    int64_t n = due - mixedFrames_;
    mixedFrames_ = due;
    while (n > 0) {
        // A long frame is rendered in pieces, which keeps the scratch buffer at 32768 floats or
        // fewer.
        const int64_t chunk = std::min<int64_t>(n, 16384);
        scratch_.resize(static_cast<size_t>(chunk) * 2);
        dev_->renderSamples(dev_->device, scratch_.data(), static_cast<ALCsizei>(chunk));
        if (capturing_) {
            // When the limit is reached, rendering goes on and only the copying stops.
            size_t room = captureLimit_ > capture_.size() ? captureLimit_ - capture_.size() : 0;
            size_t take = std::min(room, scratch_.size());
            capture_.insert(capture_.end(), scratch_.begin(),
                            scratch_.begin() + static_cast<std::ptrdiff_t>(take));
        }
        n -= chunk;
    }
}

// Starting again drops what was captured so far.
void AudioSystem::startCapture(double maxSeconds) {
    if (!headless()) {
        log::warning("Sound: the mix on a sound card cannot be captured; nothing is kept");
        return;
    }
    capture_.clear();
    capturing_ = true;
    double limit = std::isfinite(maxSeconds) ? std::max(0.0, maxSeconds) : 0.0;
    // Counts floats, not frames: half a second at 44100 Hz is 22050 frames, so 44100. Doubling
    // after the cast keeps it even, so a cut never splits a frame.
    captureLimit_ = static_cast<size_t>(limit * dev_->rate) * 2;
}

std::shared_ptr<AudioClip> AudioSystem::stopCapture() {
    bool was = capturing_;
    capturing_ = false;
    // Null both when no capture was running and when nothing was mixed during it.
    if (!was || capture_.empty()) {
        capture_.clear();
        return nullptr;
    }
    std::vector<float> out;
    // The swap hands the samples over without copying them and leaves capture_ empty for the next
    // run.
    out.swap(capture_);
    return AudioClip::fromSamples("mix", std::move(out), 2, dev_->rate);
}

}  // namespace ak
