/*
 * Calls the registered components' ticks and offers shortcuts to the player, time scale, prefs and
 * adverts. Owners join or leave a list through the free functions near the end, which reach the
 * manager through Instance; Update and FixedUpdate each pass their list to Dispatch. Start runs
 * InitAllBehavior, which fills in the Controller that SetControlls and CustomFlyMode use and then
 * calls the registered Init methods.
 */
#include "game/core/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "game/GameModule.h"
#include "game/core/AdHooks.h"
#include "game/core/KelMethods.h"
#include "game/player/ControllerInputManager.h"
#include "game/presentation/UIManager.h"

namespace game {

using namespace engine;

GameManager* GameManager::Instance() {
    // Searches only while the reference is empty, so callers that run before this object's Awake
    // still find it.
    if (!_Instance && Engine::HasCurrent()) _Instance.Reset(Engine::Current().FindObjectOfType<GameManager>());
    return _Instance.get();
}

void GameManager::Awake() {
    // The first manager stays the instance; a later one does not replace it while it lives.
    if (!_Instance) _Instance.Reset(this);
}

void GameManager::Start() { InitAllBehavior(); }

void GameManager::InitAllBehavior() {
    Application::setTargetFrameRate(60);
    // Set before the Init calls, so a registrant can already use Controller in its Init.
    Controller.Reset(Player->gameObject()->GetComponent<ControllerInputManager>());
    auto seq = m_InitAllBehavior.Snapshot();
    if (!seq) return;
    for (const auto& e : *seq)
        if (e.life->alive) e.op->Init();
}

void GameManager::Dispatch(const TickList<IUpdateOptimizer*>& list, const char* what) {
    auto seq = list.Snapshot();  // read once: changes during the dispatch wait for the next one
    if (!seq) return;
    try {
        // While nothing dies, no entry needs its own liveness check; after a death, each does.
        const uint64_t deaths = Object::deaths();
        const auto* e = seq->entries.data();
        const size_t n = seq->entries.size();
        size_t i = 0;
        for (; i < n; ++i) {
            // Registrants live all over the heap: fetch a few ahead so the virtual call finds them cached.
            if (i + 8 < n) __builtin_prefetch(e[i + 8].op);
            e[i].op->TickUpdate();
            // If entry 3 destroys entry 5, the count differs here, i moves on to 4 and the checked
            // loop skips 5. Without the ++i, entry 3 would tick twice.
            if (Object::deaths() != deaths) {
                ++i;
                break;
            }
        }
        for (; i < n; ++i)
            if (e[i].life->alive) e[i].op->TickUpdate();
    } catch (const std::exception& ex) {
        // An error ends this dispatch; the next one calls the whole list again.
        Log::Error(std::string(what) + ": " + ex.what());
    }
}

// Both lists call the same TickUpdate, so an object in both cannot tell from the call which one it
// came from.
void GameManager::Update() { Dispatch(m_TickUpdate, "GameManager frame list"); }
void GameManager::FixedUpdate() { Dispatch(m_FixedTickUpdate, "GameManager physics-step list"); }

void GameManager::SetPlayerPosition(Transform* t) { KelMethods::Align(Player->transform(), t); }

void GameManager::SetControlls(bool value) { Controller->CanControl = value; }

void GameManager::CustomFlyMode() {
    // Set first, so m_Fly is already true when ToggleCharacterFly runs.
    Controller->m_Fly = true;
    Controller->ToggleCharacterFly();
}

void GameManager::TimeScale(float time) { Time::setTimeScale(time); }

void GameManager::ResetGame() {
    // The saved values go before the restart, so what runs in it finds them already deleted.
    Prefs::DeleteAll();
    UIManager::Instance()->Restart();
}

void GameManager::ShowAdds() {
    try {
        AdHooks::ShowInterstitial();
        // Reached only when the hook returns without throwing; the exception stops here and does
        // not reach the caller.
        Log::Info("ShowingAdd");
    } catch (const std::exception&) {
        Log::Info("ShowAdds");
    }
}

void GameManager::RewardedAds() {
    try {
        AdHooks::ShowRewardedVideo();
        Log::Info("ShowingRewardedVideo");
    } catch (const std::exception&) {
        Log::Info("RewardedAds");
    }
}

void AddToFrameList(Component* owner, IUpdateOptimizer* op) {
    // With no manager to be found the request is dropped, not kept for later; the functions below
    // do the same.
    if (auto* gm = GameManager::Instance()) gm->AddTick(owner, op);
}
void RemoveFromFrameList(Component* owner, IUpdateOptimizer* op) {
    if (auto* gm = GameManager::Instance()) gm->RemoveTick(owner, op);
}
void AddToPhysicsStepList(Component* owner, IUpdateOptimizer* op) {
    if (auto* gm = GameManager::Instance()) gm->AddFixedTick(owner, op);
}
void RemoveFromPhysicsStepList(Component* owner, IUpdateOptimizer* op) {
    if (auto* gm = GameManager::Instance()) gm->RemoveFixedTick(owner, op);
}
void RegisterInit(Component* owner, IGameManagerInit* op) {
    if (auto* gm = GameManager::Instance()) gm->AddInit(owner, op);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "GameManager", [](engine::TypeRegistry& r) {
    r.Component<GameManager>("GameManager")
        .Field("pickupContainer", &GameManager::pickupContainer)
        .Field("PlayerLookAtTarget", &GameManager::PlayerLookAtTarget)
        .Field("Player", &GameManager::Player)
        .Field("PlayerMesh", &GameManager::PlayerMesh)
        .Field("lookAtPos", &GameManager::lookAtPos)
        .Method("InitAllBehavior", &GameManager::InitAllBehavior)
        .Method("SetPlayerPosition", &GameManager::SetPlayerPosition)
        .Method("SetControlls", &GameManager::SetControlls)
        .Method("CustomFlyMode", &GameManager::CustomFlyMode)
        .Method("TimeScale", &GameManager::TimeScale)
        .Method("ResetGame", &GameManager::ResetGame)
        .Method("ShowAdds", &GameManager::ShowAdds)
        .Method("RewardedAds", &GameManager::RewardedAds);
});
}  // namespace

}  // namespace game
