#include "game/enemies/EnemyAim.h"

#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/GameManager.h"

namespace game {

using namespace engine;

void TurnFlatTowards(Transform& self, const Vec3& target, float factorPerSecond) {
    const Vec3 to = target - self.position();
    if (glm::length(Vec3(to.x, 0, to.z)) <= 1e-4f) return;
    Quat q = math::LookRotation(to);
    q.x = 0;
    q.z = 0;
    self.setRotation(math::Slerp(self.rotation(), q, Time::deltaTime() * factorPerSecond));
}

Vec3 HeroSpine(const Transform& player, float fallbackHeight) {
    if (GameManager* gm = GameManager::Instance(); gm && gm->Player)
        if (Transform* bone = gm->Player->GetBoneTransform(HumanBodyBones::Spine)) return bone->position();
    return player.position() + Vec3(0, fallbackHeight, 0);
}

}  // namespace game
