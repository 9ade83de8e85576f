// Clips from samples and WAV files: what is read back, and what a broken file gets (a log line
// and no clip).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "AudioTestSupport.h"
#include "platform/core/Log.h"

using namespace ak;
using namespace ak::test;

namespace {

// A WAV file laid out by hand, so each field can be got wrong on purpose.
struct WavBytes {
    // bytes() writes both ids exactly as given, without padding, so a replacement must also be
    // four characters long or every later field shifts. That is why the AVI case keeps its
    // trailing space.
    std::string riff = "RIFF", wave = "WAVE";
    // Only the size the header claims. bytes() writes the 16 standard bytes plus extraFmt whatever
    // this says, so a well-formed longer chunk has to set both, and a broken one can set just
    // this.
    uint32_t fmtSize = 16;
    uint16_t tag = 1, channels = 1;
    uint32_t rate = 48000;
    // When unset, the block size is worked out from channels and bits, so a case that changes
    // either stays consistent and fails only for the reason it names.
    std::optional<uint16_t> blockAlign;
    uint16_t bits = 16;
    std::vector<uint8_t> extraFmt;  // bytes after the 16 standard ones
    std::vector<uint8_t> data;
    // When unset, the true size of data is written, even after a case has added or removed bytes.
    std::optional<uint32_t> dataSize;  // what the header claims
    bool withFmt = true, withData = true;
    // Copied in raw, so each chunk here must bring its own id, size and padding byte.
    std::vector<uint8_t> before;  // chunks ahead of fmt

    // Lays the file out in reading order: RIFF header, the chunks in before, fmt, then data. The
    // defaults describe 16-bit mono at 48 kHz but hold no samples, so a test has to fill data to
    // get a readable clip.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> o;
        auto u16 = [&](uint16_t v) {
            o.push_back(uint8_t(v));
            o.push_back(uint8_t(v >> 8));
        };
        // WAV numbers go least significant byte first: 22050 is 0x5622 and comes out as 22 56 00
        // 00.
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) o.push_back(uint8_t(v >> (8 * i)));
        };
        auto tagOut = [&](const std::string& t) { o.insert(o.end(), t.begin(), t.end()); };
        tagOut(riff);
        u32(0);  // RIFF size: readers cannot trust it, and ours does not
        tagOut(wave);
        o.insert(o.end(), before.begin(), before.end());
        if (withFmt) {
            tagOut("fmt ");
            u32(fmtSize);
            u16(tag);
            u16(channels);
            u32(rate);
            // Bytes per second, worked out from the other fields: 22050 Hz, mono, 16-bit gives
            // 22050 * 1 * 16 / 8 = 44100.
            u32(rate * channels * bits / 8);
            u16(blockAlign.value_or(uint16_t(channels * bits / 8)));
            u16(bits);
            o.insert(o.end(), extraFmt.begin(), extraFmt.end());
        }
        if (withData) {
            tagOut("data");
            // A claimed size changes only this number, not the bytes that follow, which is how the
            // truncated case promises 4000 bytes and delivers 8.
            u32(dataSize.value_or(uint32_t(data.size())));
            o.insert(o.end(), data.begin(), data.end());
        }
        return o;
    }
};

// Goes through uint16_t so that the shift works on the plain bit pattern of a negative sample:
// -32768 becomes 0x8000 and is stored as 00 80.
std::vector<uint8_t> pcm16(std::initializer_list<int16_t> v) {
    std::vector<uint8_t> o;
    for (int16_t s : v) {
        o.push_back(uint8_t(uint16_t(s)));
        o.push_back(uint8_t(uint16_t(s) >> 8));
    }
    return o;
}

// Copies the floats as they lie in memory, so the bytes match the WAV order only on a
// little-endian host.
std::vector<uint8_t> float32(std::initializer_list<float> v) {
    std::vector<uint8_t> o(v.size() * 4);
    std::memcpy(o.data(), std::data(v), o.size());
    return o;
}

