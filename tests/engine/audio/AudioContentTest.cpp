// Sounds as designers use them: .wav files under content/audio named by sources in scenes.
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/common/MadeDirs.h"
#include "WavFixture.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Builds a small content folder on disk for each test, then points Content at it. WAV files go
// under audio, OGG files under assets/audio, so both lookup places are exercised.
class AudioContent : public ::testing::Test {
protected:
    AudioContent() {
        // Per process: ctest runs the tests of this fixture in parallel.
        root_ = fs::path(::testing::TempDir()) / ("audio_content-" + std::to_string(::getpid()));
        // Clears what an earlier test in this process left, since the folder name depends on the
        // process id alone.
        fs::remove_all(root_);
        fs::create_directories(root_ / "audio" / "steps");
        ::test::MadeDirs::Remember(root_);
        fs::create_directories(root_ / "scenes");
        fs::create_directories(root_ / "assets" / "audio");
        fs::copy_file(fs::path(QV_SOURCE_DIR) / "content/assets/audio/ui_press.ogg", root_ / "assets/audio/click.ogg");
        // 22050 samples that must last 0.5 s, which means a rate of 44100 Hz.
        Write("audio/steps/grass.wav", test::WavBuilder::Mono16(std::vector<int16_t>(22050, 500)));
        // A format chunk of two bytes, the size quoted in the expected warning.
        Write("audio/broken.wav", test::WavBuilder().Chunk("fmt ", {1, 0}).Bytes());
        RegisterContentTypes();
        RegisterAudioTypes();
        Content::SetRoot(root_);
        InstallAudio(engine, false);
    }
    // The parent folder must exist already, because ofstream creates files but no directories.
    void Write(const std::string& rel, const std::vector<uint8_t>& bytes) {
        std::ofstream(root_ / rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Loads a one-object scene from text and returns its source. The clip name is spliced in
    // without folder or extension; the indentation inside the strings is part of the YAML.
    AudioSource* LoadSpeaker(const std::string& clipField) {
        Scene* s = Content::LoadSceneFromString(engine,
                                                "objects:\n"
                                                "  - name: Speaker\n"
                                                "    components:\n"
                                                "      - type: AudioSource\n"
                                                "        clip: " + clipField + "\n"
                                                "        volume: 0.3\n",
                                                "Test", "test.yaml");
        return s->roots().front()->GetComponent<AudioSource>();
    }
    Engine engine;
    fs::path root_;
};

TEST_F(AudioContent, ASceneSourceLoadsItsWavClipAndPlaysOnAwake) {
    AudioSource* s = LoadSpeaker("steps/grass");
    ASSERT_TRUE(s->clip);
    EXPECT_EQ(s->clip->assetPath(), "steps/grass");
    EXPECT_FLOAT_EQ(s->clip->length(), 0.5f);
    EXPECT_FLOAT_EQ(s->volume, 0.3f);
    EXPECT_TRUE(s->isPlaying());
    // Compares pointers, so a second load must return the very clip the scene holds.
    EXPECT_EQ(Content::Load<AudioClip>("steps/grass"), s->clip) << "loaded once and shared";
}

TEST_F(AudioContent, OggClipsComeFromTheAssetsAudioFolder) {
    AudioSource* s = LoadSpeaker("click");
    ASSERT_TRUE(s->clip);
    EXPECT_FALSE(s->clip->empty());
    EXPECT_EQ(s->clip->assetPath(), "click");
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioContent, AMalformedWavIsOneWarningNamingTheFileAndPlaysNothing) {
    LogCapture log;
    AudioSource* s = LoadSpeaker("broken");
    // A file that exists but cannot be decoded still gives a clip, with no samples in it. A
    // missing file, by contrast, leaves the clip null.
    ASSERT_TRUE(s->clip);
    EXPECT_TRUE(s->clip->empty());
    EXPECT_FALSE(s->isPlaying());
    EXPECT_THAT(log.Lines(), ::testing::ElementsAre("[warning] Audio: " + (root_ / "audio/broken.wav").string() +
                                                    " is not a usable WAV file (fmt chunk is too short (2 bytes)); it "
                                                    "plays as silence"));
}

TEST_F(AudioContent, AMissingWavLeavesTheSourceWithoutAClip) {
    LogCapture log;
    AudioSource* s = LoadSpeaker("steps/snow");
    // The source itself survives the failed lookup, so the scene still loads and the one log line
    // is the only other trace.
    EXPECT_FALSE(s->clip);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace engine
