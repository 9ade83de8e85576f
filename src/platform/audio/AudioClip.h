// A sound in memory: float samples, mono or stereo, at one rate. Immutable once made, so one clip
// can play in several worlds at once; each mixer uploads it to its own device when first played.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ak {

enum class WavEncoding { Pcm16, Float32 };

class AudioClip {
public:
    static constexpr int kMinRate = 1000;
    static constexpr int kMaxRate = 384000;

    // Interleaved samples (left, right, left, ... for stereo). Null, with a log line, when the
    // layout does not hold: no samples, 0 or more than 2 channels, a rate out of range, a sample
    // count that is not a whole number of frames, or a sample that is not finite.
    static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<float> interleaved,
                                                  int channels, int sampleRate);
    // PCM 8/16/24/32-bit or 32-bit float WAV, mono or stereo. Null, with a log line saying what
    // is wrong, for anything else or anything broken. The clip is named after the path unless
    // given a name.
    static std::shared_ptr<AudioClip> fromWavFile(const std::filesystem::path& path, std::string name = {});
    static std::shared_ptr<AudioClip> fromWavMemory(std::string name, std::span<const uint8_t> bytes);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return rate_; }
    size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
    // Seconds at pitch 1.
    float length() const { return static_cast<float>(static_cast<double>(frames()) / rate_); }
    const std::vector<float>& samples() const { return samples_; }
    float sample(size_t frame, int channel = 0) const { return samples_[frame * channels_ + channel]; }
    // One channel, or the mean of both for stereo.
    std::vector<float> monoMix() const;
    // Unique in the process; mixers key their device buffers by it.
    uint64_t id() const { return id_; }

    // False, with a log line, when the file cannot be written. Pcm16 clamps to -1..1.
    bool saveWav(const std::filesystem::path& path, WavEncoding encoding = WavEncoding::Pcm16) const;
    std::vector<uint8_t> encodeWav(WavEncoding encoding = WavEncoding::Pcm16) const;

    struct Key {
    private:
        friend class AudioClip;
        Key() = default;
    };
    AudioClip(Key, std::string name, std::vector<float> samples, int channels, int rate);

private:
    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int rate_;
    uint64_t id_;
};

}  // namespace ak
