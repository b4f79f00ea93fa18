#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace game {

// Lets a mission's event list pick the music on this object's sound source.
class GameplayMusicPerLevel : public engine::Component {
public:
    void PlayThisAudio(engine::AssetRef<engine::AudioClip> clip);
};

}  // namespace game
