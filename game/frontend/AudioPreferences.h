#pragma once
#include "engine/core/Engine.h"

namespace game {

// The stored bus volumes ("MusicVolume", "EffectsVolume", "VoiceVolume", "UIVolume", percent;
// absent = 100) drive the engine's audio buses: applied at install and again every frame, so a
// settings panel's write is heard in the frame it happens.
void InstallAudioPreferences(engine::Engine& engine);

}  // namespace game
