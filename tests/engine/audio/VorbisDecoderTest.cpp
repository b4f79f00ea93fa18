// Ogg Vorbis clips, from the game's own sounds: short ones decoded on load, long ones streamed,
// a streamed voice sounding exactly like the decoded clip, and broken bytes refused.
#include "engine/audio/VorbisDecoder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/audio/VoiceMixer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
// The tests read the sounds in the source tree itself, found through the QV_SOURCE_DIR build
// define, so replacing ui_press.ogg or music_menu.ogg can break the numbers expected below.
const fs::path kSounds = fs::path(QV_SOURCE_DIR) / "content/assets/audio";

// Reads to the end of the stream. A file that can't be opened gives an empty vector and no error,
// so a missing sound first shows up as a failed decode.
std::vector<uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The output is interleaved stereo, hence two floats a frame and the offset of 2 * at. Mixing goes
// in blocks of 1000 frames with a shorter last one: 44100 frames make 44 full blocks and one of
// 100. The voice must therefore carry its position from one Mix call to the next.
std::vector<float> MixAll(VoiceMixer& m, int frames) {
    std::vector<float> out(size_t(frames) * 2);
    for (int at = 0; at < frames; at += 1000) m.Mix(out.data() + 2 * at, std::min(1000, frames - at));
    return out;
}

TEST(VorbisDecoder, ShortClipsAreDecodedOnLoadAndLongOnesStreamFromTheirBytes) {
    auto click = DecodeVorbis(Bytes(kSounds / "ui_press.ogg"), "ui_press");
    ASSERT_TRUE(click.clip) << click.error;
    EXPECT_FALSE(click.clip->streamed());
    EXPECT_EQ(click.clip->channels(), 1);
    EXPECT_EQ(click.clip->frequency(), 44100);
    EXPECT_NEAR(click.clip->length(), 0.08, 0.01);

    const auto bytes = Bytes(kSounds / "music_menu.ogg");
    auto music = DecodeVorbis(bytes, "music_menu");
    ASSERT_TRUE(music.clip) << music.error;
    EXPECT_TRUE(music.clip->streamed());
    EXPECT_EQ(music.clip->channels(), 2);
    EXPECT_GT(music.clip->length(), kStreamClipsFromSeconds);
    EXPECT_EQ(music.clip->memoryBytes(), bytes.size()) << "only the encoded bytes are held";
    // The right side is what the clip would take as decoded 16-bit stereo; the encoded bytes must
    // stay under a tenth of that.
    EXPECT_LT(music.clip->memoryBytes() * 10, music.clip->samples() * 2 * sizeof(int16_t));
}

// Mixed at the clip's own rate a pitch of 1 reads every frame as it is; other pitches cross the
// stream's decode windows between interpolation points; a looping start near the end wraps.
TEST(VorbisDecoder, AStreamedVoiceSoundsExactlyLikeTheDecodedClip) {
    const auto bytes = Bytes(kSounds / "music_menu.ogg");
    auto streamed = DecodeVorbis(bytes, "streamed").clip;
    // stream=false forces a full decode of a clip long enough to stream, which gives the reference
    // to compare against.
    auto decoded = DecodeVorbis(bytes, "decoded", /*stream=*/false).clip;
    ASSERT_TRUE(streamed && decoded);
    ASSERT_FALSE(decoded->streamed());
    EXPECT_EQ(decoded->samples(), streamed->samples());
    // Each case mixes one second. The last starts half a second before the end, so it wraps about
    // halfway through.
    struct Case {
        float pitch;
        double start;  // seconds
        bool loop;
    } cases[] = {{1, 0, false}, {1.37f, 0, false}, {0.61f, 10, false}, {1, decoded->lengthAsDouble() - 0.5, true}};
    for (const Case& c : cases) {
        VoiceMixer a(44100), b(44100);
        VoiceParams p;
        p.pitch = c.pitch;
        p.loop = c.loop;
        ASSERT_NE(a.Start(streamed, p, c.start), 0u);
        ASSERT_NE(b.Start(decoded, p, c.start), 0u);
        auto sa = MixAll(a, 44100), sb = MixAll(b, 44100);
        float worst = 0, loudest = 0;
        for (size_t i = 0; i < sa.size(); ++i) {
            worst = std::max(worst, std::fabs(sa[i] - sb[i]));
            loudest = std::max(loudest, std::fabs(sb[i]));
        }
        EXPECT_LT(worst, 1e-5f) << "pitch " << c.pitch << " from " << c.start << " s";
        EXPECT_GT(loudest, 0.05f) << "the case mixed music, not silence";
        // Without looping, both mixers must agree on whether the voice is still active after the
        // second; with looping, the streamed one must still be running.
        EXPECT_EQ(a.Active(1), !c.loop ? b.Active(1) : true);
    }
}

TEST(VorbisDecoder, BytesThatAreNotUsableOggVorbisAreRefusedWithTheReason) {
    const auto good = Bytes(kSounds / "ui_press.ogg");
    std::vector<uint8_t> garbage(good.begin(), good.begin() + 200);
    // The first 60 bytes stay genuine, so the data begins like a real Ogg file. The rest follows a
    // fixed pattern (index 60 gives 2220 mod 256 = 172), which keeps the input the same on each
    // run.
    for (size_t i = 60; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"nothing", {}},
        {"a WAV header", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"the first 100 bytes of a file", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
        {"an Ogg page followed by garbage", garbage},
    };
    for (auto& c : cases) {
        auto r = DecodeVorbis(c.bytes, "bad");
        EXPECT_FALSE(r.clip) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
    }
}

TEST(VorbisDecoder, AnUnreadableFileIsOneWarningNamingItAndPlaysAsSilence) {
    const fs::path file = fs::path(::testing::TempDir()) / ("broken-" + std::to_string(::getpid()) + ".ogg");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load. The process id in the name keeps parallel test runs apart.
    std::ofstream(file, std::ios::binary) << "OggS but not really";
    LogCapture log;
    auto clip = LoadVorbisFile(file, "broken");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    // Only the start is compared, up to the opening bracket, which leaves the wording of the
    // reason free.
    EXPECT_THAT(log.Lines()[0], ::testing::StartsWith("[warning] Audio: " + file.string() +
                                                      " is not a usable Ogg Vorbis file ("));
    fs::remove(file);
}

}  // namespace
}  // namespace engine
