#pragma once
#include <string>

#include "engine/core/Math.h"
#include "game/ai/AICondition.h"

namespace game {

// Sight and hearing: within viewRadius, a player inside the view cone is seen when the ray from
// the eyes first hits a "PlayerDetectionBox" collider; outside the cone the player is heard
// close behind (hearCloseRadius) or makes the AI look around (hearFarRadius).
class LookForPlayerCondition : public AICondition {
public:
    std::string DetectAnimationState = "Detect";
    std::string DetectFromBackAnimationState = "DetectFromBack";
    std::string LookingAroundAnimationBoolName = "LookingAround";
    float viewRadius = 0;       // metres, outer limit of all perception
    float hearCloseRadius = 0;  // metres, noticed outside the cone
    float hearFarRadius = 0;    // metres, starts looking around
    float viewAngle = 0;        // degrees, full opening of the view cone
    engine::Color ViewGizmozColor{1, 1, 1, 1};       // editor drawing only
    engine::Color HearCloseGizmozColor{1, 1, 1, 1};  // editor drawing only
    engine::Color HearFarGizmozColor{1, 1, 1, 1};    // editor drawing only

    bool Condition(AIController& controller) override { return Look(controller); }
    bool Look(AIController& controller);
    std::string MissingFor(const AIController& controller) const override;
};

}  // namespace game
