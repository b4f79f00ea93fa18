#pragma once
// One scene text built, run for two frames, its event lists fired, and torn down, with a probe
// component that has a field of every kind and a prefab folder with loops in it. A LoadError is
// the expected answer to bad text; any other exception, a crash or a sanitizer report is a fault.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/EventList.h"
#include "engine/core/Log.h"

namespace fuzzscene {

enum class Gait { Walk, Run, Fly = 4 };

struct Span {
    float min = 0, max = 1;
};

class Tuning : public engine::Asset {
public:
    float Speed = 1;
    std::vector<int> Steps;
};

class Probe : public engine::Component {
public:
    bool On = false;
    int Count = 0;
    float Speed = 0;
    std::string Label;
    engine::Vec2 V2;
    engine::Vec3 V3;
    engine::Vec4 V4;
    engine::Quat Turn;
    engine::Color Tint;
    Gait Mode = Gait::Walk;
    engine::Ref<engine::Transform> Target;
    engine::Ref<Probe> Other;
    std::shared_ptr<Tuning> Settings;
    std::shared_ptr<engine::Prefab> Spawn;
    std::vector<Span> Spans;
    std::vector<engine::Vec3> Points;
    engine::EventList OnFire;

    void Update() override {
        // Code trusts an enum to hold a declared value: a table indexed by it.
        static const std::array<int, 5> kCost = {1, 2, 0, 0, 3};
        Count += kCost.at(size_t(Mode));
    }
    void Add(int n) { Count += n; }
    void SetMode(Gait g) { Mode = g; }
    void Say(const std::string& s) { Label = s; }
    void Fire() { OnFire.Invoke(); }
};

inline void RegisterTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterContentTypes();
    auto& r = engine::TypeRegistry::Get();
    r.Enum<Gait>("Gait", {{"Walk", 0}, {"Run", 1}, {"Fly", 4}});
    r.Record<Span>("Span").Field("min", &Span::min).Field("max", &Span::max);
    r.Asset<Tuning>("Tuning").Field("Speed", &Tuning::Speed).Field("Steps", &Tuning::Steps);
    r.Component<Probe>("Probe")
        .Field("On", &Probe::On)
        .Field("Count", &Probe::Count)
        .Field("Speed", &Probe::Speed)
        .Field("Label", &Probe::Label)
        .Field("V2", &Probe::V2)
        .Field("V3", &Probe::V3)
        .Field("V4", &Probe::V4)
        .Field("Turn", &Probe::Turn)
        .Field("Tint", &Probe::Tint)
        .Field("Mode", &Probe::Mode)
        .Field("Target", &Probe::Target)
        .Field("Other", &Probe::Other)
        .Field("Settings", &Probe::Settings)
        .Field("Spawn", &Probe::Spawn)
        .Field("Spans", &Probe::Spans)
        .Field("Points", &Probe::Points)
        .Field("OnFire", &Probe::OnFire)
        .Method("Add", &Probe::Add)
        .Method("SetMode", &Probe::SetMode)
        .Method("Say", &Probe::Say);  // not Fire: a list that fires itself is a loop of the probe's making
    engine::Log::SetStdout(false);
}

// Returns true when the text built a scene.
inline bool BuildScene(const std::string& text) {
    RegisterTypes();
    engine::Engine engine;
    engine::Content::SetRoot(QV_FUZZ_CONTENT_DIR);
    engine::Scene* scene = nullptr;
    try {
        scene = engine::Content::LoadSceneFromString(engine, text, "Fuzz", "fuzz.yaml");
    } catch (const engine::LoadError&) {
        return false;
    }
    engine.Frame(1.0f / 60);
    for (engine::GameObject* root : scene->roots())
        for (Probe* p : root->GetComponentsInChildren<Probe>(true)) p->Fire();
    engine.Frame(1.0f / 60);
    return true;
}

}  // namespace fuzzscene
