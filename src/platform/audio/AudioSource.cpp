// Sound sources: OpenAL voices bound to a component, re-aimed at the object every frame.
#include "platform/audio/AudioSource.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace ak {

namespace {

// A jet's engine at its top speed plays at about 5.2.
constexpr float kMaxPitch = 8.0f;
// Below this the inverse model divides by almost nothing.
constexpr float kMinDistanceFloor = 0.01f;

// Voice 0 stands for no voice and reads as AL_INITIAL, so callers need no test of their own. For a
// real voice the mixer's context must already be current.
ALint stateOf(uint32_t voice) {
    ALint st = AL_INITIAL;
    if (voice) alGetSourcei(voice, AL_SOURCE_STATE, &st);
    return st;
}

// Returns false for NaN and the infinities, and the setters then keep their old value. This comes
// before clamping because std::clamp would let a NaN through.
bool finiteOrWarn(float v, const char* what, const AudioSource& s) {
    if (std::isfinite(v)) return true;
    log::warning("Sound on \"{}\": {} {} ignored", s.object().name(), what, v);
    return false;
}

}  // namespace

// Leaving the mixer here keeps it from holding a pointer to a dead source. After onDisable or
// onDestroy system_ is already null and nothing is left to do.
AudioSource::~AudioSource() {
    if (system_) releaseAll();
}

// The fields are bound to the members, not to the setters, so a value written this way skips the
// finite and range checks.
void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip_)
        .field("playOnAwake", &AudioSource::playOnAwake_)
        .field("loop", &AudioSource::loop_)
        .field("mute", &AudioSource::mute_)
        .field("volume", &AudioSource::volume_)
        .field("pitch", &AudioSource::pitch_)
        .field("spatialBlend", &AudioSource::spatialBlend_)
        .field("minDistance", &AudioSource::minDistance_)
        .field("maxDistance", &AudioSource::maxDistance_)
        .field("rolloff", &AudioSource::rolloff_)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop)
        .op("Pause", &AudioSource::pause);
}

// Takes effect at the next sync, not at once; 9 is stored as 8 and -1 as 0.
void AudioSource::setPitch(float p) {
    if (finiteOrWarn(p, "pitch", *this)) pitch_ = std::clamp(p, 0.0f, kMaxPitch);
}
void AudioSource::setVolume(float v) {
    if (finiteOrWarn(v, "volume", *this)) volume_ = std::clamp(v, 0.0f, 1.0f);
}
void AudioSource::setSpatialBlend(float b) {
    if (finiteOrWarn(b, "spatial blend", *this)) spatialBlend_ = std::clamp(b, 0.0f, 1.0f);
}
void AudioSource::setMinDistance(float m) {
    if (finiteOrWarn(m, "minimum distance", *this)) minDistance_ = std::max(m, kMinDistanceFloor);
}
// Not compared with the minimum, so the two can be set in either order. syncVoice raises the
// maximum when it is lower: 10 and 5 are used as 10 and 10.
void AudioSource::setMaxDistance(float m) {
    if (finiteOrWarn(m, "maximum distance", *this)) maxDistance_ = std::max(m, kMinDistanceFloor);
}

// Joins the mixer on first use, so a source that has never played is not in its list. attach sets
// system_, which is what is returned.
AudioSystem* AudioSource::mixer() {
    if (system_) return system_;
    AudioSystem* s = world().system<AudioSystem>();
    if (!s) {
        warnings_.warning("no mixer", "Sound on \"{}\": this world has no AudioSystem; silent",
                          object().name());
        return nullptr;
    }
    // No warning here: the mixer logged an error when it found no device.
    if (!s->available()) return nullptr;
    s->attach(*this);
    return system_;
}

bool AudioSource::mayPlay() {
    if (isActiveAndEnabled()) return true;
    warnings_.warning("disabled",
                      "Sound on \"{}\": cannot play while the source is disabled or its object inactive",
                      object().name());
    return false;
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again does not interrupt it. For a different one the voice is unbound
    // before the old clip is let go; one-shots play on.
    if (clip == clip_) return;
    stopMain();
    clip_ = std::move(clip);
}

void AudioSource::stopMain() {
    if (!system_ || !voice_) return;
    system_->makeCurrent();
    alSourceStop(voice_);
    // Unbound, so the old clip's buffer can go when the clip does.
    alSourcei(voice_, AL_BUFFER, 0);
    // No clip has id 0, so the next play() binds its buffer again. The voice itself is kept for
    // that.
    voiceClip_ = 0;
}

