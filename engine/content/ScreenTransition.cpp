/*
 * Changes scenes behind a screen cover, as a state machine that Update drives in real time.
 * Request checks the scene name, builds the component on an object in the persistent scene, stores
 * it in the per-engine slot and runs Update once. Update then works through the phases, with Enter
 * restarting the phase clock at each change. Overlay and BlocksInput read the same slot, so the
 * renderer and the UI follow the run without keeping a pointer. The slot is cleared in Done or in
 * OnDestroy; until then further requests are refused.
 */
#include "engine/content/ScreenTransition.h"

#include <algorithm>

#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {
namespace {

// The per-engine slot of the transition under way.
struct ScreenTransitionService : EngineService {
    Ref<ScreenTransition> active;
};

ScreenTransitionService& Service() { return Engine::Current().AddService<ScreenTransitionService>(); }

float Progress(double elapsed, float duration) {
    // No duration means finished, which also avoids dividing by zero. Otherwise 0.25 s into a 0.5
    // s phase gives 0.5.
    if (duration <= 0) return 1.0f;
    return std::clamp(float(elapsed / double(duration)), 0.0f, 1.0f);
}

}  // namespace

bool ScreenTransition::Request(const std::string& sceneName, std::shared_ptr<TransitionSettings> settings, float delay) {
    Engine& engine = Engine::Current();
    ScreenTransitionService& svc = Service();
    if (ScreenTransition* t = svc.active.get()) {
        Log::Warning("Screen transition to '" + sceneName + "' ignored: the change to '" + t->scene_ +
                     "' is under way");
        return false;
    }
    // Both refusals come before the object is created, so a refused request leaves nothing to
    // clean up.
    if (!Content::SceneExists(sceneName)) {
        Log::Error("Screen transition to '" + sceneName + "' refused: there is no scene of that name in content/scenes");
        return false;
    }
    if (!settings) {
        Log::Warning("Screen transition to '" + sceneName + "' has no transition settings; using the defaults");
        settings = std::make_shared<TransitionSettings>();
    }
    GameObject* go = engine.CreateGameObject("ScreenTransition", nullptr, engine.persistentScene());
    auto* t = go->AddComponent<ScreenTransition>();
    t->scene_ = sceneName;
    t->settings_ = std::move(settings);
    t->delay_ = std::max(0.0f, delay);
    t->Enter(TransitionPhase::Waiting, Time::realtimeAsDouble());
    // Must precede Update: with zero times and a load that fails, that call can reach Done, which
    // clears the slot only if it finds this transition in it.
    svc.active = t;
    t->Update();  // a zero delay and cover time cover the screen in this very frame
    return true;
}

ScreenTransition* ScreenTransition::Active() {
    // Looks the service up without adding it, so asking works with no engine and creates nothing.
    if (!Engine::HasCurrent()) return nullptr;
    auto* svc = Engine::Current().GetService<ScreenTransitionService>();
    return svc ? svc->active.get() : nullptr;
}

TransitionOverlay ScreenTransition::Overlay() {
    ScreenTransition* t = Active();
    if (!t || t->phase_ == TransitionPhase::Waiting || t->phase_ == TransitionPhase::Done) return {};
    return {t->alpha_ > 0, t->alpha_, t->settings_->color};
}

bool ScreenTransition::BlocksInput() {
    ScreenTransition* t = Active();
    // Does not look at alpha: input is blocked from the start of Covering, even while Overlay
    // still reports an invisible cover.
    return t && t->settings_->blocksInput && t->phase_ != TransitionPhase::Waiting && t->phase_ != TransitionPhase::Done;
}

void ScreenTransition::Enter(TransitionPhase p, double now) {
    phase_ = p;
    phaseStart_ = now;
}

void ScreenTransition::Update() {
    if (!settings_) {  // placed by content instead of made by Request: nothing to do
        Log::Warning("ScreenTransition on '" + name() + "' was not made by ScreenTransition::Request; removing it");
        Engine::Current().Destroy(this);
        return;
    }
    const double now = Time::realtimeAsDouble();
    // Phases can follow each other within one frame when their durations are 0.
    for (;;) {
        const double elapsed = now - phaseStart_;
        switch (phase_) {
            case TransitionPhase::Waiting:
                alpha_ = 0;
                // The tiny margin absorbs rounding in the subtraction, so a delay that is due does
                // not wait another frame.
                if (elapsed + 1e-9 < delay_) return;
                // Covering counts from the moment the delay ran out, not from this frame. With a
                // delay of 1 s, a frame at 1.01 s and a 0.5 s cover, alpha starts at 0.02.
                Enter(TransitionPhase::Covering, phaseStart_ + delay_);
                continue;
            case TransitionPhase::Covering:
                alpha_ = Progress(elapsed, settings_->coverDuration);
                if (alpha_ < 1) return;
                // Covered this frame: the load runs at the start of the next one, behind the cover.
                handleBefore_ = -1;
                // Reloading the current scene would match by name at once, so Loading also wants a
                // newer handle: if the old scene has 7, only 8 or more counts.
                for (Scene* s : Engine::Current().loadedScenes()) handleBefore_ = std::max(handleBefore_, s->handle());
                if (SceneManager::LoadScene(scene_, LoadSceneMode::Single)) {
                    Enter(TransitionPhase::Loading, now);
                    return;
                }
                Enter(TransitionPhase::Uncovering, now);  // gone from content since the request
                continue;
            case TransitionPhase::Loading: {
                alpha_ = 1;
                bool loaded = false;
                for (Scene* s : Engine::Current().loadedScenes())
                    if (s->name() == scene_ && s->handle() > handleBefore_) loaded = true;
                // Once the loader is idle the run goes on even without the scene, so a failed load
                // cannot leave the screen covered.
                if (!loaded && SceneManager::busy()) return;  // a failed load is logged by the loader
                Enter(TransitionPhase::Holding, now);
                continue;
            }
            case TransitionPhase::Holding:
                alpha_ = 1;
                if (elapsed + 1e-9 < settings_->holdDuration) return;
                Enter(TransitionPhase::Uncovering, now);
                continue;
            case TransitionPhase::Uncovering:
                alpha_ = 1.0f - Progress(elapsed, settings_->uncoverDuration);
                if (alpha_ > 0) return;
                Enter(TransitionPhase::Done, now);
                continue;
            case TransitionPhase::Done:
                alpha_ = 0;
                if (Active() == this) Service().active.Reset();
                Engine::Current().Destroy(gameObject());
                return;
        }
    }
}

void ScreenTransition::OnDestroy() {
    // Covers an object destroyed in mid-run. The comparison keeps a component that is not the
    // active one from clearing another transition's slot.
    if (Active() == this) Service().active.Reset();
}

void RegisterScreenTransitionTypes() {
    // Core types are registered first; the group then also brings in TransitionSettings, whose
    // registrar uses the same key.
    RegisterCoreTypes();
    RunTypeRegistrars(kScreenTransitionTypes);
}

namespace {
const TypeRegistrar registrar(kScreenTransitionTypes, "ScreenTransition", [](TypeRegistry& r) {
    r.Component<ScreenTransition>("ScreenTransition");
});
}  // namespace

}  // namespace engine
