#include "engine/model/ModelModule.h"

#include "engine/animation/AnimationModule.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/model/ModelClip.h"
#include "engine/model/ModelImporter.h"
#include "engine/model/ModelInstance.h"
#include "engine/render/RenderModule.h"

namespace engine {

void RegisterModelTypes() {
    RegisterContentTypes();
    RegisterAnimationTypes();  // ModelClip is an AnimationClip
    RegisterRenderTypes();     // the renderers a placed model gets
    auto& r = TypeRegistry::Get();
    if (!r.Find("ModelInstance")) {
        r.Asset<Model>("Model");
        r.Asset<ModelClip>("ModelClip")
            .Base<AnimationClip>()
            .Field("model", &ModelClip::model)
            .Field("animation", &ModelClip::animation);
        r.Component<ModelInstance>("ModelInstance")
            .Field("model", &ModelInstance::model)
            .Field("bones", &ModelInstance::bones)
            .Field("castShadows", &ModelInstance::castShadows)
            .Field("receiveShadows", &ModelInstance::receiveShadows);
    }
    auto load = [](const std::filesystem::path& file, const std::string& assetPath) -> std::shared_ptr<Asset> {
        std::string error;
        auto model = ImportModel(file, error);
        if (!model) {
            Log::Error(error);
            return nullptr;
        }
        model->setAssetPath(assetPath);
        model->setTypeInfo(TypeRegistry::Get().Find(typeid(Model)));
        for (ModelAnimation& a : model->animations) a.clip->setAssetPath(assetPath + "#" + a.name);
        return model;
    };
    Content::RegisterFileLoader(".glb", "assets", load, &typeid(Model));
    Content::RegisterFileLoader(".gltf", "assets", load, &typeid(Model));
}

}  // namespace engine
