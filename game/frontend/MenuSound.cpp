/*
 * Looks for a sound source on the owner's object first, so the one added by the first click serves
 * the later ones too.
 */
#include "game/frontend/MenuSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace game {

void PlayClick(engine::Component& owner, const engine::AssetRef<engine::AudioClip>& clip) {
    if (!clip) return;
    auto* source = owner.gameObject()->GetComponent<engine::AudioSource>();
    if (!source) {
        source = owner.gameObject()->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
    }
    source->PlayOneShot(clip);
}

}  // namespace game