// Runs each sample format through the same header builder and compares the decoded floats, so a
// new format needs only a new row.
TEST(AudioClip, DecodesEverySampleFormatItAccepts) {
    struct Case {
        const char* what;
        uint16_t tag, bits, channels;
        std::vector<uint8_t> data;
        std::vector<float> expected;
    };
    // Integer samples are divided by half their range. In 8 bits the midpoint 128 is silence, so
    // 64 gives (64 - 128) / 128 = -0.5. In 24 bits, 00 00 40 is 0x400000, and 4194304 / 8388608 =
    // 0.5, while FF FF FF must read as -1 and not as 16777215. Float samples pass through
    // unclamped, hence the 1.5.
    const std::vector<Case> cases = {
        {"8-bit is unsigned", 1, 8, 1, {0, 128, 255, 64}, {-1.0f, 0.0f, 127 / 128.0f, -0.5f}},
        {"16-bit", 1, 16, 1, pcm16({0, 16384, -32768, 32767}), {0, 0.5f, -1.0f, 32767 / 32768.0f}},
        {"24-bit, sign extended",
         1,
         24,
         1,
         {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0, 0xFF, 0xFF, 0xFF},
         {0.5f, -0.5f, -1 / 8388608.0f}},
        {"32-bit", 1, 32, 1, {0, 0, 0, 0x40, 0, 0, 0, 0x80}, {0.5f, -1.0f}},
        {"float", 3, 32, 2, float32({0.25f, -0.75f, 1.5f, 0.0f}), {0.25f, -0.75f, 1.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        WavBytes w;
        w.tag = c.tag;
        w.bits = c.bits;
        w.channels = c.channels;
        // Differs from the default 48000, so a reader that ignored the rate field would be caught.
        w.rate = 22050;
        w.data = c.data;
        auto clip = AudioClip::fromWavMemory(c.what, w.bytes());
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->channels(), c.channels) << c.what;
        EXPECT_EQ(clip->sampleRate(), 22050) << c.what;
        // Stops the test on a wrong count, since the loop below indexes the decoded samples by the
        // expected size.
        ASSERT_EQ(clip->samples().size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ(clip->samples()[i], c.expected[i]) << c.what;
    }
}

TEST(AudioClip, ReadsPastOtherChunksAndTheExtensibleFormat) {
    WavBytes w;
    // The size says 3 but the chunk takes up 4 bytes. A reader that steps on by 3 would look for
    // the next chunk id at the padding byte and miss fmt.
    w.before = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};  // odd size, padded
    w.tag = 0xFFFE;
    // 16 standard bytes plus the 24 in extraFmt; the two have to be changed together.
    w.fmtSize = 40;
    w.extraFmt = {22, 0, 16, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    w.data = pcm16({100, -100, 200});
    auto clip = AudioClip::fromWavMemory("extensible", w.bytes());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 3u);
    // The samples are still scaled as 16-bit integers, although the tag itself is not the plain 1.
    EXPECT_FLOAT_EQ(clip->sample(2), 200 / 32768.0f);
}

// Each case starts from the same good file and breaks one thing. It must return null, name the
// reason, and log exactly one error, so a reader that reports a fault and then carries on into a
// second one fails too.
TEST(AudioClip, ABrokenWavGivesALogLineAndNoClip) {
    struct Case {
        const char* what;
        std::function<void(WavBytes&)> breakIt;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"not RIFF", [](WavBytes& w) { w.riff = "RIFX"; }, "not a RIFF/WAVE file"},
        {"not WAVE", [](WavBytes& w) { w.wave = "AVI "; }, "not a RIFF/WAVE file"},
        {"no format", [](WavBytes& w) { w.withFmt = false; }, "no format chunk"},
        {"short format", [](WavBytes& w) { w.fmtSize = 12; }, "format chunk of 12 bytes is broken"},
        {"no data", [](WavBytes& w) { w.withData = false; }, "no data chunk"},
        {"truncated data", [](WavBytes& w) { w.dataSize = 4000; }, "truncated file"},
        {"no samples", [](WavBytes& w) { w.data.clear(); }, "no samples"},
        {"half a frame", [](WavBytes& w) { w.data.push_back(7); }, "not a whole number of frames"},
        {"compressed", [](WavBytes& w) { w.tag = 2; }, "compressed or unknown sample format 2"},
        {"six channels", [](WavBytes& w) { w.channels = 6; }, "6 channels"},
        {"no channels", [](WavBytes& w) { w.channels = 0; }, "0 channels"},
        {"zero rate", [](WavBytes& w) { w.rate = 0; }, "sample rate 0 Hz is out of range"},
        {"12-bit", [](WavBytes& w) { w.bits = 12; }, "12-bit samples are not supported"},
        {"64-bit float",
         [](WavBytes& w) {
             // With 64 bits the derived block size becomes 8 and the 8 data bytes make one whole
             // frame, so the sample width is the only thing left to object to.
             w.tag = 3;
             w.bits = 64;
         },
         "64-bit samples are not supported"},
        {"wrong block size", [](WavBytes& w) { w.blockAlign = 3; }, "block size 3 does not match"},
        {"not a number",
         [](WavBytes& w) {
             // Tag, width and data change together to give a valid float file of two samples. Only
             // the second is bad, which is why the message says sample 1, counted from zero.
             w.tag = 3;
             w.bits = 32;
             w.data = float32({0.5f, std::nanf("")});
         },
         "sample 1 is not a finite number"},
        {"short extensible", [](WavBytes& w) { w.tag = 0xFFFE; }, "extensible format chunk is too short"},
    };
    for (const Case& c : cases) {
        WavBytes w;
        // Filled in before breakIt runs, because some cases clear or extend it: one extra byte
        // makes 9, which 2-byte frames cannot divide.
        w.data = pcm16({1, 2, 3, 4});
        c.breakIt(w);
        // A fresh capture for each case, so the error count below belongs to this case alone.
        log::Capture logs;
        EXPECT_EQ(AudioClip::fromWavMemory(c.what, w.bytes()), nullptr) << c.what;
        EXPECT_TRUE(logs.contains(c.says)) << c.what << ": wanted \"" << c.says << "\"";
        EXPECT_EQ(logs.count(log::Level::Error), 1) << c.what;
    }
    log::Capture logs;
    // Four bytes hold the first id and nothing else, so the length has to be checked before the
    // header fields are read.
    EXPECT_EQ(AudioClip::fromWavMemory("tiny", std::vector<uint8_t>{'R', 'I', 'F', 'F'}), nullptr);
    EXPECT_TRUE(logs.contains("too short for a WAV header"));
}

