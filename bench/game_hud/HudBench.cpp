// The HUD's per-frame work in a gameplay scene with a running mission: the controls and
// indicator fade, the ability cool-down, the fader's cover, a mission clock, a countdown label,
// an objective counter and 100 trigger volumes that the hero walks through. Floor (the same work
// less the HUD and mission): the same engine frame with the same bodies and colliders but none
// of those components, a world of its own, the two framed alternately in one run (A B A B).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "bench/common/Interleaved.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/missions/DelayTriggerEvent.h"
#include "game/missions/ObjectiveCounter.h"
#include "game/missions/Timer.h"
#include "game/presentation/Fading.h"
#include "game/presentation/UIManager.h"

using namespace engine;
using namespace game;

namespace {

constexpr int kTriggers = 100;
constexpr float kDt = 1.0f / 60;
constexpr float kSpacing = 2.0f;  // metres between trigger centres along the hero's line

// The hero, a kinematic capsule tagged Player.
const char* kHero = R"(
  - name: Hero
    tag: Player
    components:
      - {type: Rigidbody, isKinematic: true, useGravity: false}
      - {type: CapsuleCollider}
)";

// Managers and HUD widgets; the mission's clock, countdown and counter.
const char* kHud = R"(
  - name: Managers
    components:
      - {type: GameManager}
      - type: UIManager
        ControlsGroup: HUD/Controls
        HUDIndicatorGroup: HUD/Indicators
        abilityBtn: HUD/Controls/Ability
        abilityCooldownImg: HUD/Controls/Ability/Cooldown
        objectiveNumber: HUD/Indicators/Count
      - {type: Fading, Fader: HUD/Cover}
  - name: HUD
    components: [{type: RectTransform}, {type: Canvas}]
    children:
      - name: Controls
        components: [{type: RectTransform}, {type: CanvasGroup}]
        children:
          - name: Ability
            components: [{type: RectTransform}, {type: Image}, {type: Button}]
            children:
              - name: Cooldown
                components: [{type: RectTransform}, {type: Image, imageType: Filled, fillMethod: Radial360}]
      - name: Indicators
        components: [{type: RectTransform}, {type: CanvasGroup}]
        children:
          - name: Count
            components: [{type: RectTransform}, {type: Text}]
          - name: ClockFrame
            components: [{type: RectTransform}]
            children:
              - name: Time
                components: [{type: RectTransform}, {type: Text}]
          - name: Countdown
            components: [{type: RectTransform}, {type: Text}]
      - name: Cover
        components: [{type: RectTransform}, {type: Image}, {type: CanvasGroup}]
  - name: Mission
    children:
      - name: Clock
        components:
          - {type: Timer, TotalTime: 100000, timeText: HUD/Indicators/ClockFrame/Time}
      - name: Hold
        components:
          - {type: DelayTriggerEvent, TimerText: HUD/Indicators/Countdown}
      - name: Objectives
        components:
          - {type: ObjectiveCounter, totalObjectives: 1000000000}
)";

// kTriggers trigger boxes in a row along x; with events, each entry counts an objective.
std::string Triggers(bool withEvents) {
    std::string y = "  - name: Triggers\n    children:\n";
    for (int i = 0; i < kTriggers; ++i) {
        y += "      - name: T" + std::to_string(i) + "\n";
        y += "        position: [" + std::to_string(float(i) * kSpacing) + ", 0, 0]\n";
        y += "        components:\n";
        y += "          - {type: BoxCollider, isTrigger: true, size: [1, 2, 1]}\n";
        if (withEvents)
            y += "          - type: TriggerEvents\n"
                 "            OnTriggerEnterEvent: [Mission/Objectives:ObjectiveCounter.UpdateObjectivesCounter(1)]\n";
    }
    return y;
}

struct World {
    Engine engine;
    Rigidbody* hero = nullptr;
    UIManager* ui = nullptr;
    Fading* fading = nullptr;
    long frame = 0;

    explicit World(bool hud) {
        Log::SetStdout(false);
        RegisterGameTypes();
        InstallPhysics(engine);
        GameManager::ResetInstance();
        UIManager::ResetInstance();
        Fading::ResetInstance();
        std::string yaml = std::string("objects:\n") + kHero + Triggers(hud) + (hud ? kHud : "");
        if (!Content::LoadSceneFromString(engine, yaml, "HudBench", "HudBench.yaml")) std::abort();
        hero = engine.Find("Hero")->GetComponent<Rigidbody>();
        if (hud) {
            ui = UIManager::Instance();
            fading = Fading::Instance();
        }
        engine.Frame(kDt);  // Start and the game manager's init list
        if (hud) {
            engine.Find("Mission/Clock")->GetComponent<Timer>()->StartTimer(true);
            engine.Find("Mission/Hold")->GetComponent<DelayTriggerEvent>()->TriggerEvent(100000);
        }
    }

    // One game frame: the hero walks along the row (through a trigger every few frames and back
    // to the start at its end); every second the HUD's focus flips, a new cover fade and a new
    // cool-down start, so all of them are always moving.
    void Frame() {
        const float span = float(kTriggers) * kSpacing;
        const float x = std::fmod(float(frame) * 0.25f, span);
        hero->MovePosition({x, 0, 0});
        if (ui && frame % 60 == 0) {
            ui->Focus((frame / 60) % 2 == 1);
            ui->AbilityCooldownStart(true);
            if ((frame / 60) % 2) fading->DoFadeIn(2); else fading->DoFadeOut(2);
        }
        engine.Frame(kDt);
        ++frame;
    }
};

void BM_HudFrameWith100Triggers(benchmark::State& state) {
    World floor(false);
    World w(true);  // made last: the game's singletons are this world's
    Engine newest;  // neither is current, so both frames make themselves current alike
    bench::Interleaved(state, 1, "us_per_frame", 1e3, [&] { floor.Frame(); }, [&] { w.Frame(); });
    state.counters["hud_us"] = state.counters["us_per_frame"].value - state.counters["floor_us_per_frame"].value;
    // Shows that the hero really walks through the volumes: trigger entries per 100 frames.
    auto* counter = w.engine.Find("Mission/Objectives")->GetComponent<ObjectiveCounter>();
    state.counters["entries_per_100_frames"] = 100.0 * counter->objectivesComplete / double(w.frame);
}
BENCHMARK(BM_HudFrameWith100Triggers)->Unit(benchmark::kMicrosecond);

}  // namespace
