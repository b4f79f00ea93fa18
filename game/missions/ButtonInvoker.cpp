/*
 * Lets other events run a UI button's click listeners without a real press.
 */
#include "game/missions/ButtonInvoker.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/Button.h"
#include "game/GameModule.h"

namespace game {

void ButtonInvoker::OnClickInvokeButtton() {
    if (!Button) {
        engine::Log::Error("ButtonInvoker on '" + name() + "': no Button set");
        return;
    }
    // Runs the listeners present at this moment, so a button set up by ButtonEventsAssign runs
    // that object's events and is then hidden.
    Button->onClick.Invoke();
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "ButtonInvoker", [](engine::TypeRegistry& r) {
    r.Component<ButtonInvoker>("ButtonInvoker")
        .Field("Button", &ButtonInvoker::Button)
        .Method("OnClickInvokeButtton", &ButtonInvoker::OnClickInvokeButtton);
});
}  // namespace

}  // namespace game