TEST(AudioClip, FilesRoundTripAndBrokenFilesOnDiskAreRefused) {
    const std::filesystem::path dir = std::filesystem::path(AK_BINARY_DIR) / "test_audio_files";
    std::filesystem::create_directories(dir);
    std::vector<float> st;
    // Even entries are the left channel and odd ones the right, with opposite sign and a third of
    // the level, so swapped or merged channels would show. The peak stays at 0.9, so 16-bit
    // encoding never clips.
    for (int i = 0; i < 1000; ++i) st.push_back(std::sin(i * 0.05f) * (i % 2 ? 0.3f : -0.9f));
    auto clip = AudioClip::fromSamples("stereo", st, 2, 44100);
    ASSERT_TRUE(clip);
    // 1000 interleaved samples in stereo are 500 frames, and length counts frames.
    EXPECT_FLOAT_EQ(clip->length(), 500 / 44100.0f);

    ASSERT_TRUE(clip->saveWav(dir / "pcm.wav"));
    ASSERT_TRUE(clip->saveWav(dir / "float.wav", WavEncoding::Float32));
    auto pcm = AudioClip::fromWavFile(dir / "pcm.wav");
    auto fl = AudioClip::fromWavFile(dir / "float.wav");
    ASSERT_TRUE(pcm && fl);
    // Float files keep the samples bit for bit, so exact equality is right here; the 16-bit file
    // is compared with a tolerance below.
    EXPECT_EQ(fl->samples(), clip->samples());
    EXPECT_EQ(pcm->channels(), 2);
    EXPECT_EQ(pcm->sampleRate(), 44100);
    ASSERT_EQ(pcm->samples().size(), st.size());
    // Rounding to 16 bits may move a sample by half a step, 0.5 / 32768 or about 0.000015; the
    // extra 1e-7 covers float arithmetic.
    for (size_t i = 0; i < st.size(); ++i) EXPECT_NEAR(pcm->samples()[i], st[i], 0.5 / 32768 + 1e-7) << i;

    // Cut the file short, as a copy interrupted half way would.
    auto whole = clip->encodeWav();
    {
        // The inner block closes the stream, and so flushes it, before the file is read back. The
        // first half keeps the header, which still claims the full data size.
        std::ofstream out(dir / "cut.wav", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(whole.data()), std::streamsize(whole.size() / 2));
    }
    log::Capture logs;
    EXPECT_EQ(AudioClip::fromWavFile(dir / "cut.wav"), nullptr);
    EXPECT_TRUE(logs.contains("truncated file"));
    EXPECT_EQ(AudioClip::fromWavFile(dir / "no-such.wav"), nullptr);
    EXPECT_TRUE(logs.contains("no-such.wav: cannot be read"));
    EXPECT_EQ(AudioClip::fromWavFile(dir), nullptr) << "a folder is not a sound";
    // One error each for the cut file, the missing file and the folder. The count is taken before
    // the failing save below, so that call cannot affect it.
    EXPECT_EQ(logs.count(log::Level::Error), 3);
    // A failed save is reported by the return value, and the missing folder is not created on the
    // way.
    EXPECT_FALSE(clip->saveWav(dir / "missing-folder" / "x.wav"));
}

