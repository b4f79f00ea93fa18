/*
 * Turns humanoid bone values into their names and registers the enum for reflection. One name
 * table serves both uses: HumanBoneName indexes it by the enum's integer value, and the registrar
 * calls HumanBoneName for each value below kHumanBoneCount, so registered names and looked-up
 * names cannot differ.
 */
#include "engine/animation/HumanBodyBones.h"

#include "engine/animation/AnimationModule.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

const char* HumanBoneName(HumanBodyBones bone) {
    // The order must follow the enum exactly, as the position is the value: Hips is 0, LeftHand 17
    // and UpperChest 54. A bone added to the enum but not here would leave a null pointer at the
    // table's end, while too many names fail to compile.
    static const char* const kNames[kHumanBoneCount] = {
        "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot",
        "Spine", "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm",
        "LeftLowerArm", "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw",
        "LeftThumbProximal", "LeftThumbIntermediate", "LeftThumbDistal",
        "LeftIndexProximal", "LeftIndexIntermediate", "LeftIndexDistal",
        "LeftMiddleProximal", "LeftMiddleIntermediate", "LeftMiddleDistal",
        "LeftRingProximal", "LeftRingIntermediate", "LeftRingDistal",
        "LeftLittleProximal", "LeftLittleIntermediate", "LeftLittleDistal",
        "RightThumbProximal", "RightThumbIntermediate", "RightThumbDistal",
        "RightIndexProximal", "RightIndexIntermediate", "RightIndexDistal",
        "RightMiddleProximal", "RightMiddleIntermediate", "RightMiddleDistal",
        "RightRingProximal", "RightRingIntermediate", "RightRingDistal",
        "RightLittleProximal", "RightLittleIntermediate", "RightLittleDistal",
        "UpperChest"};
    int i = int(bone);
    // The range check also catches LastBone, whose value 55 equals the count.
    return i >= 0 && i < kHumanBoneCount ? kNames[i] : "";
}

namespace {
const TypeRegistrar registrar(kAnimationTypes, "HumanBodyBones", [](TypeRegistry& r) {
    std::vector<std::pair<std::string, int>> bones;
    // LastBone stays out of the registered values because the loop stops before the count.
    for (int i = 0; i < kHumanBoneCount; ++i) bones.emplace_back(HumanBoneName(HumanBodyBones(i)), i);
    r.Enum<HumanBodyBones>("HumanBodyBones", bones);
});
}  // namespace

}  // namespace engine
