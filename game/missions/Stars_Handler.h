#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

// The complete panel's three stars, shown one after another; while the panel is up it holds
// the time scale at 1, so the stars (and the game behind the panel) keep running.
class Stars_Handler : public engine::Component {
public:
    engine::Ref<engine::GameObject> star1;
    engine::Ref<engine::GameObject> star2;
    engine::Ref<engine::GameObject> star3;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    bool performingAction() const { return isPerformingAction; }

private:
    engine::Routine StarRoutine();
    engine::Routine TimeScaleRoutine();
    bool isPerformingAction = false;
};

}  // namespace game
