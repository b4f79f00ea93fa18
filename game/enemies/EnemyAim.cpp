/*
 * Shared aiming and firing steps for enemies that shoot: a caller turns its body, takes an aim
 * point from the hero's spine and launches a pooled shot, through free functions that keep no
 * state of their own.
 */
#include "game/enemies/EnemyAim.h"

#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/ProjectilePool.h"
#include "game/core/GameManager.h"

namespace game {

using namespace engine;

void TurnFlatTowards(Transform& self, const Vec3& target, float factorPerSecond) {
    const Vec3 to = target - self.position();
    if (glm::length(Vec3(to.x, 0, to.z)) <= 1e-4f) return;
    // LookRotation also pitches towards a higher or lower target; with x and z zeroed only the
    // turn about y is left, so the body stays upright.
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

void FireShot(ProjectilePool& pool, GameObject* shot, const Transform& muzzle, const Vec3& aim, float force, float lifetime) {
    // An impulse changes speed by force over mass: 10 N·s gives a 2 kg shot 5 m/s.
    if (GameObject* copy = pool.Spawn(shot, muzzle.position(), muzzle.rotation(), lifetime))
        if (auto* body = copy->GetComponent<Rigidbody>()) body->AddForce(aim * force, ForceMode::Impulse);
}

std::string MissingShooterSetUp(const GameObject* shot, const char* field, const Transform* muzzle) {
    // The null check comes first because the next one reads through shot.
    if (!shot) return std::string("no projectile template (") + field + ")";
    if (!shot->GetComponent<Rigidbody>()) return "projectile template '" + shot->transform()->Path() + "' has no Rigidbody";
    if (!muzzle) return "no attackPoint (muzzle)";
    return {};
}

}  // namespace game
