/*
 * Builds small WAV files in memory, chunk by chunk, and checks what the decoder makes of them.
 * Most tests go through Decode, which returns either a clip or an error text, and compare the
 * samples or the exact message. One test damages a valid file thousands of times to check that
 * this either-or result holds for arbitrary bytes. The last test goes through the disk loader
 * instead, where a failure becomes a logged warning and an empty clip.
 */
#include "engine/audio/WavDecoder.h"

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "WavFixture.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"

namespace engine {
namespace {

using test::WavBuilder;

// The fixed name "clip" is what the stereo test expects back from name().
WavDecodeResult Decode(const std::vector<uint8_t>& b) { return DecodeWav(b.data(), b.size(), "clip"); }

TEST(WavDecoder, Reads16BitStereoPcm) {
    auto bytes = WavBuilder().Format(1, 2, 22050, 16).Data16({100, -100, 32767, -32768, 0, 5}).Bytes();
    auto r = Decode(bytes);
    ASSERT_TRUE(r.clip) << r.error;
    EXPECT_EQ(r.clip->channels(), 2);
    EXPECT_EQ(r.clip->frequency(), 22050);
    // samples() counts frames, not single values: six values over two channels make 3.
    EXPECT_EQ(r.clip->samples(), 3u);
    EXPECT_DOUBLE_EQ(r.clip->lengthAsDouble(), 3.0 / 22050);
    EXPECT_THAT(std::vector<int16_t>(r.clip->data(), r.clip->data() + 6), ::testing::ElementsAre(100, -100, 32767, -32768, 0, 5));
    EXPECT_EQ(r.clip->name(), "clip");
}

TEST(WavDecoder, Reads8BitUnsignedPcmAsSigned16Bit) {
    auto bytes = WavBuilder().Format(1, 1, 8000, 8).Chunk("data", {0, 128, 255}).Bytes();
    auto r = Decode(bytes);
    ASSERT_TRUE(r.clip) << r.error;
    // 8-bit samples are unsigned with silence at 128, so each becomes (v - 128) * 256: 0 gives
    // -32768, 128 gives 0 and 255 gives 127 * 256 = 32512.
    EXPECT_THAT(std::vector<int16_t>(r.clip->data(), r.clip->data() + 3), ::testing::ElementsAre(-32768, 0, 32512));
}

TEST(WavDecoder, SkipsOtherChunksHonouringOddSizePaddingAndReadsExtensiblePcm) {
    // If the pad byte after the 3-byte LIST were not skipped, the next chunk header would be read
    // one byte early. Format tag 0xFFFE leaves the real encoding to the sub-format, here 1 for
    // PCM.
    auto bytes = WavBuilder()
                     .Chunk("LIST", {1, 2, 3})  // odd size: one pad byte follows
                     .SubFormat(1)
                     .Format(0xFFFE, 1, 48000, 16)
                     .Chunk("cue ", {9, 9, 9, 9})
                     .Data16({7, 8})
                     .Bytes();
    auto r = Decode(bytes);
    ASSERT_TRUE(r.clip) << r.error;
    EXPECT_EQ(r.clip->samples(), 2u);
    EXPECT_EQ(r.clip->data()[1], 8);
}

TEST(WavDecoder, DropsATrailingPartialFrameAndACutShortChunkAfterTheSound) {
    // A 16-bit stereo frame takes 4 bytes, so 6 bytes hold one whole frame and 2 bytes that are
    // dropped.
    auto bytes = WavBuilder().Format(1, 2, 44100, 16).Chunk("data", {1, 0, 2, 0, 3, 0}).Bytes();
    // This LIST chunk declares 100 bytes and has one. Coming after the sound it is tolerated,
    // while the "chunk past end" case below, with no sound before it, is an error.
    bytes.insert(bytes.end(), {'L', 'I', 'S', 'T', 100, 0, 0, 0, 1});
    auto r = Decode(bytes);
    ASSERT_TRUE(r.clip) << r.error;
    EXPECT_EQ(r.clip->samples(), 1u);
}

TEST(WavDecoder, RejectsMalformedFilesWithTheReason) {
    // A lambda rather than a shared builder, so that each case starts from a fresh one and no
    // chunks carry over.
    auto pcm = [] { return WavBuilder().Format(1, 1, 44100, 16); };
    // The third argument of Chunk declares a size other than the real one. 4294967294 is two below
    // 2^32, so adding it to an offset in 32 bits would wrap and could pass a bounds check. Block
    // align 3 is wrong because 2 channels of 2 bytes need 4.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "too short for a RIFF header"},
        {"short", {'R', 'I', 'F', 'F', 0, 0}, "too short for a RIFF header"},
        {"not riff", pcm().Data16({1}).Bytes("RIFX"), "not a RIFF file"},
        {"not wave", pcm().Data16({1}).Bytes("RIFF", "AVI "), "not a WAVE file"},
        {"no fmt", WavBuilder().Data16({1}).Bytes(), "no fmt chunk"},
        {"no data", pcm().Bytes(), "no data chunk"},
        {"no samples", pcm().Chunk("data", {}).Bytes(), "no samples"},
        {"short fmt", WavBuilder().Chunk("fmt ", {1, 0, 1, 0}).Data16({1}).Bytes(), "fmt chunk is too short (4 bytes)"},
        {"float", WavBuilder().Format(3, 1, 44100, 32).Data16({1, 2}).Bytes(),
         "unsupported encoding (format 3; only PCM is supported)"},
        {"extensible float", WavBuilder().SubFormat(3).Format(0xFFFE, 1, 44100, 16).Data16({1}).Bytes(),
         "unsupported encoding (format 3; only PCM is supported)"},
        {"24 bit", WavBuilder().Format(1, 1, 44100, 24).Data16({1, 2, 3}).Bytes(), "unsupported sample size 24 bits (8 or 16)"},
        {"6 channels", WavBuilder().Format(1, 6, 44100, 16).Data16({1}).Bytes(), "unsupported channel count 6 (1 or 2)"},
        {"0 channels", WavBuilder().Format(1, 0, 44100, 16).Data16({1}).Bytes(), "unsupported channel count 0 (1 or 2)"},
        {"rate 0", WavBuilder().Format(1, 1, 0, 16).Data16({1}).Bytes(), "unsupported sample rate 0 Hz"},
        {"block align", WavBuilder().Format(1, 2, 44100, 16, 3).Data16({1}).Bytes(),
         "block align 3 does not match 2 channels of 16 bits"},
        {"truncated data", pcm().Chunk("data", {1, 0, 2, 0}, 4000).Bytes(), "data chunk is truncated (4000 bytes declared, 4 present)"},
        {"huge data", pcm().Chunk("data", {1, 0}, 4294967294LL).Bytes(), "data chunk is truncated (4294967294 bytes declared, 2 present)"},
        {"chunk past end", WavBuilder().Chunk("LIST", {1, 2}, 99).Bytes(), "chunk 'LIST' runs past the end of the file"},
    };
    for (auto& c : cases) {
        auto r = Decode(c.bytes);
        EXPECT_FALSE(r.clip) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
    }
}

TEST(WavDecoder, SurvivesCorruptedAndCutFiles) {
    auto valid = WavBuilder().Chunk("LIST", {1, 2, 3}).Format(1, 2, 44100, 16).Data16(std::vector<int16_t>(64, 1000)).Bytes();
    // The fixed seed makes the 3000 damaged files the same on each run, so a failure can be
    // repeated.
    RandomGenerator rng(7);
    int decoded = 0;
    for (int i = 0; i < 3000; ++i) {
        auto b = valid;
        int flips = rng.Range(1, 6);
        // The index relies on Range leaving out its upper bound. The cut below passes size + 1 for
        // the same reason, so a file may also keep its full length.
        for (int f = 0; f < flips; ++f) b[size_t(rng.Range(0, int(b.size())))] = uint8_t(rng.NextU32());
        b.resize(size_t(rng.Range(0, int(b.size()) + 1)));
        auto r = Decode(b);
        // Exactly one of the two must be set: a clip without an error, or an error without a clip.
        EXPECT_NE(bool(r.clip), !r.error.empty());
        if (r.clip) {
            ++decoded;
            // A damaged size field must not yield more sound than the remaining bytes could hold.
            EXPECT_LE(r.clip->samples() * size_t(r.clip->channels()) * 2, b.size());
        }
    }
    // Guards the test itself: if every damaged file were refused, the size check above would never
    // run.
    EXPECT_GT(decoded, 0);
}

TEST(WavDecoder, AnUnusableFileIsOneWarningNamingItAndSilence) {
    std::string path = ::testing::TempDir() + "/broken_step.wav";
    auto junk = WavBuilder().Chunk("junk", {}).Bytes();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(junk.data()), std::streamsize(junk.size()));
    LogCapture log;
    auto clip = LoadWavFile(path, "steps/broken");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->empty());
    EXPECT_EQ(clip->length(), 0);
    EXPECT_THAT(log.Lines(), ::testing::ElementsAre("[warning] Audio: " + path +
                                                    " is not a usable WAV file (no fmt chunk); it plays as silence"));
    // Cleared so that the second ElementsAre, which also demands exactly one line, doesn't see the
    // first warning.
    log.Clear();
    LoadWavFile(::testing::TempDir() + "/no_such.wav", "x");
    EXPECT_THAT(log.Lines(), ::testing::ElementsAre("[warning] Audio: " + ::testing::TempDir() +
                                                    "/no_such.wav is not a usable WAV file (cannot open the file); it plays as silence"));
}

}  // namespace
}  // namespace engine
