#pragma once
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class AnimatorController;
class GrounderIK;
}  // namespace engine

namespace game {

class TimelineManager;

// On a character a cut-scene animates: moves it between gameplay control (its animator's state
// machine, its grounder) and timeline control, and keeps its root on the model meanwhile.
class TimelineHandler : public engine::Component {
public:
    engine::Ref<engine::Transform> m_Character;  // the animated model, normally a child; none: only the animator is handed over

    // Run-time state, taken at the first hand-over.
    engine::AssetRef<engine::AnimatorController> AnimatorController;
    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::GrounderIK> m_Grounder;
    engine::Ref<TimelineManager> m_TimelineManager;
    bool isInit = false;

    void IsTimeLine(bool timeline);
    void LateUpdate() override;
};

}  // namespace game
