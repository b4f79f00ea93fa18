/*
 * Reads the aim point from the game manager every frame and turns towards it, so a new lookAtPos
 * takes effect on the next Update. Start only reports a missing point.
 */
#include "game/combat/LookAtRotation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"

namespace game {

using namespace engine;

void LookAtRotation::Start() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->lookAtPos) {
        // Logged here and not in Update, which would repeat it every frame.
        Log::Warning(transform()->Path() + ": LookAtRotation has no aim point (the game manager's lookAtPos is not set)");
    }
}

void LookAtRotation::Update() {
    GameManager* gm = GameManager::Instance();
    Transform* target = gm ? gm->lookAtPos.get() : nullptr;
    if (!target) return;  // said at the first frame
    const Vec3 to = target->position() - transform()->position();
    // A vector of almost no length cannot be turned into a rotation, so the last one is kept.
    if (glm::length(to) < 1e-5f) return;  // on the point itself: no direction to face
    transform()->setRotation(math::LookRotation(to, math::kUp));
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "LookAtRotation",
                                      [](engine::TypeRegistry& r) { r.Component<LookAtRotation>("LookAtRotation"); });
}  // namespace

}  // namespace game
