/*
 * Stops game time when the component is enabled and restarts it from the OK button.
 */
#include "game/frontend/TutorialUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void TutorialUI::OnEnable() { Time::setTimeScale(0); }

// The scale goes back to 1, not to an earlier value, and it does so even when TutorialPanel is
// empty.
void TutorialUI::OnOkButton() {
    Time::setTimeScale(1);
    if (TutorialPanel) TutorialPanel->SetActive(false);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "TutorialUI", [](engine::TypeRegistry& r) {
    r.Component<TutorialUI>("TutorialUI").Field("TutorialPanel", &TutorialUI::TutorialPanel).Method("OnOkButton", &TutorialUI::OnOkButton);
});
}  // namespace

}  // namespace game
