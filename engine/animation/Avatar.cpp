/*
 * Looks up and checks the table that maps humanoid bones to transform paths, and registers the row
 * and asset types with their fields for reflection.
 */
#include "engine/animation/Avatar.h"

#include "engine/animation/AnimationModule.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

// The first matching row wins. The result points into humanBones, so changing the table can leave
// it dangling.
const std::string* Avatar::PathOf(HumanBodyBones bone) const {
    for (auto& m : humanBones)
        if (m.bone == bone) return &m.path;
    return nullptr;
}

std::string Avatar::Validate() { return ValidateHumanBones(humanBones); }

std::string ValidateHumanBones(const std::vector<HumanBoneMapping>& table) {
    bool seen[kHumanBoneCount] = {};
    for (size_t i = 0; i < table.size(); ++i) {
        int b = int(table[i].bone);
        // The range check must come first, because b indexes seen below. Rows are counted from 1
        // in the message: index 0 is reported as human bone 1.
        if (b < 0 || b >= kHumanBoneCount) return "human bone " + std::to_string(i + 1) + " is not a humanoid bone";
        if (table[i].path.empty())
            return std::string("human bone ") + HumanBoneName(table[i].bone) + " has an empty path";
        if (seen[b]) return std::string("human bone ") + HumanBoneName(table[i].bone) + " is mapped twice";
        seen[b] = true;
    }
    return {};
}

namespace {
const TypeRegistrar registrar(kAnimationTypes, "Avatar", [](TypeRegistry& r) {
    r.Record<HumanBoneMapping>("HumanBoneMapping").Field("bone", &HumanBoneMapping::bone).Field("path", &HumanBoneMapping::path);
    r.Asset<Avatar>("Avatar").Field("humanBones", &Avatar::humanBones);
});
}  // namespace

}  // namespace engine