TEST(AudioClip, MadeFromSamplesOnlyWhenTheLayoutHolds) {
    struct Case {
        const char* what;
        std::vector<float> samples;
        int channels, rate;
        const char* says;
    };
    // Each row breaks one rule and keeps the others. Three samples in stereo would be one and a
    // half frames, while the same three with a channel count of 3 divide evenly and fail on the
    // count itself.
    const std::vector<Case> cases = {
        {"empty", {}, 1, 48000, "there are no samples"},
        {"three channels", {0, 0, 0}, 3, 48000, "channel count must be 1 or 2"},
        {"odd stereo", {0, 0, 0}, 2, 48000, "not a whole number of frames"},
        {"rate", {0}, 1, 10, "sample rate is out of range"},
        {"infinite", {0, std::numeric_limits<float>::infinity()}, 1, 48000, "not a finite number"},
    };
    for (const Case& c : cases) {
        log::Capture logs;
        EXPECT_EQ(AudioClip::fromSamples(c.what, c.samples, c.channels, c.rate), nullptr) << c.what;
        EXPECT_TRUE(logs.contains(c.says)) << c.what;
    }
    auto ok = AudioClip::fromSamples("ok", {0.1f, 0.2f, 0.3f, 0.4f}, 2, 8000);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->frames(), 2u);
    // Equal names do not make equal clips: each clip made gets its own id.
    EXPECT_NE(ok->id(), AudioClip::fromSamples("ok", {0.1f}, 1, 8000)->id());
    // Each mono sample is the mean of its frame: (0.1 + 0.2) / 2 = 0.15 and (0.3 + 0.4) / 2 =
    // 0.35.
    auto mono = ok->monoMix();
    ASSERT_EQ(mono.size(), 2u);
    EXPECT_FLOAT_EQ(mono[0], 0.15f);
    EXPECT_FLOAT_EQ(mono[1], 0.35f);
}

}  // namespace
