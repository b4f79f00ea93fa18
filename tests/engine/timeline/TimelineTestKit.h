/*
 * Sets up an engine with one PlayableDirector and an empty timeline, and steps it at a fixed 60
 * frames per second. The free functions build the clips, tracks and markers to put in the scene's
 * asset; objects are bound by track name, and the scene records the signals and the played and
 * stopped events as frames advance.
 */
#pragma once
// A director on an object, and builders for timelines made in code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/timeline/SignalReceiver.h"
#include "engine/timeline/TimelineModule.h"

namespace tltest {
using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

inline TimelineClip Clip(float start, float duration, float easeIn = 0, float easeOut = 0) {
    TimelineClip c;
    c.start = start;
    c.duration = duration;
    c.easeIn = easeIn;
    c.easeOut = easeOut;
    return c;
}

inline TimelineTrack Track(const std::string& name, const std::string& type, std::vector<TimelineClip> clips = {}) {
    TimelineTrack t;
    t.name = name;
    t.type = type;
    t.clips = std::move(clips);
    return t;
}

inline TimelineMarker Marker(float time, const std::string& signal, bool retroactive = false) {
    TimelineMarker m;
    m.time = time;
    m.signal = signal;
    m.retroactive = retroactive;
    return m;
}

struct DirectorScene {
    Engine engine;
    std::shared_ptr<TimelineAsset> asset = std::make_shared<TimelineAsset>();
    GameObject* root = nullptr;
    PlayableDirector* director = nullptr;
    std::vector<std::string> signals;  // signal names received, in order
    int stoppedCount = 0, playedCount = 0;

    DirectorScene() {
        RegisterTimelineTypes();
        InstallTimeline(engine);
        root = engine.CreateGameObject("Cutscene");
        // Inactive while the director is set up, so playOnAwake and the asset are in place before
        // the object becomes active.
        root->SetActive(false);
        director = root->AddComponent<PlayableDirector>();
        director->playOnAwake = false;
        director->playableAsset = asset;
        // The listeners hold this, so the scene has to stay at one address while its director can
        // raise events.
        director->stopped.AddListener([this] { ++stoppedCount; });
        director->played.AddListener([this] { ++playedCount; });
        root->SetActive(true);
    }
    // Signals reach a receiver on the director's object that records their names.
    void ListenForSignals(const std::vector<std::string>& names) {
        auto* r = root->AddComponent<SignalReceiver>();
        // n is captured by value because names may be gone when the signal arrives.
        for (auto& n : names) r->AddReaction(n, [this, n] { signals.push_back(n); });
    }
    GameObject* Bound(const std::string& track, const std::string& name) {
        GameObject* go = engine.CreateGameObject(name);
        director->SetGenericBinding(track, go);
        return go;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Rounds to the nearest whole frame: 0.51 s gives 30.6 + 0.5 = 31.1, so 31 frames. The 60 here
    // has to match kFrame.
    void Seconds(float s) { Frames(int(s * 60.0f + 0.5f)); }
};

}  // namespace tltest
