#pragma once
#include <string>
#include <vector>

#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Asset.h"

namespace engine {

// One row of a humanoid bone table: which child transform plays which bone.
struct HumanBoneMapping {
    HumanBodyBones bone = HumanBodyBones::Hips;
    std::string path;  // below the Animator's object, "Hips/Spine/Chest"
};

// A humanoid bone table shared by characters built on the same skeleton.
class Avatar : public Asset {
public:
    std::vector<HumanBoneMapping> humanBones;

    const std::string* PathOf(HumanBodyBones bone) const;  // nullptr when not mapped
    std::string Validate() override;                        // duplicate bones, empty paths
};

// Checks a bone table (shared by Avatar and AnimatorController); "" when sound.
std::string ValidateHumanBones(const std::vector<HumanBoneMapping>& table);

}  // namespace engine
