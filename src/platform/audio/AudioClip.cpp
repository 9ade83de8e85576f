// Clips from samples and WAV files, and WAV encoding. The reader trusts nothing in the file: every
// size is checked against what is really there before it is used.
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/core/Log.h"

namespace ak {

namespace {

// Turns float samples or WAV bytes into clips, and clips back into WAV bytes. A file path is read
// whole into memory and handed to the memory loader, whose decoder walks the chunks, checks the
// format and converts each sample to float. Both that route and the raw-sample route finish in the
// same constructor, which checks nothing, so the checks have to come first. A failure is logged
// and gives a null clip instead of a half-filled one. Encoding lays out a fixed 44-byte header and
// then the samples, scaled to suit the decoder.
std::atomic<uint64_t> nextClipId{1};

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Larger files are not sounds this game makes; refusing them keeps a stray path from eating memory.
constexpr uintmax_t kMaxWavBytes = 512u << 20;

uint16_t readU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct WavFormat {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// The reason the bytes are not a clip we can play, or nothing when they are.
std::optional<std::string> decodeWav(std::span<const uint8_t> b, WavFormat& fmt, std::vector<float>& out) {
    // The RIFF tag, a size and the WAVE tag fill 12 bytes, so the two compares below stay inside
    // the buffer. The size at offset 4 is not consulted; the span's own length is what bounds the
    // walk.
    if (b.size() < 12) return "too short for a WAV header (" + std::to_string(b.size()) + " bytes)";
    if (std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::string("not a RIFF/WAVE file");
    bool haveFmt = false;
    std::span<const uint8_t> data;
    bool haveData = false;
    size_t pos = 12;
    // A chunk header takes 8 bytes, so fewer than 8 left over at the end are ignored.
    while (pos + 8 <= b.size()) {
        const uint8_t* h = b.data() + pos;
        // Held in 64 bits so that adding a pad byte to a size of 0xFFFFFFFF further down cannot
        // wrap to 0.
        uint64_t size = readU32(h + 4);
        size_t body = pos + 8;
        uint64_t avail = b.size() - body;
        if (std::memcmp(h, "fmt ", 4) == 0) {
            if (size < 16 || size > avail)
                return "format chunk of " + std::to_string(size) + " bytes is broken";
            const uint8_t* f = b.data() + body;
            fmt.tag = readU16(f);
            fmt.channels = readU16(f + 2);
            fmt.rate = readU32(f + 4);
            fmt.blockAlign = readU16(f + 12);
            fmt.bits = readU16(f + 14);
            if (fmt.tag == kFormatExtensible) {
                // The tag is read from offset 24 of the chunk. The size was already held against
                // the bytes present, so 40 declared bytes are 40 readable ones.
                if (size < 40) return std::string("extensible format chunk is too short");
                fmt.tag = readU16(f + 24);  // the sub-format GUID starts with the plain tag
            }
            haveFmt = true;
        } else if (std::memcmp(h, "data", 4) == 0) {
            if (size > avail)
                return "data chunk says " + std::to_string(size) + " bytes but only " +
                       std::to_string(avail) + " follow (truncated file)";
            // Only a view into the caller's bytes. They have to outlive this call, but not the
            // clip, since the samples are converted into a vector of their own.
            data = b.subspan(body, static_cast<size_t>(size));
            haveData = true;
            break;  // chunks after the samples are metadata we do not use
        }
        // Chunks start at even offsets, so an odd size carries a pad byte: a 5-byte chunk moves
        // the position on by 6. Capping at the bytes left keeps the position within the buffer.
        pos = body + static_cast<size_t>(std::min<uint64_t>(size + (size & 1), avail));
        if (size > avail) break;
    }
    // The walk stops at the data chunk, so a format chunk placed after the samples also ends here.
    if (!haveFmt) return std::string("no format chunk");
    if (!haveData) return std::string("no data chunk");
    if (fmt.tag != kFormatPcm && fmt.tag != kFormatFloat)
        return "compressed or unknown sample format " + std::to_string(fmt.tag);
    if (fmt.channels < 1 || fmt.channels > 2)
        return std::to_string(fmt.channels) + " channels (mono or stereo only)";
    if (fmt.rate < static_cast<uint32_t>(AudioClip::kMinRate) ||
        fmt.rate > static_cast<uint32_t>(AudioClip::kMaxRate))
        return "sample rate " + std::to_string(fmt.rate) + " Hz is out of range";
    bool bitsOk = fmt.tag == kFormatFloat
                      ? fmt.bits == 32
                      : (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32);
    if (!bitsOk) return std::to_string(fmt.bits) + "-bit samples are not supported in this format";
    unsigned bytesPerSample = fmt.bits / 8u;
    // Stereo at 16 bits must give 2 * 2 = 4. Passing this also proves the block size is not zero,
    // which the remainder below divides by.
    if (fmt.blockAlign != fmt.channels * bytesPerSample)
        return "block size " + std::to_string(fmt.blockAlign) + " does not match " +
               std::to_string(fmt.channels) + " channels of " + std::to_string(fmt.bits) + " bits";
    if (data.size() % fmt.blockAlign != 0)
        return "data chunk of " + std::to_string(data.size()) + " bytes is not a whole number of frames";
    // Counts single values, not frames: 400 bytes of 16-bit stereo are 200 samples in 100 frames.
    size_t count = data.size() / bytesPerSample;
    if (count == 0) return std::string("no samples");
    out.resize(count);
    const uint8_t* p = data.data();
    for (size_t i = 0; i < count; ++i, p += bytesPerSample) {
        float v = 0;
        if (fmt.tag == kFormatFloat) {
            std::memcpy(&v, p, 4);
            // Some samples may already be in the output by now; the caller drops them when it gets
            // a reason back.
            if (!std::isfinite(v)) return "sample " + std::to_string(i) + " is not a finite number";
        } else if (fmt.bits == 8) {
            // 0 becomes -1, 128 becomes 0 and 255 becomes 127/128.
            v = (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
        } else if (fmt.bits == 16) {
            v = static_cast<int16_t>(readU16(p)) / 32768.0f;
        } else if (fmt.bits == 24) {
            // The three bytes go into the top of the word so that the shift back down copies the
            // sign: 00 00 80 becomes 0x80000000, then -8388608, which is -1.0 after the division.
            int32_t s =
                static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                     static_cast<uint32_t>(p[2]) << 24) >>
                8;
            v = static_cast<float>(s / 8388608.0);
        } else {
            // A float cannot hold every 32-bit integer, so the division is done in double and
            // rounded once at the end.
            v = static_cast<float>(static_cast<int32_t>(readU32(p)) / 2147483648.0);
        }
        out[i] = v;
    }
    return std::nullopt;
}

// Writes little-endian fields into a buffer sized up front.
struct ByteWriter {
    // A reference, so the buffer must outlive the writer. Nothing here grows it or checks the
    // position: its size has to match the fields written.
    std::vector<uint8_t>& o;
    size_t at = 0;
    void u16(uint16_t v) {
        o[at++] = static_cast<uint8_t>(v);
        o[at++] = static_cast<uint8_t>(v >> 8);
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) o[at++] = static_cast<uint8_t>(v >> (8 * i));
    }
    void tag(const char* t) {
        std::memcpy(o.data() + at, t, 4);
        at += 4;
    }
};

}  // namespace

// Ids start at 1, which leaves 0 free for AudioSource to mean that no clip is bound. The
// constructor is public for make_shared, but only AudioClip itself can create the Key it asks for.
AudioClip::AudioClip(Key, std::string name, std::vector<float> samples, int channels, int rate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(channels),
      rate_(rate),
      id_(nextClipId++) {}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> s, int channels,
                                                  int rate) {
    const char* fault = nullptr;
    if (channels < 1 || channels > 2)
        fault = "channel count must be 1 or 2";
    else if (rate < kMinRate || rate > kMaxRate)
        fault = "sample rate is out of range";
    else if (s.empty())
        fault = "there are no samples";
    else if (s.size() % static_cast<size_t>(channels) != 0)
        fault = "the samples are not a whole number of frames";
    else {
        // A single NaN or infinity is enough to refuse the whole clip.
        for (float v : s)
            if (!std::isfinite(v)) {
                fault = "a sample is not a finite number";
                break;
            }
    }
    if (fault) {
        log::error("Sound \"{}\" ({} samples, {} channels, {} Hz): {}; not made", name, s.size(), channels,
                   rate, fault);
        return nullptr;
    }
    return std::make_shared<AudioClip>(Key{}, std::move(name), std::move(s), channels, rate);
}

std::shared_ptr<AudioClip> AudioClip::fromWavMemory(std::string name, std::span<const uint8_t> bytes) {
    WavFormat fmt;
    std::vector<float> samples;
    if (auto fault = decodeWav(bytes, fmt, samples)) {
        log::error("Sound \"{}\": {}; not loaded", name, *fault);
        return nullptr;
    }
    // The decoder has made the same checks as fromSamples, so the clip is built directly. Its rate
    // limit also means the cast to int fits.
    return std::make_shared<AudioClip>(Key{}, std::move(name), std::move(samples), fmt.channels,
                                       static_cast<int>(fmt.rate));
}

std::shared_ptr<AudioClip> AudioClip::fromWavFile(const std::filesystem::path& path, std::string name) {
    std::error_code ec;
    // The error_code form reports a missing file through ec instead of throwing. The size is
    // needed before anything is allocated.
    uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        log::error("Sound file {}: cannot be read ({}); not loaded", path.string(), ec.message());
        return nullptr;
    }
    if (size > kMaxWavBytes) {
        log::error("Sound file {}: {} bytes is too large for a sound; not loaded", path.string(), size);
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A read that comes up short, as when the file shrank after it was measured, sets the fail
    // state and lands here. An empty file passes and is refused by the decoder as too short.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        log::error("Sound file {}: cannot be read; not loaded", path.string());
        return nullptr;
    }
    return fromWavMemory(name.empty() ? path.string() : std::move(name), bytes);
}

std::vector<float> AudioClip::monoMix() const {
    if (channels_ == 1) return samples_;
    std::vector<float> m(frames());
    // Left and right sit side by side, so frame i is at 2i and 2i + 1: 0.8 and 0.2 give 0.5.
    for (size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (samples_[2 * i] + samples_[2 * i + 1]);
    return m;
}

std::vector<uint8_t> AudioClip::encodeWav(WavEncoding enc) const {
    const bool fl = enc == WavEncoding::Float32;
    const uint16_t bits = fl ? 32 : 16;
    const uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * (bits / 8));
    std::vector<uint8_t> o(44 + static_cast<size_t>(dataBytes));
    ByteWriter w{o};
    w.tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the
    // samples.
    w.u32(36 + dataBytes);
    w.tag("WAVE");
    w.tag("fmt ");
    w.u32(16);
    w.u16(fl ? kFormatFloat : kFormatPcm);
    w.u16(static_cast<uint16_t>(channels_));
    w.u32(static_cast<uint32_t>(rate_));
    // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
    w.u32(static_cast<uint32_t>(rate_ * channels_ * (bits / 8)));
    w.u16(static_cast<uint16_t>(channels_ * (bits / 8)));
    w.u16(bits);
    w.tag("data");
    // Samples take 2 or 4 bytes, so this size is even and no pad byte has to follow.
    w.u32(dataBytes);
    for (float v : samples_) {
        if (fl) {
            uint32_t u;
            // The bit pattern is copied unchanged, so Float32 does no rounding or clamping.
            std::memcpy(&u, &v, 4);
            w.u32(u);
        } else {
            // The reader divides by 32768: scale the same way, so a round trip is off by half a step.
            long q = std::clamp(std::lrint(double(v) * 32768.0), -32768L, 32767L);
            // 1.0 scales to 32768, one more than int16_t holds, and is clamped to 32767; -1.0 fits
            // as -32768 and is stored as 00 80.
            w.u16(static_cast<uint16_t>(static_cast<int16_t>(q)));
        }
    }
    return o;
}

// Encodes the whole file in memory before opening the path. Truncating means a longer old file
// leaves no tail behind the new one.
bool AudioClip::saveWav(const std::filesystem::path& path, WavEncoding enc) const {
    std::vector<uint8_t> bytes = encodeWav(enc);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        log::error("Sound \"{}\": cannot write {}", name_, path.string());
        return false;
    }
    return true;
}

}  // namespace ak
