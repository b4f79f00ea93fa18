// What a player hears, recorded: the executable runs headless with SDL's disk audio driver, the
// mixer in lockstep with the fixed 1/60 s frames, so output second s holds game second s (within
// one device buffer) however fast the machine is, and two runs that differ only in one input are
// sample-identical up to it.
#include <gtest/gtest.h>

#include "ScenarioRun.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace scenario;

constexpr int kRate = 48000;  // the mixer's output rate; the device is opened as float stereo

// SDL's device thread writes silence to the file while the device is still paused just after it
// opens, for as long as that takes: the game's sound begins at the first sample that is not 0
// (every run here starts with music or ambience at once), and times count from there.
struct Recording {
    RunResult run;
    std::vector<float> left, right;  // one value per output frame, from the first sound on
    size_t rawFrames = 0;            // the whole file, the paused start included
    double seconds() const { return double(left.size()) / kRate; }
    // Root mean square of both channels over [from, to) seconds.
    double Rms(double from, double to) const {
        size_t a = size_t(from * kRate), b = std::min(left.size(), size_t(to * kRate));
        double sum = 0;
        for (size_t i = a; i < b; ++i) sum += double(left[i]) * left[i] + double(right[i]) * right[i];
        return b > a ? std::sqrt(sum / double(2 * (b - a))) : 0.0;
    }
};

// Runs the executable with the disk driver writing as fast as it is fed (delay 0).
Recording Record(const std::string& name, const std::string& args) {
    const std::string dir = TempDir("sound-" + name);
    const std::string raw = dir + "/out.raw";
    Recording r;
    r.run = Quorvalin("--headless --audio --content " + kShipped + " --seed 5 --data-dir " + dir + " " + args,
                      "SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE=" + raw);
    std::ifstream in(raw, std::ios::binary);
    float f[2];
    bool sounding = false;
    while (in.read(reinterpret_cast<char*>(f), sizeof f)) {
        ++r.rawFrames;
        sounding = sounding || f[0] != 0 || f[1] != 0;
        if (!sounding) continue;
        r.left.push_back(f[0]);
        r.right.push_back(f[1]);
    }
    return r;
}

// The first output frame where two recordings differ, and the largest difference after it.
struct Difference {
    double firstSecond = -1;
    float peak = 0;
};
Difference Compare(const Recording& a, const Recording& b, double until) {
    Difference d;
    size_t n = std::min({a.left.size(), b.left.size(), size_t(until * kRate)});
    for (size_t i = 0; i < n; ++i) {
        float diff = std::max(std::fabs(a.left[i] - b.left[i]), std::fabs(a.right[i] - b.right[i]));
        if (diff > 0 && d.firstSecond < 0) d.firstSecond = double(i) / kRate;
        d.peak = std::max(d.peak, diff);
    }
    return d;
}

// The device mixes only whole buffers the game has passed, so the last part-buffer of a run may
// never be written.
constexpr double kBuffer = 1024.0 / kRate;

void ExpectRecorded(const Recording& r, double seconds) {
    ASSERT_EQ(r.run.code, 0) << r.run.out;
    ASSERT_NE(r.run.out.find("in step with the frames"), std::string::npos) << "no lockstep device:\n" << r.run.out;
    ASSERT_GE(double(r.rawFrames) / kRate, seconds - kBuffer) << r.run.out;
    EXPECT_EQ(r.run.out.find("[warning] Audio"), std::string::npos) << r.run.out;
    EXPECT_EQ(r.run.out.find("[error]"), std::string::npos) << r.run.out;
}

TEST(SoundRun, TheMainMenuPlaysMusicThroughoutAndTheMusicBusAtZeroSilencesIt) {
    Recording music = Record("menu", "--scene MainMenu --frames 360");
    Recording quiet = Record("menu-quiet", "--scene MainMenu --frames 360 --set-pref MusicVolume=0");
    ExpectRecorded(music, 6.0);
    ExpectRecorded(quiet, 6.0);
    ASSERT_GE(music.seconds(), 6.0 - 2 * kBuffer);
    for (double t = 0; t < 6.0; t += 0.5) EXPECT_GT(music.Rms(t, t + 0.5), 0.02) << "silence at " << t << " s";
    EXPECT_TRUE(quiet.left.empty()) << "the menu has nothing but music: not one sample sounds";
}

// Level 0 from the gameplay scene: the city's ambience from the start, the level's music once the
// mission starts (about 0.5 s), the jump at 3.0 s and its landing about a second later.
class SoundInGameplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string level = "--scene Gameplay --set-pref Activity=0 --frames 300";
        const std::string jump = " --input " + kInput + "/jump_once.txt";
        still_ = Record("still", level);
        jump_ = Record("jump", level + jump);
        stillQuiet_ = Record("still-quiet", level + " --set-pref MusicVolume=0");
        jumpQuiet_ = Record("jump-quiet", level + jump + " --set-pref MusicVolume=0");
    }
    static constexpr double kJump = 3.0, kEnd = 5.0;
    static inline Recording still_, jump_, stillQuiet_, jumpQuiet_;
};

TEST_F(SoundInGameplay, AJumpAddsATransientAtItsTimeToTheMusicAndAmbience) {
    ExpectRecorded(still_, kEnd);
    ExpectRecorded(jump_, kEnd);
    EXPECT_GT(still_.Rms(1.0, 2.8), 0.03) << "music and ambience under the level";

    Difference d = Compare(jump_, still_, kEnd);
    // Heard from the frame it happens, give or take one 1024-frame buffer and one frame.
    EXPECT_NEAR(d.firstSecond, kJump, 0.05) << "identical runs until the jump";
    EXPECT_GT(d.peak, 0.2f);
    EXPECT_GT(jump_.Rms(kJump - 0.05, kJump + 0.15), 2 * still_.Rms(kJump - 0.05, kJump + 0.15)) << "a transient";
}

TEST_F(SoundInGameplay, TheMusicBusAtZeroSilencesTheMusicButNotTheJump) {
    ExpectRecorded(stillQuiet_, kEnd);
    ExpectRecorded(jumpQuiet_, kEnd);

    // Before the mission starts only the ambience plays, with or without music.
    EXPECT_EQ(Compare(still_, stillQuiet_, 0.4).firstSecond, -1) << "the ambience is not on the music bus";
    // The hero lands at about 0.2 s (it drops onto the city as it loads): the ambience is taken after that.
    const double ambience = stillQuiet_.Rms(0.45, 0.95);
    EXPECT_GT(ambience, 0.005);
    EXPECT_GT(still_.Rms(1.0, 2.8), 1.5 * ambience) << "the level's music adds to the ambience";
    EXPECT_LT(stillQuiet_.Rms(1.0, 2.8), 1.3 * ambience) << "without the music only the ambience is left";

    Difference d = Compare(jumpQuiet_, stillQuiet_, kEnd);
    EXPECT_NEAR(d.firstSecond, kJump, 0.05);
    EXPECT_GT(d.peak, 0.2f) << "the jump is on the effects bus";
}

}  // namespace
