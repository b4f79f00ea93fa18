#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/combat/ProjectilePool.h"

namespace engine {
class Animator;
class GameObject;
class Rigidbody;
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

// A gun on a robot body that the player fires. The fire key (middle mouse button, or whatever
// presses "Fire") cross-fades its animator to "Fire", whose animation event calls Shoot: a pooled
// bullet from the muzzle toward what the gun object faces, with random spread, the first shot of
// a burst kicking playerRb back. R reloads when the magazine is not full; firing an empty one
// reloads instead. The label reads "left / size" in bursts.
class RobotShooting : public engine::Component {
public:
    engine::Ref<engine::Animator> m_Animator;  // its state "Fire" calls Shoot; its bool "Firing" blocks new bursts
    engine::Ref<engine::GameObject> bullet;    // template (hidden in the scene); must carry a Rigidbody
    float shootForce = 0;                      // impulse on the bullet, N·s
    float upwardForce = 0;                     // kept for designers; not used
    float timeBetweenShooting = 0;             // seconds from a burst's first shot until the gun is ready again
    float spread = 0;                          // metres of random offset added to the aim in world x and y
    float reloadTime = 0;                      // seconds
    float timeBetweenShots = 0;                // seconds between the shots of one burst
    int32_t magazineSize = 0;                  // shots per magazine
    int32_t bulletsPerTap = 1;                 // shots per burst, at least 1
    bool allowButtonHold = false;              // holding the fire key keeps firing
    engine::Ref<engine::Rigidbody> playerRb;   // takes the recoil
    float recoilForce = 0;                     // recoil impulse, N·s
    engine::Ref<engine::Transform> attackPoint;       // the muzzle
    engine::Ref<engine::GameObject> muzzleFlash;      // optional effect template; it must remove itself
    engine::Ref<engine::ui::Text> ammunitionDisplay;  // optional "left / size" label
    bool allowInvoke = true;                   // the first shot of a burst schedules the reset and the recoil

    // Run-time state.
    int32_t bulletsLeft = 0;
    int32_t bulletsShot = 0;
    bool shooting = false;
    bool readyToShoot = true;
    bool reloading = false;
    ProjectilePool pool;

    void Awake() override;
    void Update() override;
    void MyInput();
    void Shoot();
    void ResetShot();
    void Reload();
    void ReloadFinished();
    std::string AmmunitionText() const;  // "left / size", in bursts
    // Where the gun's ray from the muzzle along its forward meets something (GunAimPoint).
    engine::Vec3 AimPoint() const;
    std::string MissingSetUp() const;
};

}  // namespace game
