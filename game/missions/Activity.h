#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Routine.h"

namespace game {

class UIManager;

// A mission root: hides itself when created; shown by the activity manager, it places the hero,
// waits its start delay and fires OnInit; completion and failure open the end panels.
class Activity : public engine::Component {
public:
    engine::Ref<engine::Transform> PlayerInitPosition;
    int Cash = 100;
    float OnInitDelayTimer = 0;  // seconds of scaled time
    engine::EventList OnInit;
    engine::EventList OnComplete;
    engine::EventList OnFailed;

    void Awake() override;
    void OnEnable() override;

    void Init();
    void OnActivityInit();
    void ActivityComplete(float delay);
    void ActivityComplete();
    void ActivityFailed();

private:
    engine::Routine InitRoutine(float delay);
    engine::Routine CompleteRoutine(float delay);
    engine::Ref<UIManager> UI;
};

}  // namespace game
