/*
 * Counts hits down to a single destruction. DamageTaken lowers the health and runs OnTakeDamage;
 * the hit that brings it to 0 or below also runs OnDestroyed, starts the fire and schedules
 * DestroySelf. After that isDestroyed turns further hits away while the object waits to be
 * removed.
 */
#include "game/enemies/RobotHealthScript.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void RobotHealthScript::IDamage() {
    DamageTaken();
    // Logged even for a hit that DamageTaken ignored.
    Log::Info(name() + " took Damage");
}

void RobotHealthScript::IAbilityDamage() { throw std::logic_error("RobotHealthScript takes no ability damage"); }

void RobotHealthScript::DamageTaken() {
    if (isDestroyed) return;
    totalHealth -= damagePerHit;
    OnTakeDamage.Invoke();
    // With 100 health and 10 per hit, the ninth hit stops here at 10 and the tenth goes on.
    if (totalHealth > 0) return;
    OnDestroyed.Invoke();
    Engine* e = gameObject()->engine();
    if (GameObject* fx = fireFx.get()) {
        const Vec3 at = transform()->position();
        const Quat own = fx->transform()->rotation();
        if (GameObject* fire = e->Instantiate(fx, &at, &own)) {
            fire->SetActive(true);
            // The fire is timed apart from the robot: 15 s against the 3 s below.
            e->Destroy(fire, 15.0f);
        }
    }
    isDestroyed = true;
    Invoke("DestroySelf", 3.0f);
}

void RobotHealthScript::DestroySelf() { gameObject()->engine()->Destroy(gameObject()); }

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "RobotHealthScript", [](engine::TypeRegistry& r) {
    r.Component<RobotHealthScript>("RobotHealthScript")
        .Field("totalHealth", &RobotHealthScript::totalHealth)
        .Field("damagePerHit", &RobotHealthScript::damagePerHit)
        .Field("fireFx", &RobotHealthScript::fireFx)
        .Field("isDestroyed", &RobotHealthScript::isDestroyed)
        .Field("OnTakeDamage", &RobotHealthScript::OnTakeDamage)
        .Field("OnDestroyed", &RobotHealthScript::OnDestroyed)
        .Method("DamageTaken", &RobotHealthScript::DamageTaken)
        .Method("DestroySelf", &RobotHealthScript::DestroySelf);
});
}  // namespace

}  // namespace game
