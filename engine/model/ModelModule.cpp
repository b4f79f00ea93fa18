/*
 * Registers the model types after the modules they build on, then installs one loader for both
 * glTF file extensions. The loader imports the file, logs a failure and returns null, or stamps
 * the asset path and type info on the finished model.
 */
#include "engine/model/ModelModule.h"

#include "engine/animation/AnimationModule.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/model/Model.h"
#include "engine/model/ModelImporter.h"
#include "engine/render/RenderModule.h"

namespace engine {

void RegisterModelTypes() {
    RegisterContentTypes();
    RegisterAnimationTypes();  // ModelClip is an AnimationClip
    RegisterRenderTypes();     // the renderers a placed model gets
    RunTypeRegistrars(kModelTypes);
    auto load = [](const std::filesystem::path& file, const std::string& assetPath) -> std::shared_ptr<Asset> {
        std::string error;
        auto model = ImportModel(file, error);
        if (!model) {
            Log::Error(error);
            return nullptr;
        }
        model->setAssetPath(assetPath);
        model->setTypeInfo(TypeRegistry::Get().Find(typeid(Model)));
        // Clips share the model's file, so the animation name tells them apart: Run in hero.glb
        // becomes hero.glb#Run.
        for (ModelAnimation& a : model->animations) a.clip->setAssetPath(assetPath + "#" + a.name);
        return model;
    };
    Content::RegisterFileLoader(".glb", "assets", load, &typeid(Model));
    Content::RegisterFileLoader(".gltf", "assets", load, &typeid(Model));
}

}  // namespace engine
