/*
 * Decides whether the AI notices the player and sets the matching animation on the way. Distance
 * is checked first, then the angle to the player chooses between sight, settled by one ray, and
 * hearing, settled by distance alone. The two never mix: a player inside the cone but hidden is
 * not heard, however close.
 */
#include "game/ai/LookForPlayerCondition.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/GameModule.h"
#include "game/ai/AIController.h"
#include "game/ai/AnimatorCrossFade.h"

namespace game {

using namespace engine;

namespace {
constexpr const char* kDetectionTag = "PlayerDetectionBox";

float UnsignedAngleDegrees(const Vec3& a, const Vec3& b) {
    float la = glm::length(a), lb = glm::length(b);
    // A vector without length has no direction; 0 avoids the division by zero.
    if (la < 1e-6f || lb < 1e-6f) return 0;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * 57.29578f;
}
}  // namespace

bool LookForPlayerCondition::Look(AIController& c) {
    if (!c.Player) return false;
    Vec3 self = c.transform()->position();
    Vec3 player = c.Player->position();
    float d = glm::length(player - self);
    // Also caps hearing: a hearing radius larger than viewRadius gains nothing.
    if (!(d < viewRadius)) return false;
    Vec3 eyes = c.Eyes ? c.Eyes->position() : self;
    Vec3 toPlayer = player - eyes;
    // A player exactly at the eyes gives nothing to normalise, so forward stands in.
    Vec3 dir = glm::length(toPlayer) > 0 ? glm::normalize(toPlayer) : c.transform()->forward();
    float a = UnsignedAngleDegrees(c.transform()->forward(), dir);
    Animator* anim = c.m_Animator.get();
    // Half on either side: a viewAngle of 90 sees up to 45 degrees left or right.
    if (a < viewAngle * 0.5f) {
        RaycastHit hit;
        if (Physics::Raycast(eyes, dir, hit, d) && hit.collider && hit.collider->gameObject()->CompareTag(kDetectionTag)) {
            if (anim) {
                anim->SetBool(LookingAroundAnimationBoolName, false);
                CrossFadeUnlessCurrent(*anim, DetectAnimationState);
            }
            return true;
        }
        // Something else was hit first, or nothing was.
        return false;
    }
    // With radii of 2 and 6, a player at 4 m turns looking around on and the result stays false;
    // at 1 m it is turned off again below and the result is true.
    if (anim) anim->SetBool(LookingAroundAnimationBoolName, d < hearFarRadius);
    if (d < hearCloseRadius) {
        if (anim) {
            CrossFadeUnlessCurrent(*anim, DetectFromBackAnimationState);
            anim->SetBool(LookingAroundAnimationBoolName, false);
        }
        return true;
    }
    return false;
}

// Look copes without Eyes by using the AI's own position, but the gap is still reported here.
std::string LookForPlayerCondition::MissingFor(const AIController& c) const {
    return c.Eyes ? std::string() : "no Eyes to look from";
}

namespace {
const TypeRegistrar registrar(kGameTypes, "LookForPlayerCondition", [](TypeRegistry& r) {
    using L = LookForPlayerCondition;
    r.Asset<L>("LookForPlayerCondition")
        .Base<AICondition>()
        .Field("DetectAnimationState", &L::DetectAnimationState)
        .Field("DetectFromBackAnimationState", &L::DetectFromBackAnimationState)
        .Field("LookingAroundAnimationBoolName", &L::LookingAroundAnimationBoolName)
        .Field("viewRadius", &L::viewRadius)
        .Field("hearCloseRadius", &L::hearCloseRadius)
        .Field("hearFarRadius", &L::hearFarRadius)
        .Field("viewAngle", &L::viewAngle)
        .Range({0, 360})
        .Field("ViewGizmozColor", &L::ViewGizmozColor)
        .Field("HearCloseGizmozColor", &L::HearCloseGizmozColor)
        .Field("HearFarGizmozColor", &L::HearFarGizmozColor);
});
}  // namespace

}  // namespace game
