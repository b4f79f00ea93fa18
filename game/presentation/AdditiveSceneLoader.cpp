#include "game/presentation/AdditiveSceneLoader.h"

#include "engine/content/SceneManager.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void AdditiveSceneLoader::Start() {
    // An unknown name is one error line from the scene manager, and OnLoaded waits for the others.
    std::vector<std::string> queued;
    for (const std::string& s : scenes)
        if (SceneManager::LoadScene(s, LoadSceneMode::Additive)) queued.push_back(s);
    StartRoutine(WaitForScenes(std::move(queued)));
}

Routine AdditiveSceneLoader::WaitForScenes(std::vector<std::string> names) {
    for (;;) {
        bool all = true;
        for (const std::string& s : names) all = all && SceneManager::GetSceneByName(s);
        // A load that failed is dropped with its located error: nothing left to wait for.
        if (all || !SceneManager::busy()) break;
        co_await NextFrame{};
    }
    OnLoaded.Invoke();
}

namespace {
const TypeRegistrar registrar(kGameTypes, "AdditiveSceneLoader", [](TypeRegistry& r) {
    r.Component<AdditiveSceneLoader>("AdditiveSceneLoader")
        .Field("scenes", &AdditiveSceneLoader::scenes)
        .Field("OnLoaded", &AdditiveSceneLoader::OnLoaded);
});
}  // namespace

}  // namespace game
