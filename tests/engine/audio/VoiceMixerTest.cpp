/*
 * Drives VoiceMixer directly and compares the interleaved left and right samples it writes. Voices
 * are started with clips made from known values, so the expected output follows from gain, rate
 * and pitch. The last two tests run Mix on a second thread: one while the main thread changes the
 * voice table, the other in lockstep, where each side waits for the other.
 */
#include "engine/audio/VoiceMixer.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace engine {
namespace {

// A flat clip makes the output independent of the playback position.
std::shared_ptr<const AudioClip> Constant(int16_t value, size_t frames, int rate = 48000) {
    return AudioClip::FromSamples("c", 1, rate, std::vector<int16_t>(frames, value));
}

std::vector<float> Mix(VoiceMixer& m, int frames) {
    // The buffer starts at 99, far outside the valid range, so Mix has to overwrite it rather than
    // add to it.
    std::vector<float> out(size_t(frames) * 2, 99.0f);
    m.Mix(out.data(), frames);
    return out;
}

TEST(VoiceMixer, MixesClipsAtTheirGainsIntoBothChannels) {
    VoiceMixer m(48000);
    VoiceParams p;
    p.gainLeft = 0.5f;
    p.gainRight = 0.25f;
    m.Start(Constant(16384, 100), p);
    m.Start(AudioClip::FromSamples("s", 2, 48000, {8192, -8192, 8192, -8192}), VoiceParams{});
    auto out = Mix(m, 2);
    // Left is 0.5 * 0.5 from the mono clip plus 0.25 from the stereo one; right is 0.5 * 0.25
    // minus 0.25.
    EXPECT_FLOAT_EQ(out[0], 0.25f + 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.125f - 0.25f);
}

TEST(VoiceMixer, ResamplesLinearlyToTheOutputRateAndPitch) {
    VoiceMixer m(48000);
    // A 24 kHz clip in a 48 kHz mix advances half a sample per output frame, so each second frame
    // falls between two samples.
    auto ramp = AudioClip::FromSamples("r", 1, 24000, {0, 1000, 2000, 3000});
    m.Start(ramp, VoiceParams{});
    auto out = Mix(m, 4);
    const float s = 1.0f / 32768;
    EXPECT_FLOAT_EQ(out[0], 0);
    EXPECT_FLOAT_EQ(out[2], 500 * s) << "half way between the first two samples";
    EXPECT_FLOAT_EQ(out[4], 1000 * s);
    EXPECT_FLOAT_EQ(out[6], 1500 * s);

    VoiceMixer stereo(48000);
    // The channels have opposite signs, so blending across them instead of within each would show.
    stereo.Start(AudioClip::FromSamples("s", 2, 24000, {0, 0, 1000, -1000, 2000, -2000}), VoiceParams{});
    auto st = Mix(stereo, 4);
    EXPECT_FLOAT_EQ(st[2], 500 * s);
    EXPECT_FLOAT_EQ(st[3], -500 * s);
    EXPECT_FLOAT_EQ(st[6], 1500 * s);
    EXPECT_FLOAT_EQ(st[7], -1500 * s);

    VoiceMixer fast(48000);
    VoiceParams p;
    p.pitch = 2;
    fast.Start(AudioClip::FromSamples("r", 1, 48000, {0, 1000, 2000, 3000}), p);
    auto f = Mix(fast, 2);
    // At pitch 2 the second output frame reads sample 2 and skips sample 1.
    EXPECT_FLOAT_EQ(f[2], 2000 * s);
}

TEST(VoiceMixer, TheLastSampleBlendsTowardTheFirstOnlyWhenLooping) {
    const float s = 1.0f / 32768;
    for (bool loop : {false, true}) {
        VoiceMixer m(48000);
        VoiceParams p;
        p.loop = loop;
        m.Start(AudioClip::FromSamples("r", 1, 24000, {0, 1000}), p);
        auto out = Mix(m, 4);
        // Output frame 3 lies at clip position 1.5, past the last sample. A loop blends 1000 with
        // the first sample, 0, to 500; without a loop the last value holds.
        EXPECT_FLOAT_EQ(out[6], (loop ? 500 : 1000) * s) << "loop " << loop;
    }
}

TEST(VoiceMixer, AVoiceEndsAfterItsClipUnlessItLoops) {
    VoiceMixer m(48000);
    VoiceId once = m.Start(Constant(3276, 3), VoiceParams{});
    VoiceParams looping;
    looping.loop = true;
    VoiceId loop = m.Start(Constant(3276, 3), looping);
    auto out = Mix(m, 5);
    const float one = 3276 / 32768.0f;
    // Frame 2 is the last of the three-frame clip. By frame 4 the voice without loop has ended and
    // the other has wrapped.
    EXPECT_FLOAT_EQ(out[2 * 2], 2 * one) << "both play";
    EXPECT_FLOAT_EQ(out[2 * 4], one) << "only the looping voice is left";
    EXPECT_FALSE(m.Active(once));
    EXPECT_TRUE(m.Active(loop));
    // Collect clears voices that ended by themselves, while Stop below removes a voice that is
    // still running.
    m.Collect();
    EXPECT_EQ(m.voiceCount(), 1u);
    m.Stop(loop);
    EXPECT_EQ(m.voiceCount(), 0u);
    EXPECT_FLOAT_EQ(Mix(m, 1)[0], 0);
}

TEST(VoiceMixer, PausedAndZeroPitchVoicesAreSilentAndHoldTheirPlace) {
    VoiceMixer m(48000);
    VoiceParams p;
    p.paused = true;
    VoiceId v = m.Start(AudioClip::FromSamples("r", 1, 48000, {1000, 2000}), p);
    // Eight frames are more than the two-sample clip, so a voice that advanced while paused would
    // be over by now.
    EXPECT_FLOAT_EQ(Mix(m, 8)[0], 0);
    p.paused = false;
    p.pitch = 0;
    m.Set(v, p);
    EXPECT_FLOAT_EQ(Mix(m, 8)[0], 0);
    p.pitch = 1;
    m.Set(v, p);
    EXPECT_FLOAT_EQ(Mix(m, 1)[0], 1000.0f / 32768) << "starts where it was";
    // Seek takes seconds: 1 / 48000 s is the second sample, 2000.
    m.Seek(v, 1.0 / 48000);
    EXPECT_FLOAT_EQ(Mix(m, 1)[0], 2000.0f / 32768);
}

TEST(VoiceMixer, ClampsTheSumAndIgnoresEmptyClips) {
    VoiceMixer m(48000);
    // Four voices at about 0.98 add up to 3.9, well over the limit of 1.
    for (int i = 0; i < 4; ++i) m.Start(Constant(32000, 10), VoiceParams{});
    // An empty clip starts no voice, and 0 is returned in place of an id.
    EXPECT_EQ(m.Start(AudioClip::FromSamples("e", 1, 48000, {}), VoiceParams{}), 0u);
    auto out = Mix(m, 1);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_EQ(m.framesMixed(), 1u);
}

// The device thread mixes while the main thread edits the voice table.
TEST(VoiceMixer, MixingOnAnotherThreadWhileVoicesComeAndGo) {
    VoiceMixer m(48000);
    std::atomic<bool> stop{false};
    std::thread device([&] {
        std::vector<float> buf(512 * 2);
        while (!stop) m.Mix(buf.data(), 512);
    });
    auto clip = Constant(1000, 4800);
    std::vector<VoiceId> ids;
    for (int i = 0; i < 2000; ++i) {
        VoiceParams p;
        p.loop = i % 3 == 0;
        ids.push_back(m.Start(clip, p));
        // The halved and divided indexes reach back to older voices that may have ended or been
        // stopped, so Set and Stop must accept ids no longer in the table.
        if (i % 2) m.Set(ids[size_t(i) / 2], p);
        if (i % 5 == 0) m.Stop(ids[size_t(i) / 3]);
        if (i % 7 == 0) m.Collect();
    }
    while (m.framesMixed() < 2048) std::this_thread::yield();
    // Set only after the device thread has mixed at least 2048 frames, so the two threads did run
    // side by side.
    stop = true;
    device.join();
    for (VoiceId id : ids) m.Stop(id);
    EXPECT_EQ(m.voiceCount(), 0u);
}

}  // namespace
}  // namespace engine

