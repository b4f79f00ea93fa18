/*
 * Registers StateMachineBehaviour as an asset type in the animation group, which makes the base
 * class known to reflection.
 */
#include "engine/animation/StateMachineBehaviour.h"

#include "engine/animation/AnimationModule.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

namespace {
const TypeRegistrar registrar(kAnimationTypes, "StateMachineBehaviour", [](TypeRegistry& r) {
    r.Asset<StateMachineBehaviour>("StateMachineBehaviour");
});
}  // namespace

}  // namespace engine
