/*
 * Shows a hint once by keeping a seen flag in the preferences under Pref. Check reads the flag,
 * fires the events and sets it; ChangeStatus writes the flag directly.
 */
#include "game/frontend/TutorialPrefCheck.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Prefs.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void TutorialPrefCheck::Check() {
    if (Pref.empty()) {
        Log::Error("TutorialPrefCheck on '" + transform()->Path() + "' has no Pref key: the hint is not shown");
        return;
    }
    // Whatever is not 0 counts as seen, not just 1.
    if (Prefs::GetInt(Pref) != 0) return;
    IfFirstTime.Invoke();
    // Written after the events, so the flag ends at 1 even if a listener called ChangeStatus(0)
    // meanwhile.
    Prefs::SetInt(Pref, 1);
}

void TutorialPrefCheck::ChangeStatus(int status) {
    if (!Pref.empty()) Prefs::SetInt(Pref, status);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "TutorialPrefCheck", [](engine::TypeRegistry& r) {
    r.Component<TutorialPrefCheck>("TutorialPrefCheck")
        .Field("Pref", &TutorialPrefCheck::Pref)
        .Field("IfFirstTime", &TutorialPrefCheck::IfFirstTime)
        .Method("Check", &TutorialPrefCheck::Check)
        .Method("ChangeStatus", &TutorialPrefCheck::ChangeStatus);
});
}  // namespace

}  // namespace game
