/*
 * Update measures the distance each frame and keeps the answer in canBlast, which also drives the
 * button's look. Blast acts on that stored answer and does not measure again.
 */
#include "game/missions/BombTrigger.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace game {

using namespace engine;

void BombTrigger::Update() {
    if (!Bomb || !BlastButton) {
        if (!warned_) Log::Error("BombTrigger on '" + name() + "' needs Bomb and BlastButton");
        warned_ = true;
        // With a reference missing, a press counts as out of range and fires OutRangeEvents.
        canBlast = false;
        return;
    }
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

}  // namespace game
