/*
 * Wires the UI into an engine: types and the sprite loader first, then the tween runner, the UI
 * service with its input and late hooks, and finally the canvases that already exist. Both
 * functions may be called again, as each returns early once its registrations or service are in
 * place.
 */
#include "engine/ui/UIModule.h"

#include "engine/content/Content.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenRunner.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

void RegisterUITypes() {
    RegisterContentTypes();
    if (RunTypeRegistrars(kUITypes) == 0) return;
    Content::RegisterFileLoader(
        ".png", "sprites",
        [](const std::filesystem::path& file, const std::string& assetPath) -> std::shared_ptr<Asset> {
            auto s = LoadSpriteFile(file, assetPath);
            s->setTypeInfo(TypeRegistry::Get().Find(typeid(Sprite)));
            return s;
        },
        &typeid(Sprite));
}

void InstallUI(Engine& engine) {
    RegisterUITypes();
    if (engine.GetService<UISystem>()) return;
    InstallTweens(engine);
    UISystem& ui = engine.AddService<UISystem>();
    // Both hooks hold the service by reference, so it has to live for as long as they can run.
    engine.AddHook(FramePhase::Input, [&ui] { ui.ProcessInput(); }, 100);
    engine.AddHook(FramePhase::Late, [&ui] { ui.Layout(); }, 200);
    // Canvases enabled before the UI was installed.
    engine.ForEachObject(
        [&ui](GameObject* g) {
            for (Canvas* c : g->GetComponents<Canvas>())
                if (c->isActiveAndEnabled()) ui.AddCanvas(c);
        },
        false);
}

}  // namespace engine::ui