void AudioSource::play() {
    if (!mayPlay()) return;
    AudioSystem* s = mixer();
    if (!s) return;
    s->makeCurrent();
    bool resumed = false;
    // Paused one-shots go on even when the source has no clip of its own.
    for (OneShot& o : oneShots_)
        if (stateOf(o.voice) == AL_PAUSED) alSourcePlay(o.voice);
    // Resumes only if the paused voice still holds the current clip. If clip_ has changed since,
    // the code below binds the new one and starts it from the beginning.
    if (voice_ && stateOf(voice_) == AL_PAUSED && clip_ && voiceClip_ == clip_->id()) {
        alSourcePlay(voice_);
        resumed = true;
    }
    if (resumed || !clip_) return;
    ALuint buffer = s->bufferFor(clip_);
    if (!buffer) return;
    if (!voice_) voice_ = s->acquireVoice();
    if (!voice_) return;
    // OpenAL refuses a new buffer on a voice that is playing or paused, hence the stop first. With
    // the same clip the binding is kept.
    if (voiceClip_ != clip_->id()) {
        alSourceStop(voice_);
        alSourcei(voice_, AL_BUFFER, static_cast<ALint>(buffer));
        voiceClip_ = clip_->id();
    }
    // Settings go in before the start, so the first samples already have the right gain and place.
    syncVoice(voice_, 1.0f, loop_);
    alSourceRewind(voice_);
    alSourcePlay(voice_);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        log::warning("Sound on \"{}\": one-shot without a clip ignored", object().name());
        return;
    }
    if (!mayPlay()) return;
    if (!finiteOrWarn(volumeScale, "one-shot volume", *this)) return;
    AudioSystem* s = mixer();
    if (!s) return;
    s->makeCurrent();
    ALuint buffer = s->bufferFor(clip);
    if (!buffer) return;
    // Finished one-shots are cleared out first, so they do not count toward the limit.
    reapOneShots();
    if (oneShots_.size() >= kMaxOneShots) {
        // The oldest gives way: a burst of clicks should not use up the device's voices.
        s->releaseVoice(oneShots_.front().voice);
        // New one-shots are added at the back, so the front is the oldest. Its voice is now on the
        // mixer's free list, where acquireVoice finds it.
        oneShots_.erase(oneShots_.begin());
    }
    OneShot o;
    o.voice = s->acquireVoice();
    if (!o.voice) return;
    o.clip = std::move(clip);
    o.volumeScale = std::clamp(volumeScale, 0.0f, 1.0f);
    alSourcei(o.voice, AL_BUFFER, static_cast<ALint>(buffer));
    // Never looping, so the voice reaches AL_STOPPED by itself and reapOneShots can collect it.
    syncVoice(o.voice, o.volumeScale, false);
    alSourcePlay(o.voice);
    oneShots_.push_back(std::move(o));
}

// One-shot voices go back to the mixer, while the main voice stays with the source for the next
// play().
void AudioSource::stop() {
    if (!system_) return;
    stopMain();
    for (OneShot& o : oneShots_) system_->releaseVoice(o.voice);
    oneShots_.clear();
}

void AudioSource::pause() {
    if (!system_) return;
    system_->makeCurrent();
    // Only a playing voice is paused, so a finished one is not turned into something play() would
    // resume.
    if (stateOf(voice_) == AL_PLAYING) alSourcePause(voice_);
    for (OneShot& o : oneShots_)
        if (stateOf(o.voice) == AL_PLAYING) alSourcePause(o.voice);
}

bool AudioSource::isPlaying() const {
    if (!system_) return false;
    system_->makeCurrent();
    if (stateOf(voice_) == AL_PLAYING) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [](const OneShot& o) { return stateOf(o.voice) == AL_PLAYING; });
}

float AudioSource::time() const {
    if (!system_ || !voice_) return 0.0f;
    system_->makeCurrent();
    ALint st = stateOf(voice_);
    if (st != AL_PLAYING && st != AL_PAUSED) return 0.0f;
    ALfloat t = 0;
    alGetSourcef(voice_, AL_SEC_OFFSET, &t);
    return t;
}

void AudioSource::onEnable() {
    // onDisable gave the voice back, so enabling again starts the clip from its beginning.
    if (playOnAwake_ && clip_) play();
}

void AudioSource::onDisable() {
    releaseAll();
}
// When onDisable ran before, system_ is null and this returns at once.
void AudioSource::onDestroy() {
    releaseAll();
}