TEST(VoiceMixer, InLockstepTheDeviceNeverMixesPastTheGameNorTheGameRunsAheadOfIt) {
    engine::VoiceMixer m(48000);
    // Switched on before the device thread starts, so that even its first block waits for
    // permission.
    m.SetLockstep(true);
    constexpr int kBlock = 1024;
    std::atomic<bool> stop{false};
    std::thread device([&] {
        std::vector<float> out(2 * kBlock);
        while (!stop) m.Mix(out.data(), kBlock);
    });
    for (uint64_t frame = 1; frame <= 120; ++frame) {
        const uint64_t allowed = frame * 800;  // 1/60 s at 48 kHz
        // Raises the limit and waits for the device to use it up as far as whole blocks allow.
        ASSERT_TRUE(m.AllowAndWait(allowed));
        const uint64_t mixed = m.framesMixed();
        // Mixing goes in blocks of 1024. At frame 1 the limit of 800 has no room for a block, so 0
        // are mixed; at frame 2 the limit is 1600 and one block fits. Less than one block may
        // remain open.
        EXPECT_GT(mixed + kBlock, allowed) << "the game ran ahead of the device";
        EXPECT_LE(mixed, allowed) << "the device mixed ahead of the game";
    }
    stop = true;
    // Called after stop is set, so the thread leaves its loop once it wakes. Without it, join
    // could wait forever on a Mix that is blocked at the limit.
    m.Release();  // the device thread's wait ends at once
    device.join();
}
