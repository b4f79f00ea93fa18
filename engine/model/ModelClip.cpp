/*
 * Fills an animation clip from one named animation of a model. The registered fields give the
 * model and the name; Validate then looks the animation up and copies its curves before the base
 * class checks them.
 */
#include "engine/model/ModelClip.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/model/ModelModule.h"

namespace engine {

std::string ModelClip::Validate() {
    if (!model) return "no model";
    auto clip = model->FindClip(animation);
    if (!clip) {
        std::vector<std::string> names;
        for (const ModelAnimation& a : model->animations) names.push_back(a.name);
        std::string near = TypeRegistry::NearestOf(animation, names);
        return "model '" + model->assetPath() + "' has no animation '" + animation + "'" +
               (near.empty() ? "" : " (did you mean '" + near + "'?)");
    }
    curves = clip->curves;
    // Only a length of zero or less is replaced by the source clip's duration; a positive one
    // stays.
    if (length <= 0) length = clip->duration();
    return AnimationClip::Validate();
}

namespace {
const TypeRegistrar registrar(kModelTypes, "ModelClip", [](TypeRegistry& r) {
    r.Asset<ModelClip>("ModelClip")
        .Base<AnimationClip>()
        .Field("model", &ModelClip::model)
        .Field("animation", &ModelClip::animation);
});
}  // namespace

}  // namespace engine
