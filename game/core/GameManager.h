#pragma once
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/IGameManagerInit.h"
#include "game/core/IUpdateOptimizer.h"
#include "game/core/TickList.h"

namespace game {

class ControllerInputManager;

// The gameplay scene's dispatcher: one per-frame and one physics-step callback call every
// registered TickUpdate in registration order; the init list runs once at its first frame.
class GameManager : public engine::Component {
public:
    // Designer fields: content sets them by these names, and GameManager.cpp registers each one.
    engine::Ref<engine::GameObject> pickupContainer;
    engine::Ref<engine::Transform> PlayerLookAtTarget;
    engine::Ref<engine::Animator> Player;
    engine::Ref<engine::GameObject> PlayerMesh;
    engine::Ref<engine::Transform> lookAtPos;

    // Run-time state: the lists registrants join, and the hero's input, found at Awake.
    TickList<IGameManagerInit*> m_InitAllBehavior;
    TickList<IUpdateOptimizer*> m_TickUpdate;
    TickList<IUpdateOptimizer*> m_FixedTickUpdate;
    engine::Ref<ControllerInputManager> Controller;

    // The stored game manager; when it is absent or destroyed, the loaded scenes are searched.
    static GameManager* Instance();
    static void ResetInstance() { _Instance.Reset(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void InitAllBehavior();
    void SetPlayerPosition(engine::Transform* t);
    void SetControlls(bool value);
    void CustomFlyMode();
    void TimeScale(float time);
    void ResetGame();
    void ShowAdds();
    void RewardedAds();

    // Registration protocol entry points (used by IUpdateOptimizer implementers).
    void AddTick(engine::Component* owner, IUpdateOptimizer* op) { m_TickUpdate.Add(owner, op); }
    void RemoveTick(engine::Component* owner, IUpdateOptimizer* op) { m_TickUpdate.Remove(owner, op); }
    void AddFixedTick(engine::Component* owner, IUpdateOptimizer* op) { m_FixedTickUpdate.Add(owner, op); }
    void RemoveFixedTick(engine::Component* owner, IUpdateOptimizer* op) { m_FixedTickUpdate.Remove(owner, op); }
    void AddInit(engine::Component* owner, IGameManagerInit* op) { m_InitAllBehavior.Add(owner, op); }

private:
    static void Dispatch(const TickList<IUpdateOptimizer*>& list, const char* what);
    static inline engine::Ref<GameManager> _Instance;
};

// The protocol every IUpdateOptimizer implementer follows: no game manager, nothing happens.
void AddToFrameList(engine::Component* owner, IUpdateOptimizer* op);
void RemoveFromFrameList(engine::Component* owner, IUpdateOptimizer* op);
void AddToPhysicsStepList(engine::Component* owner, IUpdateOptimizer* op);
void RemoveFromPhysicsStepList(engine::Component* owner, IUpdateOptimizer* op);
// InitFromGameManager: put Init on the init list (true) or run it at the manager's own first frame.
void RegisterInit(engine::Component* owner, IGameManagerInit* op);

}  // namespace game
