#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/combat/ProjectilePool.h"

namespace engine {
class Animator;
class Camera;
class GameObject;
class Rigidbody;
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

// The hero's magazine gun. The fire key (middle mouse button) asks the animator for its "Fire"
// state; that state's animation event calls Shoot, which launches a pooled bullet from the muzzle
// with random spread, kicks the shooter back on the first shot of a burst and schedules the rest
// of the burst. R reloads; firing an empty magazine reloads instead. The label reads "left / size"
// in bursts.
class ProjectileShooting : public engine::Component {
public:
    engine::Ref<engine::Animator> m_Animator;  // its bool "Firing" blocks new shots; its state "Fire" fires
    engine::Ref<engine::GameObject> bullet;    // template (hidden in the scene); must carry a Rigidbody
    float shootForce = 0;                      // impulse on the bullet, N·s
    float upwardForce = 0;                     // kept for designers; not used
    float timeBetweenShooting = 0;             // seconds before the gun is ready after a shot
    float spread = 0;                          // metres of random offset added to the aim in world x and y
    float reloadTime = 0;                      // seconds
    float timeBetweenShots = 0;                // seconds between the shots of one burst
    int32_t magazineSize = 0;                  // shots per magazine
    int32_t bulletsPerTap = 1;                 // shots per burst, at least 1
    bool allowButtonHold = false;              // kept for designers; not used
    engine::Ref<engine::Rigidbody> playerRb;   // the shooter; takes the recoil
    float recoilForce = 0;                     // recoil impulse, N·s
    engine::Ref<engine::Transform> attackPoint;          // the muzzle
    engine::Ref<engine::ui::Text> ammunitionDisplay;     // optional "left / size" label
    bool allowInvoke = true;                   // the first shot of a burst schedules the reset and the recoil
    uint32_t Mask = 0;                         // what the camera aim ray can hit

    // Run-time state.
    int32_t bulletsLeft = 0;
    int32_t bulletsShot = 0;
    bool shooting = false;
    bool readyToShoot = true;
    bool reloading = false;
    engine::Ref<engine::Camera> m_cam;
    ProjectilePool pool;

    void Start() override;
    void Update() override;
    void Shoot();
    void ResetShot();
    void Reload();
    void ReloadFinished();
    std::string AmmunitionText() const;  // "left / size", in bursts
    std::string MissingSetUp() const;
};

}  // namespace game
