#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace game {

// Plays a click sound once on owner's sound source (added when the object has none); no clip, no sound.
void PlayClick(engine::Component& owner, const engine::AssetRef<engine::AudioClip>& clip);

}  // namespace game
