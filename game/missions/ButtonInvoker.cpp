/*
 * Runs the button's onClick listeners directly, with no pointer event involved.
 */
#include "game/missions/ButtonInvoker.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace game {

void ButtonInvoker::OnClickInvokeButtton() {
    if (!Button) {
        engine::Log::Error("ButtonInvoker on '" + name() + "': no Button set");
        return;
    }
    Button->onClick.Invoke();
}

}  // namespace game
