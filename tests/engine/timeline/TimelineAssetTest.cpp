/*
 * Loads timeline assets from real YAML files and checks both what a good file turns into and how a
 * bad one is refused. Each test registers the types, creates an Engine and then writes a
 * TimelineFile, in that order, because the file's constructor points the current engine's content
 * at its folder. Loading then goes through Content under the fixed name "timelines/cut".
 */
#include "engine/timeline/TimelineAsset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TimelineTestKit.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/timeline/TrackTypes.h"

using namespace engine;
using namespace tltest;

namespace {
struct Line {
    std::string text;
};
// Loading needs a mixer type to register a custom track, but nothing is played here, so it does no
// work.
struct NoMixer : TrackMixer {
    void ProcessFrame(const MixerFrame&) override {}
};
struct Profile {
    float exposure = 0;
};

// A content folder of its own with one timeline file.
struct TimelineFile {
    std::filesystem::path root;
    explicit TimelineFile(const std::string& yaml) {
        // The process id keeps test programs running side by side out of each other's folders.
        // Within one process the name repeats, so each file must be gone before the next is made.
        root = std::filesystem::temp_directory_path() / ("qv-timeline-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "assets" / "timelines");
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before anything loads it.
        std::ofstream(root / "assets" / "timelines" / "cut.yaml") << yaml;
        Content::SetRoot(root);  // the current engine's: it reads this file afresh
    }
    ~TimelineFile() { std::filesystem::remove_all(root); }
};

// Must run before a load, as the files use these track types. The last argument is the key that
// holds a clip's custom data, such as "line" in the Subs track.
void Register() {
    RegisterTimelineTypes();
    RegisterContentTypes();
    auto& r = TypeRegistry::Get();
    r.Record<Line>("Line").Field("text", &Line::text);
    r.Record<Profile>("Profile").Field("exposure", &Profile::exposure);
    TrackTypes::Get().RegisterCustom<Line, NoMixer>("LineTrack", "GameObject", "line");
    TrackTypes::Get().RegisterCustom<Profile, NoMixer>("ProfileTrack", "GameObject", "profile");
}
}  // namespace

TEST(TimelineAsset, LoadsTracksClipsMarkersAndCustomClipDataFromContent) {
    Register();
    Engine engine;
    TimelineFile file(R"(type: TimelineAsset
tracks:
  - name: Door
    type: Activation
    postPlaybackState: Inactive
    clips:
      - {start: 1, duration: 2, easeIn: 0.5}
  - name: Subs
    type: LineTrack
    clips:
      - start: 0
        duration: 3
        line: {text: "Over here!"}
  - name: Cues
    type: Signal
    markers:
      - {time: 4.5, signal: Boom, retroactive: true}
)");
    auto asset = Content::Load<TimelineAsset>("timelines/cut");
    ASSERT_TRUE(asset);
    ASSERT_EQ(asset->tracks.size(), 3u);
    EXPECT_EQ(asset->tracks[0].postPlaybackState, PostPlaybackState::Inactive);
    EXPECT_FLOAT_EQ(asset->tracks[0].clips[0].easeIn, 0.5f);
    ASSERT_TRUE(asset->tracks[1].clips[0].Data<Line>());
    EXPECT_EQ(asset->tracks[1].clips[0].Data<Line>()->text, "Over here!");
    EXPECT_TRUE(asset->tracks[2].markers[0].retroactive);
    // The Door and Subs clips both end at 3 s, so the marker at 4.5 s decides the length.
    EXPECT_DOUBLE_EQ(asset->Duration(), 4.5) << "no duration given: up to the last marker";
}

TEST(TimelineAsset, BadTracksAreLoadErrorsNamingFileAndLine) {
    Register();
    Engine engine;
    struct Case {
        const char* yaml;
        const char* message;
    };
    // Each file has a single mistake and must give no asset at all, not one with the bad track
    // left out. Messages count tracks and clips from 1.
    const Case cases[] = {
        {"type: TimelineAsset\ntracks:\n  - {name: Lights, type: Activaton}\n",
         "unknown track type 'Activaton' in track 1 'Lights' (did you mean 'Activation'?)"},
        {"type: TimelineAsset\ntracks:\n  - name: Subs\n    type: LineTrack\n    clips:\n      - {duration: 1, profile: {exposure: 2}}\n",
         "clip 1 of track 1 'Subs': 'profile' data belongs to ProfileTrack tracks, not LineTrack"},
        {"type: TimelineAsset\ntracks:\n  - name: Door\n    type: Activation\n    clips:\n      - {start: 1, duration: 0}\n",
         "clip 1 of track 1 'Door': duration must be above 0"},
        {"type: TimelineAsset\ntracks:\n  - name: Door\n    type: Activation\n    markers:\n      - {time: 1, signal: X}\n",
         "track 1 'Door' has markers but is not a Signal track"},
    };
    for (const Case& c : cases) {
        TimelineFile file(c.yaml);
        LogCapture log;
        EXPECT_EQ(Content::Load<TimelineAsset>("timelines/cut"), nullptr);
        // The position is 1:1 in every row, so it is the track and clip numbers in the message
        // that lead to the mistake.
        const std::string expected = "[warning] " + (file.root / "assets/timelines/cut.yaml").string() +
                                     ":1:1: TimelineAsset 'timelines/cut': " + c.message;
        EXPECT_TRUE(log.Contains(expected)) << "expected " << expected << "\n got " << (log.Lines().empty() ? "" : log.Lines()[0]);
    }
}
