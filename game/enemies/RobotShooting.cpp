/*
 * Drives a gun in stages spread over frames. Update expires old bullets, reads input and refreshes
 * the label; MyInput only starts a reload or the firing animation, whose event then calls Shoot.
 * Shoot fires one bullet and schedules itself again until the burst or the magazine is used up.
 * readyToShoot, reloading and the animator's "Firing" hold off a new burst, while allowInvoke
 * marks a burst's first shot. The timed calls go by name, so the strings must match the registered
 * methods.
 */
#include "game/enemies/RobotShooting.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/GameModule.h"
#include "game/combat/GunSights.h"
#include "game/enemies/EnemyAim.h"

namespace game {

using namespace engine;

namespace {
constexpr float kBulletLife = 5.0f;  // seconds before a bullet returns to the pool
constexpr float kFireFade = 0.1f;    // normalised cross-fade into "Fire"
}  // namespace

void RobotShooting::Awake() {
    readyToShoot = true;
    bulletsLeft = magazineSize;
}

void RobotShooting::Update() {
    pool.Expire();
    MyInput();
    if (ui::Text* label = ammunitionDisplay.get()) label->text = AmmunitionText();
}

void RobotShooting::MyInput() {
    // The fire key (the middle mouse button) and R, or what the "Fire" and "Reload" bindings add
    // (the pad's right trigger and Back, the HUD's FIRE button).
    shooting = allowButtonHold ? Input::GetKey(KeyCode::Mouse2) || Input::GetButton("Fire")
                               : Input::GetKeyDown(KeyCode::Mouse2) || Input::GetButtonDown("Fire");
    const bool reload = Input::GetKeyDown(KeyCode::R) || Input::GetButtonDown("Reload");
    // Tested before readiness, so the key also works between bursts; the reloading test keeps a
    // second ReloadFinished from being scheduled.
    if (reload && bulletsLeft < magazineSize && !reloading) Reload();
    if (!readyToShoot) return;
    // Reload sets reloading at once, so the firing test below fails in this same frame.
    if (shooting && !reloading && bulletsLeft <= 0) Reload();
    Animator* anim = m_Animator.get();
    // readyToShoot stays true until the event calls Shoot; in between, "Firing" is what keeps a
    // held key from restarting the fade.
    if (shooting && !reloading && bulletsLeft >= 1 && anim && !anim->GetBool("Firing")) {
        // Shoot counts up from here; without the reset, a new burst would end after one shot.
        bulletsShot = 0;
        anim->CrossFade("Fire", kFireFade);
    }
}

// The qualifier reaches the free function; the bare name would find this member instead.
std::string RobotShooting::AmmunitionText() const { return game::AmmunitionText(bulletsLeft, magazineSize, bulletsPerTap); }

void RobotShooting::Reload() {
    reloading = true;
    Invoke("ReloadFinished", reloadTime);
}

void RobotShooting::ReloadFinished() {
    reloading = false;
    // Refills rather than adds: 12 left of 30 becomes 30.
    bulletsLeft = magazineSize;
}

void RobotShooting::ResetShot() {
    readyToShoot = true;
    allowInvoke = true;
}

Vec3 RobotShooting::AimPoint() const {
    return GunAimPoint(attackPoint ? attackPoint->position() : transform()->position(), transform()->forward());
}

void RobotShooting::Shoot() {
    Transform* muzzle = attackPoint.get();
    if (!muzzle || !bullet) return;  // reported at load; the gun stays ready
    readyToShoot = false;
    const Vec3 from = muzzle->position();
    const float x = Random::Range(-spread, spread);
    const float y = Random::Range(-spread, spread);
    // The offset is in metres at the aim point, so it bends the shot less with distance: 0.5 is up
    // to about 2.9 degrees per axis at 10 m and 0.6 at 50 m.
    const Vec3 dir = math::SafeNormalize(AimPoint() - from + Vec3(x, y, 0));

    if (GameObject* shot = pool.Spawn(bullet.get(), from, Quat(1, 0, 0, 0), kBulletLife)) {
        shot->transform()->setForward(dir);
        if (auto* rb = shot->GetComponent<Rigidbody>()) rb->AddForce(dir * shootForce, ForceMode::Impulse);
    }
    if (GameObject* flash = muzzleFlash.get()) {
        const Quat identity(1, 0, 0, 0);
        if (GameObject* copy = gameObject()->engine()->Instantiate(flash, &from, &identity)) copy->SetActive(true);
    }

    --bulletsLeft;
    ++bulletsShot;
    if (allowInvoke) {
        // This delay must outlast the burst. Three shots 0.1 s apart end at 0.2 s; an earlier
        // reset would set allowInvoke again, and a later shot would kick and schedule a second
        // time.
        Invoke("ResetShot", timeBetweenShooting);
        allowInvoke = false;
        if (Rigidbody* body = playerRb.get()) body->AddForce(-dir * recoilForce, ForceMode::Impulse);
    }
    // With 3 per burst, counts 1 and 2 schedule another shot and 3 ends it; a magazine with 2 left
    // ends it after two.
    if (bulletsShot < bulletsPerTap && bulletsLeft > 0) Invoke("Shoot", timeBetweenShots);
}

std::string RobotShooting::MissingSetUp() const {
    if (std::string missing = MissingShooterSetUp(bullet.get(), "bullet", attackPoint.get()); !missing.empty()) return missing;
    if (bulletsPerTap < 1) return "bulletsPerTap is " + std::to_string(bulletsPerTap) + "; a burst needs at least 1";
    // MyInput starts a burst only through the animator, so without one the fire key would do
    // nothing.
    if (!m_Animator) return "no m_Animator: its \"Fire\" state's animation event is what fires the gun";
    return {};
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "RobotShooting", [](engine::TypeRegistry& r) {
    r.Component<RobotShooting>("RobotShooting")
        .Field("m_Animator", &RobotShooting::m_Animator)
        .Field("bullet", &RobotShooting::bullet)
        .Field("shootForce", &RobotShooting::shootForce)
        .Field("upwardForce", &RobotShooting::upwardForce)
        .Field("timeBetweenShooting", &RobotShooting::timeBetweenShooting)
        .Field("spread", &RobotShooting::spread)
        .Field("reloadTime", &RobotShooting::reloadTime)
        .Field("timeBetweenShots", &RobotShooting::timeBetweenShots)
        .Field("magazineSize", &RobotShooting::magazineSize)
        .Field("bulletsPerTap", &RobotShooting::bulletsPerTap)
        .Field("allowButtonHold", &RobotShooting::allowButtonHold)
        .Field("playerRb", &RobotShooting::playerRb)
        .Field("recoilForce", &RobotShooting::recoilForce)
        .Field("attackPoint", &RobotShooting::attackPoint)
        .Field("muzzleFlash", &RobotShooting::muzzleFlash)
        .Field("ammunitionDisplay", &RobotShooting::ammunitionDisplay)
        .Field("allowInvoke", &RobotShooting::allowInvoke)
        .Check(&RobotShooting::MissingSetUp)
        .Method("Shoot", &RobotShooting::Shoot)
        .Method("ResetShot", &RobotShooting::ResetShot)
        .Method("Reload", &RobotShooting::Reload)
        .Method("ReloadFinished", &RobotShooting::ReloadFinished);
});
}  // namespace

}  // namespace game
