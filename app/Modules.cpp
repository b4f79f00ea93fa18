#include "app/Modules.h"

#include "engine/content/Content.h"
#include "engine/content/SceneManager.h"
#include "game/GameModule.h"

namespace app {

void RegisterAllTypes() {
    engine::RegisterContentTypes();
    game::RegisterGameTypes();
}

void InstallServices(engine::Engine& engine, bool headless) {
    (void)headless;
    engine::SceneManager::Install(engine);
}

}  // namespace app
