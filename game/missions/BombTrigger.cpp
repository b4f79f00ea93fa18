/*
 * Checks the distance to the bomb every frame and makes the button match. Update stores the answer
 * in canBlast, and Blast acts on that stored answer instead of measuring again, so a press follows
 * what the button last showed.
 */
#include "game/missions/BombTrigger.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/Image.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void BombTrigger::Update() {
    if (!Bomb || !BlastButton) {
        // One message per component: warned_ is never cleared, even if the references are filled
        // in later. Until they are, a press counts as out of range.
        if (!warned_) Log::Error("BombTrigger on '" + name() + "' needs Bomb and BlastButton");
        warned_ = true;
        canBlast = false;
        return;
    }
    // With Range 5, a distance of 4.9 is in range. The default Range of 0 is never in range, since
    // no distance is below 0.
    canBlast = glm::distance(transform()->position(), Bomb->position()) < Range;
    BlastButton->sprite = canBlast ? CanBlastImage : CannotBlastImage;
    if (auto* anim = BlastButton->gameObject()->GetComponent<Animator>()) anim->setEnabled(canBlast);
}

void BombTrigger::Blast() {
    if (canBlast)
        InRangeEvents.Invoke();
    else
        OutRangeEvents.Invoke();
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "BombTrigger", [](engine::TypeRegistry& r) {
    r.Component<BombTrigger>("BombTrigger")
        .Field("Bomb", &BombTrigger::Bomb)
        .Field("Range", &BombTrigger::Range)
        .Field("CanBlastImage", &BombTrigger::CanBlastImage)
        .Field("CannotBlastImage", &BombTrigger::CannotBlastImage)
        .Field("BlastButton", &BombTrigger::BlastButton)
        .Field("InRangeEvents", &BombTrigger::InRangeEvents)
        .Field("OutRangeEvents", &BombTrigger::OutRangeEvents)
        .Method("Blast", &BombTrigger::Blast);
});
}  // namespace

}  // namespace game
