#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// A hint panel: the game stands still (time scale 0) while it is shown, until its OK button.
class TutorialUI : public engine::Component {
public:
    engine::Ref<engine::GameObject> TutorialPanel;

    // Each showing pauses, not only the first (a hint shown again after ChangeStatus(0)).
    void OnEnable() override;
    void OnOkButton();
};

}  // namespace game