void AudioSource::releaseAll() {
    if (!system_) return;
    // detach clears system_, so the pointer is kept here and detach comes last, after the voices
    // are back.
    AudioSystem* s = system_;
    s->releaseVoice(voice_);
    for (OneShot& o : oneShots_) s->releaseVoice(o.voice);
    voice_ = 0;
    voiceClip_ = 0;
    oneShots_.clear();
    s->detach(*this);
}

void AudioSource::reapOneShots() {
    if (!system_) return;
    for (auto it = oneShots_.begin(); it != oneShots_.end();) {
        // Paused one-shots are kept, as play() can still resume them.
        if (stateOf(it->voice) == AL_STOPPED) {
            system_->releaseVoice(it->voice);
            it = oneShots_.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioSource::sync() {
    // A stopped voice is skipped because play() sets it up again. The context must be current,
    // which endOfFrame sees to.
    const ALint st = stateOf(voice_);
    if (st == AL_PLAYING || st == AL_PAUSED) syncVoice(voice_, 1.0f, loop_);
    for (OneShot& o : oneShots_) syncVoice(o.voice, o.volumeScale, false);
}

void AudioSource::syncVoice(uint32_t v, float gainScale, bool looping) {
    // Scene files write the fields directly, so they are brought into range here as well.
    auto fin = [](float x, float fallback) { return std::isfinite(x) ? x : fallback; };
    const float blend = std::clamp(fin(spatialBlend_, 0.0f), 0.0f, 1.0f);
    const float pitch = std::clamp(fin(pitch_, 1.0f), 0.0f, kMaxPitch);
    const float minD = std::max(fin(minDistance_, 1.0f), kMinDistanceFloor);
    const float maxD = std::max(fin(maxDistance_, 500.0f), minD);
    // Mute only takes the gain to zero, so the voice keeps its place in the clip. Otherwise volume
    // 0.5 with a scale of 0.5 gives 0.25.
    float gain = mute_ ? 0.0f : std::clamp(fin(volume_, 1.0f), 0.0f, 1.0f) * gainScale;

    alSourcef(v, AL_PITCH, pitch);
    alSourcei(v, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    alSourcef(v, AL_REFERENCE_DISTANCE, minD);
    alSourcef(v, AL_MAX_DISTANCE, maxD);

    const Vector3 pos = transform().position();
    // Handing the fade to OpenAL needs full blend and a distance model per source, since each
    // source picks its own roll-off.
    const bool fullyPositional = blend >= 1.0f && system_->sourceDistanceModels();
    ALfloat p[3] = {0, 0, 0};
    if (fullyPositional) {
        p[0] = pos.x;
        p[1] = pos.y;
        p[2] = -pos.z;  // our z forward is OpenAL's -z
        alSourcei(v, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(v, AL_ROLLOFF_FACTOR, 1.0f);
        alSourcei(
            v, AL_DISTANCE_MODEL,
            rolloff_ == AudioRolloff::Linear ? AL_LINEAR_DISTANCE_CLAMPED : AL_INVERSE_DISTANCE_CLAMPED);
    } else {
        // Part-positional (or no per-source distance models): our own fade by distance, and a
        // direction pulled from straight ahead toward the source as the blend grows.
        alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
        // Turns off OpenAL's own fade, which would otherwise come on top of the one worked out
        // below.
        alSourcef(v, AL_ROLLOFF_FACTOR, 0.0f);
        if (blend > 0.0f) {
            // The position is relative to the listener in this branch, so the offset is turned
            // into the listener's own axes.
            const Vector3 rel = system_->listenerRotation().inverse() * (pos - system_->listenerPosition());
            const float d = rel.magnitude();
            const Vector3 dir = d > 1e-4f ? rel / d : Vector3::forward();
            Vector3 aim = Vector3::lerp(Vector3::forward(), dir, blend);
            // At blend 0.5 a source straight behind averages with forward to zero, which has no
            // direction; up stands in, favouring neither ear.
            aim = aim.magnitude() > 1e-4f ? aim.normalized() : Vector3::up();
            p[0] = aim.x;
            p[1] = aim.y;
            p[2] = -aim.z;
            // Only the blended share fades: blend 0.5 with a roll-off of 0.2 gives 0.5 + 0.1 =
            // 0.6.
            gain *= (1.0f - blend) + blend * rolloffGain(rolloff_, d, minD, maxD);
        }
    }
    alSourcefv(v, AL_POSITION, p);
    if (system_->spatializeSwitch_)
        alSourcei(v, AL_SOURCE_SPATIALIZE_SOFT, blend > 0.0f ? AL_TRUE : AL_FALSE);
    alSourcef(v, AL_GAIN, gain);
}

}  // namespace ak
