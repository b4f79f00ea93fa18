/*
 * Shows how a game adds its own track type to the timeline, and checks the clip arithmetic beneath
 * it. RegisterCaptions ties a data record and a mixer class to a track name. When a director
 * plays, a mixer is created for the track, told of the start, fed every clip's weight, local time
 * and data each frame, and told of the stop. The mixer writes what it receives into a shared
 * record that the tests read back.
 */
#include <gtest/gtest.h>

#include "TimelineTestKit.h"
#include "engine/core/Reflection.h"
#include "engine/timeline/TrackTypes.h"

using namespace engine;
using namespace tltest;

namespace {
struct Caption {
    std::string text;
    int size = 50;
};

// What a caption mixer saw, for the tests to read.
struct Seen {
    std::vector<std::string> calls;  // "start", "stop"
    std::vector<std::vector<float>> weights;
    std::vector<std::vector<double>> localTimes;
    std::vector<std::string> texts;  // strongest clip's text per frame
    Object* binding = nullptr;
};
// Global because the timeline creates the mixer itself, leaving the tests no instance to query.
// Tests that play a caption track reset it first.
Seen g_seen;

class CaptionMixer : public TrackMixer {
public:
    void OnGraphStart(PlayableDirector&, const TimelineTrack&, Object* binding) override {
        g_seen.calls.push_back("start");
        g_seen.binding = binding;
    }
    void ProcessFrame(const MixerFrame& f) override {
        std::vector<float> w;
        std::vector<double> t;
        // Stays null when no clip has positive weight, and the frame then records an empty text.
        // The strict comparison keeps the earlier clip on a tie.
        const MixerInput* best = nullptr;
        for (auto& in : f.inputs) {
            w.push_back(in.weight);
            t.push_back(in.localTime);
            if (in.weight > 0 && (!best || in.weight > best->weight)) best = &in;
        }
        g_seen.weights.push_back(w);
        g_seen.localTimes.push_back(t);
        g_seen.texts.push_back(best ? best->Data<Caption>()->text : "");
    }
    void OnGraphStop(PlayableDirector&, const TimelineTrack&, Object*) override { g_seen.calls.push_back("stop"); }
};

void RegisterCaptions() {
    RegisterTimelineTypes();
    // The record's fields are described before the track that carries the record is registered.
    TypeRegistry::Get().Record<Caption>("Caption").Field("text", &Caption::text).Field("size", &Caption::size);
    TrackTypes::Get().RegisterCustom<Caption, CaptionMixer>("CaptionTrack", "GameObject", "caption");
}

TimelineClip Captioned(float start, float duration, float easeIn, float easeOut, const char* text) {
    TimelineClip c = Clip(start, duration, easeIn, easeOut);
    // A new clip has no custom data, so EnsureData creates the caption before its text is set.
    c.EnsureData<Caption>()->text = text;
    return c;
}
}  // namespace

TEST(CustomTrack, ItsMixerReceivesEveryClipsWeightLocalTimeAndDataEachFrame) {
    g_seen = {};
    RegisterCaptions();
    DirectorScene s;
    TimelineClip second = Captioned(1, 2, 0.5f, 0, "Run!");
    second.clipIn = 10;
    second.speed = 2;
    s.asset->tracks = {Track("Subs", "CaptionTrack", {Captioned(0, 1.5f, 0, 0.5f, "Hello"), second})};
    GameObject* label = s.Bound("Subs", "Label");
    s.director->Play();
    ASSERT_EQ(g_seen.calls, (std::vector<std::string>{"start"}));
    EXPECT_EQ(g_seen.binding, label);

    s.Seconds(1.25f);  // the first is fading out, the second fading in: both at weight 0.5
    const auto& w = g_seen.weights.back();
    ASSERT_EQ(w.size(), 2u);
    // The first clip ends at 1.5 s: (1.5 - 1.25) / 0.5 = 0.5. The second began at 1 s: (1.25 - 1)
    // / 0.5 = 0.5.
    EXPECT_NEAR(w[0], 0.5f, 1e-3f);
    EXPECT_NEAR(w[1], 0.5f, 1e-3f);
    EXPECT_NEAR(g_seen.localTimes.back()[0], 1.25, 1e-4);
    // Here that is 10 + 2 x (1.25 - 1) = 10.5.
    EXPECT_NEAR(g_seen.localTimes.back()[1], 10.5, 1e-3) << "clip-in plus speed times the time into the clip";

    s.Seconds(0.5f);
    EXPECT_EQ(g_seen.texts.back(), "Run!");
    // At 1.75 s the first clip is over, yet it keeps its place in the inputs with weight zero, so
    // indices stay stable.
    EXPECT_FLOAT_EQ(g_seen.weights.back()[0], 0.0f);
    // Runs past 3 s, where the second clip ends. No duration was set, so the timeline ends there
    // too.
    s.Seconds(2);
    EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"start", "stop"}));
    EXPECT_EQ(g_seen.texts.back(), "Run!") << "the last instant still shows the clip that ends there";
}

TEST(CustomTrack, EachPlayGetsAFreshMixerAndStartNotification) {
    g_seen = {};
    RegisterCaptions();
    DirectorScene s;
    s.asset->tracks = {Track("Subs", "CaptionTrack", {Captioned(0, 1, 0, 0, "A")})};
    s.Bound("Subs", "Label");
    s.director->Play();
    s.director->Stop();
    s.director->Play();
    s.Frames(2);
    EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"start", "stop", "start"}));
    EXPECT_EQ(g_seen.texts.back(), "A");
}

TEST(TimelineClip, WeightsFollowTheEasesAndVanishOutsideTheClip) {
    // Spans 2 to 6 s, easing in over 1 s and out over 2 s. At 2.5 the weight is 0.5 / 1 and at 5
    // it is (6 - 5) / 2, both 0.5.
    TimelineClip c = Clip(2, 4, 1, 2);
    struct Case {
        double t;
        float w;
    };
    for (Case k : {Case{1.9, 0}, Case{2, 0}, Case{2.5, 0.5f}, Case{3, 1}, Case{4, 1}, Case{5, 0.5f}, Case{6, 0},
                   Case{6.1, 0}}) {
        SCOPED_TRACE(k.t);
        EXPECT_NEAR(c.WeightAt(k.t), k.w, 1e-5f);
    }
    EXPECT_NEAR(Clip(0, 4).WeightAt(4.0, true), 1.0f, 1e-6f) << "at the timeline's last instant the clip counts";
}

TEST(TimelineClip, CopiesOwnTheirCustomData) {
    RegisterCaptions();
    TimelineClip a = Captioned(0, 1, 0, 0, "one");
    // The copy must clone the caption; sharing it would let the edit to b show up in a.
    TimelineClip b = a;
    b.EnsureData<Caption>()->text = "two";
    EXPECT_EQ(a.Data<Caption>()->text, "one");
}
