#pragma once

namespace game {

// Registers the HUD, fader, environment loader, mission toolkit, trackers and front-end menus.
void RegisterSpineTypes();

}  // namespace game
