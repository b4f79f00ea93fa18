/*
 * Runs the gun from key press to bullet. Update reads the input and only starts the "Fire"
 * animation; Shoot does the launching, then schedules itself by name for the rest of the burst.
 * The first shot also schedules ResetShot, which makes the gun ready again. readyToShoot gates new
 * presses, bulletsShot counts within the burst and bulletsLeft within the magazine.
 */
#include "game/combat/ProjectileShooting.h"

#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/GameModule.h"
#include "game/combat/GunSights.h"
#include "game/presentation/CameraManager.h"

namespace game {

using namespace engine;

namespace {
constexpr float kBulletLife = 5.0f;     // seconds before a bullet returns to the pool
}  // namespace

void ProjectileShooting::Start() {
    readyToShoot = true;
    bulletsLeft = magazineSize;
    // Without a camera manager or brain m_cam stays empty, and Shoot then pushes the bullet along
    // the muzzle's aim alone.
    if (CameraManager* cm = CameraManager::Instance(); cm && cm->CameraBrain)
        m_cam.Reset(cm->CameraBrain->GetComponent<Camera>());
}

void ProjectileShooting::Update() {
    pool.Expire();
    // The fire key (middle mouse button) and R, or their pad buttons through the "Fire" and "Reload" bindings.
    shooting = Input::GetKeyDown(KeyCode::Mouse2) || Input::GetButtonDown("Fire");
    const bool reload = Input::GetKeyDown(KeyCode::R) || Input::GetButtonDown("Reload");
    // Ignored with a full magazine or during a reload, so pressing R again does not schedule a
    // second ReloadFinished.
    if (reload && bulletsLeft < magazineSize && !reloading) Reload();
    if (readyToShoot && shooting) {
        // Reload sets reloading at once, which makes the test below fail for this same press.
        if (!reloading && bulletsLeft <= 0) Reload();  // the press reloads; nothing more this time
        Animator* anim = m_Animator.get();
        // The "Firing" bool keeps a press from restarting the animation while a shot is still
        // playing.
        if (shooting && !reloading && bulletsLeft >= 1 && anim && !anim->GetBool("Firing")) {
            // Starts a new burst count; Shoot compares it with bulletsPerTap.
            bulletsShot = 0;
            anim->CrossFadeInFixedTime("Fire", 0.1f);
        }
    }
    if (ui::Text* label = ammunitionDisplay.get()) label->text = AmmunitionText();
}

std::string ProjectileShooting::AmmunitionText() const { return game::AmmunitionText(bulletsLeft, magazineSize, bulletsPerTap); }

void ProjectileShooting::Reload() {
    // Set before the wait and cleared only in ReloadFinished. The magazine is refilled at the end
    // of reloadTime, so the label shows the old count until then.
    reloading = true;
    Invoke("ReloadFinished", reloadTime);
}

void ProjectileShooting::ReloadFinished() {
    bulletsLeft = magazineSize;
    reloading = false;
}

void ProjectileShooting::ResetShot() {
    readyToShoot = true;
    allowInvoke = true;
}

void ProjectileShooting::Shoot() {
    readyToShoot = false;
    Transform* muzzle = attackPoint.get();
    if (!muzzle) return;  // reported at load
    const Vec3 from = muzzle->position();
    const Vec3 aim = GunAimPoint(from, transform()->forward());
    const float x = Random::Range(-spread, spread);
    const float y = Random::Range(-spread, spread);
    // The offset is in metres at the aim point, so the angle shrinks with distance: 1 m off is
    // about 5.7 degrees at 10 m but under 1 degree at 75 m.
    Vec3 direction = aim - from + Vec3(x, y, 0);

    GameObject* shot = pool.Spawn(bullet.get(), from, Quat(1, 0, 0, 0), kBulletLife);
    if (!shot) return;
    // The bullet's facing comes from the muzzle's aim. A camera hit below changes only the push
    // and the recoil.
    shot->transform()->setForward(math::SafeNormalize(direction));
    if (Camera* cam = m_cam.get()) {
        const Vec3 eye = cam->transform()->position();
        RaycastHit hit;
        if (Physics::Raycast(eye, cam->transform()->forward(), hit, Physics::kInfinity, Mask, QueryTriggerInteraction::Ignore))
            direction = math::SafeNormalize(hit.point - eye);
    }
    // The direction may still be the raw muzzle vector, whose length is the distance to the aim;
    // normalising it makes shootForce alone set the strength.
    const Vec3 push = math::SafeNormalize(direction);
    if (auto* rb = shot->GetComponent<Rigidbody>()) rb->AddForce(push * shootForce, ForceMode::Impulse);

    --bulletsLeft;
    ++bulletsShot;
    // allowInvoke stays false until ResetShot runs, so further shots before then add no second
    // reset and no more recoil.
    if (allowInvoke) {
        Invoke("ResetShot", timeBetweenShooting);
        allowInvoke = false;
        if (Rigidbody* body = playerRb.get()) body->AddForce(-push * recoilForce, ForceMode::Impulse);
    }
    // With bulletsPerTap 3 and 5 left, shots leave 4, 3 and 2, then bulletsShot is 3 and the burst
    // ends. With 2 left it ends after two shots, on the empty magazine.
    if (bulletsShot < bulletsPerTap && bulletsLeft > 0) Invoke("Shoot", timeBetweenShots);
}

// Returns the first problem found, or an empty string when there is none. The bullet is tested for
// null before its Rigidbody is looked up.
std::string ProjectileShooting::MissingSetUp() const {
    if (!bullet) return "no bullet template";
    if (!bullet->GetComponent<Rigidbody>()) return "bullet template '" + bullet->transform()->Path() + "' has no Rigidbody";
    if (!attackPoint) return "no attackPoint (muzzle)";
    if (bulletsPerTap < 1) return "bulletsPerTap is " + std::to_string(bulletsPerTap) + "; a burst needs at least 1";
    return {};
}

namespace {
// The strings given to Invoke in this class match the method names registered here; rename both
// together.
const engine::TypeRegistrar registrar(kGameTypes, "ProjectileShooting", [](engine::TypeRegistry& r) {
    r.Component<ProjectileShooting>("ProjectileShooting")
        .Field("m_Animator", &ProjectileShooting::m_Animator)
        .Field("bullet", &ProjectileShooting::bullet)
        .Field("shootForce", &ProjectileShooting::shootForce)
        .Field("upwardForce", &ProjectileShooting::upwardForce)
        .Field("timeBetweenShooting", &ProjectileShooting::timeBetweenShooting)
        .Field("spread", &ProjectileShooting::spread)
        .Field("reloadTime", &ProjectileShooting::reloadTime)
        .Field("timeBetweenShots", &ProjectileShooting::timeBetweenShots)
        .Field("magazineSize", &ProjectileShooting::magazineSize)
        .Field("bulletsPerTap", &ProjectileShooting::bulletsPerTap)
        .Field("allowButtonHold", &ProjectileShooting::allowButtonHold)
        .Field("playerRb", &ProjectileShooting::playerRb)
        .Field("recoilForce", &ProjectileShooting::recoilForce)
        .Field("attackPoint", &ProjectileShooting::attackPoint)
        .Field("ammunitionDisplay", &ProjectileShooting::ammunitionDisplay)
        .Field("allowInvoke", &ProjectileShooting::allowInvoke)
        .Field("Mask", &ProjectileShooting::Mask)
        .Check(&ProjectileShooting::MissingSetUp)
        .Method("Shoot", &ProjectileShooting::Shoot)
        .Method("ResetShot", &ProjectileShooting::ResetShot)
        .Method("Reload", &ProjectileShooting::Reload)
        .Method("ReloadFinished", &ProjectileShooting::ReloadFinished);
});
}  // namespace

}  // namespace game
