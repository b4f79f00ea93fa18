#pragma once
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/model/Model.h"

namespace engine {

// An animation of a model file as a clip asset, so a controller's state can name it:
//   type: ModelClip
//   model: models/robot
//   animation: Wave
// The keys come from the model; events written here are the clip's own.
class ModelClip : public AnimationClip {
public:
    AssetRef<Model> model;
    std::string animation;

    std::string Validate() override;  // copies the keys; unknown animations name the nearest
};

}  // namespace engine
