#include "game/frontend/BGM.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void BGM::Awake() {
    if (_instance && _instance.get() != this) {
        // Back in a scene with music: the surviving music plays again if a level had stopped it.
        if (auto* music = _instance->GetComponent<AudioSource>(); music && music->clip && !music->isPlaying()) music->Play();
        Engine::Current().Destroy(gameObject());
        return;
    }
    _instance.Reset(this);
}

void BGM::Start() {
    if (_instance.get() == this) Engine::Current().DontDestroyOnLoad(gameObject());
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "BGM", [](engine::TypeRegistry& r) {
    r.Component<BGM>("BGM");
});
}  // namespace

}  // namespace game
