#include "game/player/ControllerInputManager.h"

#include "game/core/GameManager.h"

namespace game {

void ControllerInputManager::AddUpdate() { AddToFrameList(this, this); }
void ControllerInputManager::RemoveUpdate() { RemoveFromFrameList(this, this); }
void ControllerInputManager::TickUpdate() {}
void ControllerInputManager::ToggleCharacterFly() {}

}  // namespace game
