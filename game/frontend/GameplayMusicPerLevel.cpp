/*
 * Switches this object's audio source to a clip handed in from outside and silences the music
 * object that outlives the menu. PlayThisAudio is registered by name, so events can call it
 * without knowing the class.
 */
#include "game/frontend/GameplayMusicPerLevel.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/frontend/BGM.h"

namespace game {

// With no audio source here the call logs an error and returns early, which also leaves the menu
// music playing.
void GameplayMusicPerLevel::PlayThisAudio(engine::AssetRef<engine::AudioClip> clip) {
    auto* source = gameObject()->GetComponent<engine::AudioSource>();
    if (!source) {
        engine::Log::Error("GameplayMusicPerLevel on '" + name() + "': no AudioSource on the object");
        return;
    }
    source->clip = std::move(clip);
    source->Play();
    // The level's music takes over from the menu's surviving music object; a menu brings it back.
    if (BGM* bgm = BGM::instance(); bgm && bgm->gameObject() != gameObject())
        if (auto* menuMusic = bgm->GetComponent<engine::AudioSource>()) menuMusic->Stop();
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "GameplayMusicPerLevel", [](engine::TypeRegistry& r) {
    r.Component<GameplayMusicPerLevel>("GameplayMusicPerLevel")
        .Method("PlayThisAudio", &GameplayMusicPerLevel::PlayThisAudio);
});
}  // namespace

}  // namespace game
